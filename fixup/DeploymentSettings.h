#pragma once

#include "fixup/SettingsProtection.h"

#include <ibclient/Exception.h>

#include <QHash>
#include <QString>
#include <QStringList>

#include <optional>

namespace fixup {

// A settings file that is missing, unreadable, open to others, owned by someone else, not a
// regular file, too large, malformed, lacks a key, or holds a protected password that cannot
// be read here. The message is Bulgarian, names the file
// and never quotes a value.
class SettingsError : public ibclient::Exception {
public:
    using ibclient::Exception::Exception;
};

// The largest settings file read; anything larger is refused, not cut.
inline constexpr qint64 MaxSettingsFileSize = 64 * 1024;

// The deployment settings that hold the two passwords: the first of the
// candidate files that is there, in INI form, group [Connection]. The file is
// read once, when a value is first asked for (see readSettingsFile).
class DeploymentSettings {
public:
    // The user's file, then the system-wide ones.
    static QStringList defaultFiles();
    // The first candidate with a directory entry of any kind (a dangling link
    // included, so that it is refused instead of silently passed over);
    // empty when there is none.
    static QString chooseFile(const QStringList &candidates);

    explicit DeploymentSettings(QStringList candidates = defaultFiles());

    QString FirstPassword();
    QString FallbackPassword();

private:
    QString value(const QString &key);
    void load();

    QStringList m_candidates;
    QString m_file;
    std::optional<QHash<QString, QString>> m_values;
};

// The [Connection] group of a settings file with its passwords in clear, and how the file kept them.
struct SettingsContents {
    QHash<QString, QString> values;   // the key Protection left out
    SettingsProtection protection = SettingsProtection::ClearText;
};

// Reads the settings file at path, or throws SettingsError:
// - only a regular file is read (links are followed; what they lead to is checked), and
//   where the system has owners and modes, it must belong to the running user with no access
//   for group or others (0600 or stricter), or to root with no access for others and no write
//   for the group (0640 or stricter), so that a deployment can share it with a group; every
//   check is made on the opened file, so nothing can be swapped in between check and read;
// - at most MaxSettingsFileSize bytes, in UTF-8;
// - a file that names a protection (Protection=) has its passwords in that protected form,
//   and they must be readable here.
SettingsContents readSettings(const QString &path);
// The same, values only.
QHash<QString, QString> readSettingsFile(const QString &path);

// Parses the [Connection] group of an INI text. A value is the rest of its
// line, taken as it stands (commas, semicolons, quotes and backslashes
// included) after the spaces around it. A value that begins and ends with a
// double quote is quoted: it keeps its outer spaces, and inside it \" stands
// for a quote and \\ for a backslash; any other backslash or a bare quote
// inside is an error. A key given twice in the group is an error. file names
// the file in the error messages.
QHash<QString, QString> parseConnectionGroup(const QString &text, const QString &file = QString());

// The text to write after "Key=" so that parseConnectionGroup reads value back
// exactly: the value itself when that is unambiguous, else its quoted form.
// Throws SettingsError for a value with a line break, which no line can hold.
QString settingsValueText(const QString &value);

// What a look at the settings would tell, without reading a password out.
struct SettingsCheck {
    QString file;      // the file that would be used; empty when there is none
    bool usable = false; // passes every rule and holds both passwords
    QString verdict;   // Bulgarian: the refusal, or that the file is in order
};
SettingsCheck checkSettings(const QStringList &candidates = DeploymentSettings::defaultFiles());

} // namespace fixup
