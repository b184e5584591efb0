#pragma once

#include <QHash>
#include <QString>

#include <atomic>
#include <condition_variable>
#include <mutex>

namespace fixup {

// Which of the two passwords each server (host and port) takes, learned by the run's targets
// and shared between them, so that a wrong first password costs the server's login delay once
// per server rather than once per database. Safe from any thread.
//
// The first target on a server tries the passwords in the usual order while the others on the
// same server wait for what it learns; a target that learns nothing (no attachment at all)
// lets the others go on as usual.
class ServerLogins {
public:
    enum class Order { FirstThenFallback, FallbackThenFirst };

    // One target's turn at a server: made before its attempts, ended with the target.
    class Turn {
    public:
        // Waits while another target is finding out what the server takes; throws NotStarted
        // when `stop` is set meanwhile, so that a stopped run tries no new database.
        Turn(ServerLogins &logins, const QString &server, const std::atomic<bool> *stop = nullptr);
        ~Turn();
        Turn(const Turn &) = delete;
        Turn &operator=(const Turn &) = delete;

        Order order() const { return m_order; }
        // The server took this password (false: the first, true: the fallback).
        void accepted(bool fallback);
        // The server refused the first password as a login.
        void firstRejected();

    private:
        ServerLogins &m_logins;
        QString m_server;
        Order m_order = Order::FirstThenFallback;
        bool m_learning = false;
    };

private:
    struct Server {
        bool learning = false; // a target is finding out; the others wait
        bool tried = false;    // one has finished trying: nobody waits any more
        int accepted = -1;     // 0 the first password, 1 the fallback; -1 unknown
        bool firstRejected = false;
    };

    std::mutex m_mutex;
    std::condition_variable m_changed;
    QHash<QString, Server> m_servers;
};

} // namespace fixup
