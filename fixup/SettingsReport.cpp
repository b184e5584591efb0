#include "fixup/SettingsReport.h"

#include "fixup/DeploymentSettings.h"
#include "fixup/DeploymentSettings_p.h"
#include "fixup/SettingsProtection.h"
#include "fixup/Texts.h"

#include <ibclient/Exception.h>
#include <ibclient/Win1251.h>

#include <algorithm>

namespace fixup {

bool SettingsReport::passed() const
{
    // all_of is true for an empty list, so without the first test a report with no rows would
    // pass.
    return !rows.isEmpty() && std::all_of(rows.begin(), rows.end(), [](const Row &row) { return row.passed; });
}

SettingsReport inspectSettings(const QStringList &candidates)
{
    SettingsReport report;
    report.file = DeploymentSettings::chooseFile(candidates);
    if (report.file.isEmpty()) {
        report.rows.append({false, texts::settingsMissing(candidates)});
        return report;
    }
    SettingsContents contents;
    try {
        contents = readSettings(report.file);
    } catch (const SettingsError &e) {
        // The reader stops at the first rule broken, and its message names that rule.
        report.rows.append({false, e.message()});
        return report;
    }
    report.rows.append({true, settingsfiles::rulesPassedText()});
    if (const std::optional<ProtectionNote> note = protectionNote(contents.protection))
        report.rows.append({true, note->text, note->warning});
    const QHash<QString, QString> &values = contents.values;

    for (const QString &key : {QStringLiteral("FirstPassword"), QStringLiteral("FallbackPassword")}) {
        const auto found = values.constFind(key);
        if (found == values.constEnd()) {
            report.rows.append({false, texts::settingsKeyMissing(report.file, key)});
            continue;
        }
        if (found->isEmpty()) {
            report.rows.append({false, texts::passwordEmpty(key)});
            continue;
        }
        try {
            ibclient::Win1251::encode(*found, key);
            report.rows.append({true, texts::checkPasswordPassed(key)});
        } catch (const ibclient::Exception &) {
            report.rows.append({false, texts::passwordNotWin1251(key)});
        }
    }
    return report;
}

} // namespace fixup
