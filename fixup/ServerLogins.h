#pragma once

#include <QHash>
#include <QString>

#include <functional>
#include <mutex>

namespace fixup {

// What the run's targets learn of each server (way there, host and port) and share: which of the
// two passwords it takes, so that a wrong first password costs the server's login delay once per
// server rather than once per database, and whether it failed to answer in time, so that nobody
// waits for it again. Safe from any thread.
//
// The first target on a server tries the passwords in the usual order while the others on the
// same server are put back (NotYet) until it has finished trying; a target that learns nothing
// (no attachment at all) lets the others go on as usual.
class ServerLogins {
public:
    enum class Order { FirstThenFallback, FallbackThenFirst };

    // Called, with no lock held, whenever a target has finished finding out what a server takes:
    // the targets put back for it may be tried now. Set before the run's threads start.
    void onTurnEnded(std::function<void()> callback) { m_turnEnded = std::move(callback); }

    // One target's turn at a server: made before its attempts, ended with them.
    class Turn {
    public:
        // Throws NotYet while another target is finding out what the server takes.
        Turn(ServerLogins &logins, const QString &server);
        ~Turn();
        Turn(const Turn &) = delete;
        Turn &operator=(const Turn &) = delete;

        Order order() const { return m_order; }
        // An attempt of an earlier target timed out: the server is not tried again.
        bool knownSilent() const { return m_knownSilent; }
        // The server took this password (false: the first, true: the fallback).
        void accepted(bool fallback);
        // The server refused the first password as a login.
        void firstRejected();
        // The server took the connection and did not answer in time.
        void timedOut();

    private:
        ServerLogins &m_logins;
        QString m_server;
        Order m_order = Order::FirstThenFallback;
        bool m_knownSilent = false;
        bool m_learning = false;
    };

private:
    struct Server {
        bool learning = false; // a target is finding out; the others are put back
        bool tried = false;    // one has finished trying: nobody waits any more
        int accepted = -1;     // 0 the first password, 1 the fallback; -1 unknown
        bool firstRejected = false;
        bool silent = false;
    };

    std::mutex m_mutex;
    QHash<QString, Server> m_servers;
    std::function<void()> m_turnEnded;
};

} // namespace fixup
