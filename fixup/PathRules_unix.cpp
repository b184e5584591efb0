#include "fixup/PathRules.h"

#include <QDir>

namespace fixup::pathrules {

bool isPathOfThisMachine(const QString &)
{
    return false;
}

QString absolutePath(const QString &path, const QString &currentFolder)
{
    return QDir(currentFolder).absoluteFilePath(path);
}

} // namespace fixup::pathrules
