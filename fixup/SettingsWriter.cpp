#include "fixup/SettingsWriter.h"

#include "fixup/DeploymentSettings.h"
#include "fixup/DurableFile.h"
#include "fixup/RepairTexts.h"
#include "fixup/SettingsWriter_p.h"
#include "fixup/Texts.h"

#include <ibclient/Exception.h>
#include <ibclient/Win1251.h>

#include <QDir>
#include <QFileInfo>

#include <cerrno>

namespace fixup {

namespace {

// Removes the temporary file unless it was renamed into place.
class TemporaryFile {
public:
    TemporaryFile(const QString &folder, const SettingsTarget &target)
        : m_file(settingswriter::createTemporary(folder, target))
    {
    }
    ~TemporaryFile()
    {
        const bool made = m_file.fd >= 0 || m_closed;
        close();
        if (made && !m_renamed)
            removeFile(m_file.path);
    }
    TemporaryFile(const TemporaryFile &) = delete;
    TemporaryFile &operator=(const TemporaryFile &) = delete;

    int fd() const { return m_file.fd; }
    const QString &path() const { return m_file.path; }
    // Windows moves no file that is still open.
    bool close()
    {
        if (m_file.fd < 0)
            return true;
        const bool closed = closeFile(m_file.fd) == 0;
        m_file.fd = -1;
        m_closed = true;
        return closed;
    }
    void renamed() { m_renamed = true; }

private:
    settingswriter::Temporary m_file;
    bool m_closed = false;
    bool m_renamed = false;
};

QString checkedValue(const QString &key, const QString &password, SettingsProtection protection)
{
    if (password.isEmpty())
        throw SettingsError(texts::passwordEmpty(key));
    try {
        ibclient::Win1251::encode(password, key);
    } catch (const ibclient::Exception &) {
        throw SettingsError(texts::passwordNotWin1251(key));
    }
    QString text;
    try {
        text = settingsValueText(password);
    } catch (const SettingsError &) {
        throw SettingsError(texts::passwordHasLineBreak(key));
    }
    if (protection == SettingsProtection::ClearText)
        return text;
    return QString::fromLatin1(protectBytes(protection, key, password.toUtf8()).toBase64());
}

} // namespace

QByteArray settingsFileText(const QString &first, const QString &fallback, SettingsProtection protection)
{
    const QString firstKey = QStringLiteral("FirstPassword");
    const QString fallbackKey = QStringLiteral("FallbackPassword");
    QString text = QStringLiteral("# %1\n[Connection]\n").arg(texts::settingsFileHeader());
    // Before the passwords, so that a reader meets it first.
    if (protection != SettingsProtection::ClearText)
        text += QStringLiteral("Protection=%1\n").arg(protectionWord(protection));
    text += QStringLiteral("%1=%2\n%3=%4\n")
                .arg(firstKey, checkedValue(firstKey, first, protection), fallbackKey,
                     checkedValue(fallbackKey, fallback, protection));
    return text.toUtf8();
}

QString nearestExistingFolder(QString folder)
{
    while (!QFileInfo::exists(folder) && QFileInfo(folder).absolutePath() != folder)
        folder = QFileInfo(folder).absolutePath();
    return folder;
}

SettingsError settingsNotWritten(const QString &file, int error)
{
    if (error == EACCES || error == EPERM || error == EROFS)
        return SettingsError(texts::settingsNoRights(file));
    return SettingsError(texts::settingsNotWritten(file, texts::systemReason(error)));
}

void writeSettingsFile(const SettingsTarget &target, const QByteArray &text)
{
    writeSettingsFile(target, text, DurabilityCalls {});
}

void writeSettingsFile(const SettingsTarget &target, const QByteArray &text, const DurabilityCalls &calls)
{
    const QString folder = QFileInfo(target.file).absolutePath();
    if (!QDir().mkpath(folder))
        throw settingsNotWritten(target.file, errno ? errno : ENOENT);

    TemporaryFile temporary(folder, target);
    if (temporary.fd() < 0)
        throw settingsNotWritten(target.file, errno);
    if (!writeAll(temporary.fd(), text) || calls.fsync(temporary.fd()) != 0 || !temporary.close()
        || calls.rename(encodedPath(temporary.path()).constData(), encodedPath(target.file).constData()) != 0)
        throw settingsNotWritten(target.file, errno);
    temporary.renamed();
    // The rename itself is on disk only once the folder is (where the system asks for that).
    syncFolder(folder, calls);
}

} // namespace fixup
