#pragma once

#include "LocalSocket.h"

#include <QString>

#include <cstdint>

namespace testsupport {

// A socket on a free local port, held for as long as the object lives so that nobody else
// takes the port. Listening, it takes every connection into the kernel's backlog; not
// listening, the port refuses every connection at once.
class LocalPort {
public:
    LocalPort(bool listening, const QString &defaultPath)
        : m_defaultPath(defaultPath), m_socket(LocalSocket::open(listening, m_port))
    {
    }
    ~LocalPort() { LocalSocket::close(m_socket); }

    LocalPort(const LocalPort &) = delete;
    LocalPort &operator=(const LocalPort &) = delete;

    int port() const { return m_port; }
    QString connectionString() const { return connectionString(m_defaultPath); }
    QString connectionString(const QString &path) const
    {
        return QStringLiteral("127.0.0.1/%1:%2").arg(m_port).arg(path);
    }

private:
    QString m_defaultPath;
    int m_port = 0;
    std::intptr_t m_socket;
};

// A server that takes the connection and never answers, as a hung server or a firewall that
// swallows packets looks to the client: a listening socket that nobody accepts on, so each
// connection completes into the backlog and nothing is ever sent.
class HungListener : public LocalPort {
public:
    HungListener() : LocalPort(true, QStringLiteral("/srv/hung/sys.gdb")) {}
};

// A port that refuses every connection at once, as a host with no server on it does.
class RefusingPort : public LocalPort {
public:
    RefusingPort() : LocalPort(false, QStringLiteral("/srv/refused/sys.gdb")) {}
};

} // namespace testsupport
