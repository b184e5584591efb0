#pragma once

#include "fixup/DeploymentSettings.h"
#include "fixup/TargetList.h"

#include <QString>

#include <optional>

namespace fixup {

class RunUi;

// "127.0.0.1/3050:" and the path of the database file, as the user left it.
extern QString ConnectionString;

inline constexpr char16_t ServerPrefix[] = u"127.0.0.1/3050:";

// The program's one run: choose the file, confirm the connection string,
// repair. Errors outside the guarded repair pass to the caller.
class FixupRun {
public:
    explicit FixupRun(RunUi &ui, QStringList settingsFiles = DeploymentSettings::defaultFiles());

    // The file is already known (named on the command line): no file dialog.
    void setDatabaseFile(const QString &path) { m_databaseFile = path; }

    void run();

private:
    RunUi &m_ui;
    QStringList m_settingsFiles;
    std::optional<QString> m_databaseFile;
};

} // namespace fixup
