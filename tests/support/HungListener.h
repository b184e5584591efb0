#pragma once

#include <QString>

#include <stdexcept>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace testsupport {

// A server that takes the connection and never answers, as a hung server or a firewall that
// swallows packets looks to the client: a socket listening on a free local port that nobody
// accepts on. The kernel completes each connection into the backlog, and nothing is ever sent.
class HungListener {
public:
    HungListener()
    {
        m_socket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (m_socket < 0 || ::bind(m_socket, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0 ||
            ::listen(m_socket, 64) != 0 ||
            ::getsockname(m_socket, reinterpret_cast<sockaddr *>(&address), &length) != 0)
            throw std::runtime_error("no local listener");
        m_port = ntohs(address.sin_port);
    }
    ~HungListener() { ::close(m_socket); }

    HungListener(const HungListener &) = delete;
    HungListener &operator=(const HungListener &) = delete;

    int port() const { return m_port; }
    QString connectionString(const QString &path = QStringLiteral("/srv/hung/sys.gdb")) const
    {
        return QStringLiteral("127.0.0.1/%1:%2").arg(m_port).arg(path);
    }

private:
    int m_socket = -1;
    int m_port = 0;
};

// A port that refuses every connection at once, as a host with no server on it does: a socket
// bound to a free local port and never listening, which keeps the port from anyone else.
class RefusingPort {
public:
    RefusingPort()
    {
        m_socket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (m_socket < 0 || ::bind(m_socket, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0 ||
            ::getsockname(m_socket, reinterpret_cast<sockaddr *>(&address), &length) != 0)
            throw std::runtime_error("no local port");
        m_port = ntohs(address.sin_port);
    }
    ~RefusingPort() { ::close(m_socket); }

    RefusingPort(const RefusingPort &) = delete;
    RefusingPort &operator=(const RefusingPort &) = delete;

    QString connectionString(const QString &path = QStringLiteral("/srv/refused/sys.gdb")) const
    {
        return QStringLiteral("127.0.0.1/%1:%2").arg(m_port).arg(path);
    }

private:
    int m_socket = -1;
    int m_port = 0;
};

} // namespace testsupport
