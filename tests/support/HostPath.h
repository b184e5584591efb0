#pragma once

#include <QString>

namespace testsupport {

// Where Linux and Windows differ in naming the test machine's files: HostPath_unix.cpp and
// HostPath_win.cpp.

// A path of the Linux machine the tests and the test server run on (the server's database
// folder, the server info file) as this process opens it. The server is always given the Linux
// path itself: only the test's own file operations take this form.
QString hostPath(const QString &linuxPath);

} // namespace testsupport
