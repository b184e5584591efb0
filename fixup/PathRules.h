#pragma once

#include <QString>

// Where paths on this machine differ between Unix and Windows. The connection strings and their
// comparison are the same everywhere (TargetList); this is only what a path of this machine is.
namespace fixup::pathrules {

// A target in a form only this machine's paths have, which the connection-string forms would
// misread: on Windows a drive letter ("C:\db", "C:/db", "C:db", never a host named "C") and a
// share ("\\server\share\db", never named pipes to "server"). Nothing on Unix.
bool isPathOfThisMachine(const QString &target);

// path made absolute against currentFolder, as this system's file dialog would. On Windows a
// path from the root ("\db\sys") takes the drive of currentFolder, and one relative to a drive
// ("D:db\sys") that drive's current folder.
QString absolutePath(const QString &path, const QString &currentFolder);

} // namespace fixup::pathrules
