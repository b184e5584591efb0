/*
 * Does the file work of a durable write with plain POSIX calls. A caller makes the folders,
 * creates the file, writes, flushes and closes it, then syncs the folder. Failures are told by -1
 * or false with the reason in errno, so it must be read before another call changes it; syncFolder
 * alone reports nothing.
 */
#include "fixup/DurableFile.h"

#include <QFile>
#include <QStringList>

#include <cerrno>
#include <cstdio>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fixup {

int flushToDisk(int fd)
{
    return ::fsync(fd);
}

int replaceFile(const char *from, const char *to)
{
    return ::rename(from, to);
}

QByteArray encodedPath(const QString &path)
{
    return QFile::encodeName(path);
}

bool writeAll(int fd, const QByteArray &bytes)
{
    qsizetype written = 0;
    // After a short write of 4 bytes out of 10, the next call starts at byte 4 with 6 left.
    while (written < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + written, size_t(bytes.size() - written));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        // Never for a file on a working disk; going round again could loop for ever.
        if (n == 0) {
            errno = EIO;
            return false;
        }
        written += n;
    }
    return true;
}

void syncFolder(const QString &folder, const DurabilityCalls &calls)
{
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    calls.fsync(fd);
    ::close(fd);
}

bool makeFolders(const QString &folder)
{
    const QStringList parts = folder.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    QString path;
    for (const QString &part : parts) {
        // Builds /a, then /a/b, always from the root, so a relative path would end up in the wrong
        // place.
        path += QLatin1Char('/') + part;
        if (::mkdir(QFile::encodeName(path).constData(), 0700) != 0 && errno != EEXIST)
            return false;
    }
    struct stat status {};
    // mkdir also says EEXIST for a plain file, so only this look shows that the last part is a
    // folder.
    if (::stat(QFile::encodeName(folder).constData(), &status) != 0 || !S_ISDIR(status.st_mode)) {
        errno = ENOTDIR;
        return false;
    }
    return true;
}

int createNewFile(const QString &path)
{
    return ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
}

int closeFile(int fd)
{
    return ::close(fd);
}

int removeFile(const QString &path)
{
    return ::unlink(QFile::encodeName(path).constData());
}

} // namespace fixup
