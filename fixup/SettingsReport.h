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
    };
    QString file;           // empty when there is none
    QList<Row> rows;

    bool passed() const;
};

// Reads the settings with the program's own reader: the file's rules (type,
// owner, mode, size, form), then for each password whether it is there, not
// empty, and something WIN1251 can carry.
SettingsReport inspectSettings(const QStringList &candidates);

} // namespace fixup
