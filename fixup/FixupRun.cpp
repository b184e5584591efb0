#include "fixup/FixupRun.h"

#include "fixup/Repair.h"
#include "fixup/RunUi.h"
#include "fixup/Texts.h"

#include <QDir>

namespace fixup {

QString ConnectionString;

FixupRun::FixupRun(RunUi &ui, QStringList settingsFiles)
    : m_ui(ui), m_settingsFiles(std::move(settingsFiles))
{
}

QString connectionStringForFile(const QString &file)
{
    // Qt's dialogs give "/" on every system; the server and the user read the system's own.
    return QString::fromUtf16(ServerPrefix) + QDir::toNativeSeparators(file);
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
