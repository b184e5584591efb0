#include "fixup/SettingsWriter.h"

#include "fixup/DeploymentSettings.h"
#include "fixup/DurableFile.h"
#include "fixup/RepairTexts.h"
#include "fixup/Texts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>

#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fixup {

namespace {

SettingsError notWritten(const QString &file, int error)
{
    if (error == EACCES || error == EPERM || error == EROFS)
        return SettingsError(texts::settingsNoRights(file));
    return SettingsError(texts::settingsNotWritten(file, texts::systemReason(error)));
}

gid_t groupId(const QString &name)
{
    const struct group *entry = ::getgrnam(QFile::encodeName(name).constData());
    if (!entry)
        throw SettingsError(texts::unknownGroup(name));
    return entry->gr_gid;
}

// Removes the temporary file unless it was renamed into place.
class TemporaryFile {
public:
    explicit TemporaryFile(const QString &folder)
        : m_path(QFile::encodeName(folder + QStringLiteral("/.fixup.conf.XXXXXX")))
    {
        // mkostemp creates the file with mode 0600 before a byte is written.
        m_fd = ::mkostemp(m_path.data(), O_CLOEXEC);
    }
    ~TemporaryFile()
    {
        if (m_fd >= 0)
            ::close(m_fd);
        if (!m_renamed && m_fd >= 0)
            ::unlink(m_path.constData());
    }
    TemporaryFile(const TemporaryFile &) = delete;
    TemporaryFile &operator=(const TemporaryFile &) = delete;

    int fd() const { return m_fd; }
    const char *path() const { return m_path.constData(); }
    void renamed() { m_renamed = true; }

private:
    QByteArray m_path;
    int m_fd = -1;
    bool m_renamed = false;
};

} // namespace

SettingsTarget settingsTarget(bool system, const QString &groupName, const QStringList &candidates)
{
    SettingsTarget target;
    target.system = system;
    target.protection = writtenProtection(system);
    if (!system) {
        target.file = candidates.value(0);
        return target;
    }
    // Only root can make a file that belongs to root.
    if (::geteuid() != 0)
        throw SettingsError(texts::systemSettingsNeedRoot());
    target.file = candidates.value(1);
    if (target.file.isEmpty())
        throw SettingsError(texts::noSystemSettingsFolder());
    if (!groupName.isEmpty()) {
        groupId(groupName);
        target.group = groupName;
    }
    return target;
}

void checkWritable(const SettingsTarget &target)
{
    const QString folder = nearestExistingFolder(QFileInfo(target.file).absolutePath());
    if (::access(QFile::encodeName(folder).constData(), W_OK | X_OK) != 0)
        throw notWritten(target.file, errno);
}

void writeSettingsFile(const SettingsTarget &target, const QByteArray &text)
{
    writeSettingsFile(target, text, DurabilityCalls {});
}

void writeSettingsFile(const SettingsTarget &target, const QByteArray &text, const DurabilityCalls &calls)
{
    const QString folder = QFileInfo(target.file).absolutePath();
    if (!QDir().mkpath(folder))
        throw notWritten(target.file, errno);
    const bool shared = !target.group.isEmpty();
    const gid_t group = shared ? groupId(target.group) : 0;

    TemporaryFile temporary(folder);
    if (temporary.fd() < 0)
        throw notWritten(target.file, errno);
    if (target.system) {
        // root:root 0600, or root:group 0640; chown first, since it may clear mode bits.
        if (::fchown(temporary.fd(), 0, group) != 0 || ::fchmod(temporary.fd(), shared ? 0640 : 0600) != 0)
            throw notWritten(target.file, errno);
    }
    if (!writeAll(temporary.fd(), text) || calls.fsync(temporary.fd()) != 0
        || calls.rename(temporary.path(), QFile::encodeName(target.file).constData()) != 0)
        throw notWritten(target.file, errno);
    temporary.renamed();
    // The rename itself is on disk only once the folder is.
    syncFolder(folder, calls);
}

} // namespace fixup
