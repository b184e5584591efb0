/*
 * Opens and closes loopback TCP sockets through Winsock, started on the first open, with the
 * system choosing the port.
 */
#include "LocalSocket.h"

#include <stdexcept>

#include <winsock2.h>

namespace testsupport::LocalSocket {

namespace {

// Winsock is started once for the process and left running until it ends.
void startWinsock()
{
    // The static is initialised once, even with several threads calling. A failed start is
    // remembered too, so later calls throw without trying again.
    static const bool started = [] {
        WSADATA data;
        return WSAStartup(MAKEWORD(2, 2), &data) == 0;
    }();
    if (!started)
        throw std::runtime_error("no Winsock");
}

} // namespace

std::intptr_t open(bool listening, int &port)
{
    startWinsock();
    // The flag keeps child processes from inheriting the handle; an inherited copy would hold the
    // port after close().
    const SOCKET socket = WSASocketW(AF_INET, SOCK_STREAM, IPPROTO_TCP, nullptr, 0, WSA_FLAG_NO_HANDLE_INHERIT);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    int length = sizeof address;
    if (socket == INVALID_SOCKET || ::bind(socket, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0
        || (listening && ::listen(socket, 64) != 0)
        || ::getsockname(socket, reinterpret_cast<sockaddr *>(&address), &length) != 0) {
        if (socket != INVALID_SOCKET)
            closesocket(socket);
        throw std::runtime_error("no local port");
    }
    port = ntohs(address.sin_port);
    return std::intptr_t(socket);
}

void close(std::intptr_t socket)
{
    closesocket(SOCKET(socket));
}

} // namespace testsupport::LocalSocket
