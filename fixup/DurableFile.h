#pragma once

#include <QByteArray>
#include <QString>

#include <cstdio>

#include <unistd.h>

namespace fixup {

// The calls that make a new file durable, where a test can trace their order.
struct DurabilityCalls {
    int (*fsync)(int fd) = ::fsync;
    int (*rename)(const char *from, const char *to) = ::rename;
};

// Writes every byte to fd, going on after a signal or a short write. false on an error, errno
// saying which (EIO for a write that took nothing).
bool writeAll(int fd, const QByteArray &bytes);

// Flushes the folder, so that an entry just made or renamed in it lasts too. Best effort: a folder
// that cannot be opened or flushed changes nothing of what was written.
void syncFolder(const QString &folder, const DurabilityCalls &calls);

} // namespace fixup
