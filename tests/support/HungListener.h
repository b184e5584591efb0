#pragma once

#include <QString>

#include <stdexcept>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace testsupport {

// A socket on a free local port, held for as long as the object lives so that nobody else
// takes the port. Listening, it takes every connection into the kernel's backlog; not
// listening, the port refuses every connection at once.
class LocalPort {
public:
    LocalPort(bool listening, const QString &defaultPath) : m_defaultPath(defaultPath)
    {
        m_socket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (m_socket < 0 || ::bind(m_socket, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0 ||
            (listening && ::listen(m_socket, 64) != 0) ||
            ::getsockname(m_socket, reinterpret_cast<sockaddr *>(&address), &length) != 0)
            throw std::runtime_error("no local port");
        m_port = ntohs(address.sin_port);
    }
    ~LocalPort()
    {
        if (m_socket >= 0)
            ::close(m_socket);
    }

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
    int m_socket = -1;
    int m_port = 0;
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
