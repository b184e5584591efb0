#pragma once

#include "fixup/SettingsProtection.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace fixup {

struct DurabilityCalls;

// Where --set-passwords writes, who may read what it writes, and how it keeps the passwords.
struct SettingsTarget {
    QString file;
    bool system = false;  // the machine-wide file: root's, or on Windows the administrators'
    QString group;        // system only: this group may read it; empty for none
    SettingsProtection protection = SettingsProtection::ClearText;
};

// The user's own file, or the first system-wide file the reader looks at,
// both taken from the reader's list of candidates. Throws SettingsError for a
// system file asked for without root's (on Windows an administrator's) rights
// or for a group that does not exist.
SettingsTarget settingsTarget(bool system, const QString &groupName,
                              const QStringList &candidates);

// The whole settings file for the two passwords, each written so that the
// reader gives it back exactly, in the protection given. Throws SettingsError,
// naming which password, for one that is empty, holds a line break, or has a
// character WIN1251 cannot carry (the connection could never send it).
QByteArray settingsFileText(const QString &first, const QString &fallback,
                            SettingsProtection protection = SettingsProtection::ClearText);

// Throws SettingsError when the running user may not create files in the
// target's folder (or the nearest folder above it that is there): asked before
// the passwords are, so that nobody types them in vain.
void checkWritable(const SettingsTarget &target);

// Puts text in place of target.file all at once: a temporary file in the same
// folder, created exclusively and private to the writer from its first byte,
// given its owner and access, flushed to disk and renamed over the old file,
// then (where the system needs it) the folder flushed so that the rename lasts.
// On failure the old file is left as it was, no temporary file remains, and
// SettingsError says why.
void writeSettingsFile(const SettingsTarget &target, const QByteArray &text);
// The same, with the calls that make it durable given, where a test traces them.
void writeSettingsFile(const SettingsTarget &target, const QByteArray &text, const DurabilityCalls &calls);

// The folder itself, or the nearest folder above it that is there.
QString nearestExistingFolder(QString folder);

// The refusal for a settings file that could not be written, from errno's value.
class SettingsError;
SettingsError settingsNotWritten(const QString &file, int error);

} // namespace fixup
