#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace fixup {

// A target is a connection string, "host/port:path" or "host:path", taken as it
// stands, or a path, which becomes the string the dialog would offer for it:
// "127.0.0.1/3050:" and the absolute path, ".gdb" added to a name without one.
bool isConnectionString(const QString &target);
QString connectionStringForTarget(const QString &target, const QString &currentFolder);

// The targets of a list: one a line, surrounding spaces dropped, blank lines and
// lines starting with # skipped.
QStringList targetsFromText(const QString &text);

// The text of a list file, "-" for standard input; nothing when it cannot be read.
std::optional<QString> readTargetList(const QString &file);

} // namespace fixup
