#include "fixup/SettingsWriter.h"

#include "fixup/DeploymentSettings.h"
#include "fixup/Texts.h"

#include <ibclient/Exception.h>
#include <ibclient/Win1251.h>

#include <QFileInfo>

namespace fixup {

namespace {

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

} // namespace fixup
