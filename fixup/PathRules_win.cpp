#include "fixup/PathRules.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace fixup::pathrules {

namespace {

bool isSeparator(QChar c)
{
    return c == QLatin1Char('\\') || c == QLatin1Char('/');
}

bool hasDrive(const QString &path)
{
    return path.size() >= 2 && path[1] == QLatin1Char(':') && path[0].isLetter() && path[0].unicode() < 0x80;
}

} // namespace

bool isPathOfThisMachine(const QString &target)
{
    if (hasDrive(target))
        return true;
    // A share needs a folder and a name in it; "\\host\C:\db" and "\\host@port\..." are named
    // pipes, and "\\host\alias" can be nothing else.
    static const QRegularExpression share(QStringLiteral(R"(^[\\/]{2}[^\\/@:]+[\\/][^\\/:]+[\\/].)"),
                                          QRegularExpression::DotMatchesEverythingOption);
    return share.match(target).hasMatch();
}

QString absolutePath(const QString &path, const QString &currentFolder)
{
    // Qt puts a path from the root on the folder's drive (or share) itself.
    const QString folder = QDir::fromNativeSeparators(currentFolder);
    const bool driveRelative = hasDrive(path) && !(path.size() > 2 && isSeparator(path[2]));
    if (driveRelative) {
        if (hasDrive(folder) && folder.left(1).compare(path.left(1), Qt::CaseInsensitive) == 0)
            return QDir(folder).absoluteFilePath(path.mid(2));
        // Another drive: Windows keeps a current folder for each, which Qt asks it for.
        return QFileInfo(path).absoluteFilePath();
    }
    return QDir(folder).absoluteFilePath(path);
}

} // namespace fixup::pathrules
