#pragma once

#include <cstdint>

namespace testsupport::LocalSocket {

// Where Linux and Windows differ in sockets: LocalSocket_unix.cpp and LocalSocket_win.cpp.

// A TCP socket bound to a free port of 127.0.0.1, listening (with a backlog) when asked; sets
// port. Throws std::runtime_error when there is none.
std::intptr_t open(bool listening, int &port);
void close(std::intptr_t socket);

} // namespace testsupport::LocalSocket
