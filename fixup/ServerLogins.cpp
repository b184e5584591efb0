#include "fixup/ServerLogins.h"

#include "fixup/BatchRunner.h"

#include <chrono>

namespace fixup {

ServerLogins::Turn::Turn(ServerLogins &logins, const QString &server, const std::atomic<bool> *stop)
    : m_logins(logins), m_server(server)
{
    std::unique_lock lock(m_logins.m_mutex);
    const auto mayGo = [this] {
        const Server &known = m_logins.m_servers[m_server];
        return !known.learning || known.tried;
    };
    // The stop is a flag another thread sets: looked at now and then while waiting.
    while (!m_logins.m_changed.wait_for(lock, std::chrono::milliseconds(100), mayGo)) {
        if (stop && stop->load())
            throw NotStarted{};
    }
    Server &known = m_logins.m_servers[m_server];
    if (!known.tried) {
        known.learning = true;
        m_learning = true;
        return;
    }
    // Only the order changes: both passwords stay in play, so no database gets more attempts.
    if (known.accepted == 1 || (known.accepted < 0 && known.firstRejected))
        m_order = Order::FallbackThenFirst;
}

ServerLogins::Turn::~Turn()
{
    if (!m_learning)
        return;
    {
        const std::lock_guard lock(m_logins.m_mutex);
        Server &known = m_logins.m_servers[m_server];
        known.learning = false;
        known.tried = true;
    }
    m_logins.m_changed.notify_all();
}

void ServerLogins::Turn::accepted(bool fallback)
{
    const std::lock_guard lock(m_logins.m_mutex);
    m_logins.m_servers[m_server].accepted = fallback ? 1 : 0;
}

void ServerLogins::Turn::firstRejected()
{
    const std::lock_guard lock(m_logins.m_mutex);
    m_logins.m_servers[m_server].firstRejected = true;
}

} // namespace fixup
