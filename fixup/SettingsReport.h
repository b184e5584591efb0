#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace fixup {

// What --check-settings says: the file the program would use and one row per
// rule, never a password.
struct SettingsReport {
    struct Row {
        bool passed = false;
        QString text;       // Bulgarian
        bool warning = false; // passed, but asks for attention (a password in clear text on Windows)
    };
    QString file;           // empty when there is none
    QList<Row> rows;

    bool passed() const;
};

// Reads the settings with the program's own reader: the file's rules (type,
// owner, mode, size, form), how the passwords are kept where the system has a
// choice (DPAPI for this user, for this machine, or clear text), then for each
// password whether it is there, not empty, and something WIN1251 can carry.
SettingsReport inspectSettings(const QStringList &candidates);

} // namespace fixup
