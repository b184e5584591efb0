#include "fixup/ServerLogins.h"

#include "fixup/BatchRunner.h"

namespace fixup {

ServerLogins::Turn::Turn(ServerLogins &logins, const QString &server)
    : m_logins(logins), m_server(server)
{
    const std::lock_guard lock(m_logins.m_mutex);
    Server &known = m_logins.m_servers[m_server];
    if (known.silent) {
        m_knownSilent = true;
        return;
    }
    // Waiting here would hold a job that a target on another server could use.
    if (known.learning)
        throw NotYet{};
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
    if (m_logins.m_turnEnded)
        m_logins.m_turnEnded();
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

void ServerLogins::Turn::timedOut()
{
    const std::lock_guard lock(m_logins.m_mutex);
    m_logins.m_servers[m_server].silent = true;
}

} // namespace fixup
