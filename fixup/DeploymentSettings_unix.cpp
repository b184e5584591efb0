#include "fixup/DeploymentSettings.h"
#include "fixup/DeploymentSettings_p.h"

#include "fixup/Texts.h"

#include <QFile>
#include <QStandardPaths>

#include <cerrno>

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fixup::settingsfiles {

namespace {

class Descriptor {
public:
    explicit Descriptor(int fd) : m_fd(fd) {}
    ~Descriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Descriptor(const Descriptor &) = delete;
    Descriptor &operator=(const Descriptor &) = delete;
    int get() const { return m_fd; }

private:
    int m_fd;
};

QString userName(uid_t uid)
{
    struct passwd entry {};
    struct passwd *found = nullptr;
    char buffer[4096];
    if (::getpwuid_r(uid, &entry, buffer, sizeof buffer, &found) == 0 && found)
        return QString::fromLocal8Bit(found->pw_name);
    return QString::number(uid);
}

// A secret the running user keeps to himself, or one that root shares with a
// group of operators: the rule trusted tools apply to a key file.
void checkOwnerAndMode(const QString &path, const struct stat &info)
{
    const uid_t me = ::geteuid();
    const mode_t mode = info.st_mode & 07777;
    const bool ownAndPrivate = info.st_uid == me && (mode & (S_IRWXG | S_IRWXO)) == 0;
    const bool rootsAndShared = info.st_uid == 0 && (mode & (S_IWGRP | S_IRWXO)) == 0;
    if (ownAndPrivate || rootsAndShared)
        return;
    if (info.st_uid == me)
        throw SettingsError(texts::settingsNotPrivate(path));
    if (info.st_uid == 0)
        throw SettingsError(texts::settingsSharedNotPrivate(path));
    throw SettingsError(texts::settingsForeignOwner(path, userName(info.st_uid)));
}

QByteArray readAtMost(int fd, qint64 limit, const QString &path)
{
    QByteArray bytes;
    bytes.resize(limit + 1);
    qint64 total = 0;
    while (total <= limit) {
        const ssize_t n = ::read(fd, bytes.data() + total, size_t(limit + 1 - total));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            throw SettingsError(texts::settingsUnreadable(path));
        if (n == 0)
            break;
        total += n;
    }
    // It grew after the size was checked.
    if (total > limit)
        throw SettingsError(texts::settingsTooLarge(path));
    bytes.resize(total);
    return bytes;
}

} // namespace

QStringList defaultFiles()
{
    QStringList files;
    for (const QString &folder : QStandardPaths::standardLocations(QStandardPaths::GenericConfigLocation))
        files << folder + QStringLiteral("/fixup/fixup.conf");
    return files;
}

bool hasEntry(const QString &path)
{
    struct stat info {};
    if (::lstat(QFile::encodeName(path).constData(), &info) == 0)
        return true;
    return errno != ENOENT && errno != ENOTDIR;
}

QByteArray readBytes(const QString &path)
{
    // Non-blocking, so that a FIFO or a device cannot hold the program before fstat refuses it.
    // Every check is made on the opened descriptor, so nothing can be swapped in between.
    const Descriptor fd(::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    struct stat info {};
    if (fd.get() < 0 || ::fstat(fd.get(), &info) != 0)
        throw SettingsError(texts::settingsUnreadable(path));
    if (!S_ISREG(info.st_mode))
        throw SettingsError(texts::settingsNotRegularFile(path));
    checkOwnerAndMode(path, info);
    if (info.st_size > MaxSettingsFileSize)
        throw SettingsError(texts::settingsTooLarge(path));
    return readAtMost(fd.get(), MaxSettingsFileSize, path);
}

QString rulesPassedText()
{
    return texts::checkFileRulesPassed();
}

} // namespace fixup::settingsfiles
