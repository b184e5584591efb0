#pragma once

#include <ibclient/Exception.h>

#include <QHash>
#include <QString>
#include <QStringList>

#include <optional>

namespace fixup {

// A settings file that is missing, unreadable, open to others or lacks a key.
class SettingsError : public ibclient::Exception {
public:
    using ibclient::Exception::Exception;
};

// The deployment settings that hold the two passwords: the first of the
// candidate files that exists, in INI form, group [Connection]. The file is
// read once, when a value is first asked for; a file that others may read or
// write is refused, since it holds secrets.
class DeploymentSettings {
public:
    // The user's file, then the system-wide ones.
    static QStringList defaultFiles();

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

// Parses the [Connection] group of an INI text. A value is the rest of its
// line, taken as it stands (commas, semicolons and quotes included) after the
// spaces around it; in double quotes it keeps its outer spaces, with \" for a
// quote and a doubled backslash for one.
QHash<QString, QString> parseConnectionGroup(const QString &text);

} // namespace fixup
