#include "fixup/SettingsProtection.h"

#include "fixup/DeploymentSettings.h"
#include "fixup/SettingsTexts.h"

namespace fixup {

// Here the file's owner and mode guard the passwords, which are written as they are.
SettingsProtection writtenProtection(bool)
{
    return SettingsProtection::ClearText;
}

QByteArray protectBytes(SettingsProtection, const QString &, const QByteArray &)
{
    throw SettingsError(texts::protectionUnavailable());
}

// A file protected on Windows, copied here: nothing on this system can read it back.
QByteArray unprotectBytes(SettingsProtection, const QString &, const QByteArray &, const QString &file)
{
    throw SettingsError(texts::settingsProtectedElsewhere(file));
}

std::optional<ProtectionNote> protectionNote(SettingsProtection)
{
    return std::nullopt;
}

} // namespace fixup
