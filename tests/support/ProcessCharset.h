#pragma once

#include <QString>

namespace testsupport {

// Where Linux and Windows differ in the process's character set: ProcessCharset_unix.cpp and
// ProcessCharset_win.cpp.

// The character set the client library reads a database name, a user name and a password in:
// the locale's on Linux ("UTF-8" once the program's start-up ran), the ANSI code page on
// Windows ("Windows-1251" under tests/windows/run-under-wine).
QString processCharset();

} // namespace testsupport
