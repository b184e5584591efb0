#include "fixup/StateFolder.h"

#include <QDir>

namespace fixup {

QString stateFolder()
{
    // As the XDG base directory rules ask: a relative XDG_STATE_HOME is ignored.
    const QString state = qEnvironmentVariable("XDG_STATE_HOME");
    if (!state.isEmpty() && QDir::isAbsolutePath(state))
        return QDir(state).filePath(QStringLiteral("fixup"));
    const QString home = qEnvironmentVariable("HOME");
    if (home.isEmpty())
        return QString();
    return QDir(home).filePath(QStringLiteral(".local/state/fixup"));
}

} // namespace fixup
