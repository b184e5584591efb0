#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace fixup {

// How the passwords of a settings file are kept. A protected file says so in its own key
// (Protection=), never by the look of a value, so that no hand-written password can pass for a
// protected one.
enum class SettingsProtection {
    ClearText,    // as written; the file's own access rules guard it
    ThisUser,     // DPAPI for the user who wrote it
    ThisMachine,  // DPAPI for the machine it was written on
};

// What the settings' key Protection holds for it; empty for clear text.
QString protectionWord(SettingsProtection protection);
// The protection a Protection value names, or nothing for a value no writer gives.
std::optional<SettingsProtection> protectionNamed(const QString &word);

// The protection --set-passwords gives the user's file, or with system the machine-wide one.
SettingsProtection writtenProtection(bool system);

// The protected form of the password bytes for key, bound to key and protection so that a
// value moved to another key or to a file of another protection does not read back. Throws
// SettingsError where the system refuses.
QByteArray protectBytes(SettingsProtection protection, const QString &key, const QByteArray &bytes);

// The password bytes back, or SettingsError naming file and key when they cannot be had here
// (another user's or another machine's, damaged, or a system without that protection).
QByteArray unprotectBytes(SettingsProtection protection, const QString &key, const QByteArray &blob,
                          const QString &file);

// What --check-settings says of the protection found: a line, and whether it asks for
// attention; nothing where there is nothing to say beyond the file's rules.
struct ProtectionNote {
    QString text;
    bool warning = false;
};
std::optional<ProtectionNote> protectionNote(SettingsProtection protection);

} // namespace fixup
