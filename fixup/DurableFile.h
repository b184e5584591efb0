#pragma once

#include <QByteArray>
#include <QString>

namespace fixup {

// The system's own calls that make a file last, each with rename(2)'s contract (0, or -1 and
// errno). On Linux fsync(2) and rename(2). On Windows _commit (FlushFileBuffers) and MoveFileExW
// with MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH, which returns only once the move is
// on the disk, folder entry included; its paths in UTF-8.
int flushToDisk(int fd);
int replaceFile(const char *from, const char *to);

// The calls that make a new file durable, where a test can trace their order.
struct DurabilityCalls {
    int (*fsync)(int fd) = flushToDisk;
    int (*rename)(const char *from, const char *to) = replaceFile;
};

// A path as DurabilityCalls::rename takes it: QFile::encodeName's bytes on Linux, UTF-8 on Windows.
QByteArray encodedPath(const QString &path);

// Writes every byte to fd, going on after a signal or a short write. false on an error, errno
// saying which (EIO for a write that took nothing).
bool writeAll(int fd, const QByteArray &bytes);

// Flushes the folder, so that an entry just made or renamed in it lasts too. Best effort: a folder
// that cannot be opened or flushed changes nothing of what was written. Nothing to do on Windows,
// whose file system makes a new entry last with the file's own flush or a write-through move.
void syncFolder(const QString &folder, const DurabilityCalls &calls);

// Each missing folder of the absolute path made, for the user alone: 0700 on Linux; on Windows
// with what it inherits from the folder above (under %LOCALAPPDATA% the user's own rights). One
// that is there is left as it is. false with errno set (ENOTDIR for a file in the way).
bool makeFolders(const QString &folder);

// A new file for writing, for the user alone (0600; on Windows what the folder gives it), never
// one that is there (O_EXCL: EEXIST then). A descriptor, or -1 with errno set.
int createNewFile(const QString &path);
// close(2) and unlink(2) with their contracts.
int closeFile(int fd);
int removeFile(const QString &path);

} // namespace fixup
