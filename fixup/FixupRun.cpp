/*
 * Gets a database path, builds the connection string from it, lets the user change that, and hands
 * it with the settings to connectAndRepair.
 */
#include "fixup/FixupRun.h"

#include "fixup/Repair.h"
#include "fixup/RunUi.h"
#include "fixup/Texts.h"

#include <QDir>
#include <QFileInfo>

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
    // Set before the edit, which changes it in place; after a cancel the string stays set, but
    // nothing connects.
    ConnectionString = QString::fromUtf16(ServerPrefix) + *file;
    if (!m_ui.editConnectionString(ConnectionString))
        return;
    DeploymentSettings settings(m_settingsFiles);
    connectAndRepair(ConnectionString, settings, m_ui);
}

QString databaseFileFromArgument(const QString &argument, const QString &currentFolder)
{
    // The file dialog's own rule: the suffix goes on a name without any dot.
    QString path = QDir(currentFolder).absoluteFilePath(QDir::fromNativeSeparators(argument));
    // Only the last part of the path counts: /srv/v1.2/base still gets the suffix, base.old does
    // not.
    if (!QFileInfo(path).fileName().contains(QLatin1Char('.')))
        path += QLatin1Char('.') + texts::openDialogDefaultSuffix();
    return QDir::toNativeSeparators(path);
}

} // namespace fixup
