#include "fixup/SettingsWriter.h"
#include "fixup/SettingsWriter_p.h"

#include "fixup/DeploymentSettings.h"
#include "fixup/Texts.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>

#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fixup {

namespace {

gid_t groupId(const QString &name)
{
    const struct group *entry = ::getgrnam(QFile::encodeName(name).constData());
    if (!entry)
        throw SettingsError(texts::unknownGroup(name));
    return entry->gr_gid;
}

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
        throw settingsNotWritten(target.file, errno);
}

namespace settingswriter {

Temporary createTemporary(const QString &folder, const SettingsTarget &target)
{
    const bool shared = !target.group.isEmpty();
    const gid_t group = shared ? groupId(target.group) : 0;
    QByteArray path = QFile::encodeName(folder + QStringLiteral("/.fixup.conf.XXXXXX"));
    // mkostemp creates the file with mode 0600 before a byte is written.
    Temporary temporary {::mkostemp(path.data(), O_CLOEXEC), QFile::decodeName(path)};
    if (temporary.fd < 0 || !target.system)
        return temporary;
    // root:root 0600, or root:group 0640; chown first, since it may clear mode bits.
    if (::fchown(temporary.fd, 0, group) != 0 || ::fchmod(temporary.fd, shared ? 0640 : 0600) != 0) {
        const int error = errno;
        ::close(temporary.fd);
        ::unlink(path.constData());
        errno = error;
        return {};
    }
    return temporary;
}

} // namespace settingswriter

} // namespace fixup
