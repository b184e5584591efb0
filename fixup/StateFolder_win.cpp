#include "fixup/StateFolder.h"

#include <QDir>

#include <shlobj.h>
#include <windows.h>

namespace fixup {

namespace {

// The user's local application data, not the roaming one: kept values belong to this machine.
QString localAppData()
{
    // The variable first, as the user sees it and as a deployment or a test may set it; Windows
    // sets it to the known folder itself.
    const QString variable = qEnvironmentVariable("LOCALAPPDATA");
    if (!variable.isEmpty() && QDir::isAbsolutePath(variable))
        return QDir::fromNativeSeparators(variable);
    PWSTR known = nullptr;
    QString folder;
    if (SUCCEEDED(::SHGetKnownFolderPath(FOLDERID_LocalAppData, KF_FLAG_DEFAULT, nullptr, &known)))
        folder = QDir::fromNativeSeparators(QString::fromWCharArray(known));
    ::CoTaskMemFree(known);
    return folder;
}

} // namespace

QString stateFolder()
{
    const QString base = localAppData();
    return base.isEmpty() ? QString() : QDir(base).filePath(QStringLiteral("fixup"));
}

} // namespace fixup
