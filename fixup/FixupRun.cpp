#include "fixup/FixupRun.h"

#include "fixup/Repair.h"
#include "fixup/RunUi.h"
#include "fixup/Texts.h"

namespace fixup {

QString ConnectionString;

FixupRun::FixupRun(RunUi &ui, QStringList settingsFiles)
    : m_ui(ui), m_settingsFiles(std::move(settingsFiles))
{
}

void FixupRun::run()
{
    const std::optional<QString> file = m_databaseFile ? m_databaseFile : m_ui.chooseDatabaseFile();
    if (!file)
        return;
    ConnectionString = connectionStringForFile(*file);
    if (!m_ui.editConnectionString(ConnectionString))
        return;
    DeploymentSettings settings(m_settingsFiles);
    connectAndRepair(ConnectionString, settings, m_ui);
}

} // namespace fixup
