#include "fixup/DurableFile.h"

#include "fixup/SystemErrors_win.h"

#include <QDir>
#include <QStringList>

#include <cerrno>

#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>

#include <windows.h>

namespace fixup {

namespace {

// The path as Windows' wide calls take it, with the prefix that lifts MAX_PATH: a kept file's
// name alone may take 240 of its 260 characters.
std::wstring widePath(const QString &path)
{
    QString native = QDir::toNativeSeparators(QDir::cleanPath(path));
    if (native.startsWith(QLatin1String("\\\\")))
        native = QStringLiteral("\\\\?\\UNC\\") + native.mid(2);
    else if (native.size() > 2 && native[1] == QLatin1Char(':') && native[2] == QLatin1Char('\\'))
        native = QStringLiteral("\\\\?\\") + native;
    return native.toStdWString();
}

bool isFolder(const QString &path)
{
    const DWORD attributes = ::GetFileAttributesW(widePath(path).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

} // namespace

int flushToDisk(int fd)
{
    return ::_commit(fd);
}

int replaceFile(const char *from, const char *to)
{
    if (::MoveFileExW(widePath(QString::fromUtf8(from)).c_str(), widePath(QString::fromUtf8(to)).c_str(),
                      MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return 0;
    errno = errnoFor(::GetLastError());
    return -1;
}

QByteArray encodedPath(const QString &path)
{
    return path.toUtf8();
}

bool writeAll(int fd, const QByteArray &bytes)
{
    qsizetype written = 0;
    while (written < bytes.size()) {
        const qsizetype chunk = qMin<qsizetype>(bytes.size() - written, 1 << 30);
        const int n = ::_write(fd, bytes.constData() + written, unsigned(chunk));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        if (n == 0) {
            errno = EIO;
            return false;
        }
        written += n;
    }
    return true;
}

void syncFolder(const QString &, const DurabilityCalls &)
{
}

bool makeFolders(const QString &folder)
{
    // The root (a drive, or a share's \\server\share) is there or not: it is never made.
    const QString clean = QDir::fromNativeSeparators(QDir::cleanPath(folder));
    QStringList parts = clean.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    const bool share = clean.startsWith(QLatin1String("//"));
    const int rootParts = share ? 2 : 1;
    if (parts.size() < rootParts) {
        errno = ENOENT;
        return false;
    }
    QString path = (share ? QStringLiteral("//") : QString()) + QStringList(parts.mid(0, rootParts)).join(QLatin1Char('/'));
    for (qsizetype i = rootParts; i < parts.size(); ++i) {
        path += QLatin1Char('/') + parts[i];
        if (::_wmkdir(widePath(path).c_str()) == 0)
            continue;
        if (errno != EEXIST)
            return false;
        if (!isFolder(path)) {
            errno = ENOTDIR;
            return false;
        }
    }
    if (!isFolder(clean)) {
        errno = ENOTDIR;
        return false;
    }
    return true;
}

int createNewFile(const QString &path)
{
    return ::_wopen(widePath(path).c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY | _O_NOINHERIT,
                    _S_IREAD | _S_IWRITE);
}

int closeFile(int fd)
{
    return ::_close(fd);
}

int removeFile(const QString &path)
{
    return ::_wunlink(widePath(path).c_str());
}

} // namespace fixup
