#include "fixup/DurableFile.h"

#include <QFile>

#include <cerrno>

#include <fcntl.h>

namespace fixup {

bool writeAll(int fd, const QByteArray &bytes)
{
    qsizetype written = 0;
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

} // namespace fixup
