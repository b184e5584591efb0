/*
 * Opens and closes loopback TCP sockets with POSIX calls, letting the kernel choose the port and
 * reporting it to the caller.
 */
#include "LocalSocket.h"

#include <stdexcept>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace testsupport::LocalSocket {

std::intptr_t open(bool listening, int &port)
{
    const int socket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    // The order matters: getsockname can tell the port only after bind, which was asked for port
    // 0. A failed step skips the rest.
    if (socket < 0 || ::bind(socket, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0
        || (listening && ::listen(socket, 64) != 0)
        || ::getsockname(socket, reinterpret_cast<sockaddr *>(&address), &length) != 0) {
        if (socket >= 0)
            ::close(socket);
        throw std::runtime_error("no local port");
    }
    port = ntohs(address.sin_port);
    return socket;
}

void close(std::intptr_t socket)
{
    ::close(int(socket));
}

} // namespace testsupport::LocalSocket
