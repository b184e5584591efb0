#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace fixup {

// A target is a connection string, "host/port:path" or "host:path", taken as it stands
// but for its path, which is cleaned of ".", ".." and doubled slashes; or a path, which
// becomes the string the dialog would offer for it: "127.0.0.1/3050:" and the clean absolute
// path, ".gdb" added to a name without one.
bool isConnectionString(const QString &target);
QString connectionStringForTarget(const QString &target, const QString &currentFolder);

// What two connection strings share when they name the same database: the host as written,
// in any letter case (no name is looked up), the port, 3050 when none is given (its service
// name gds_db too), and the clean path. A path relative to the server stays relative: the
// server reads it, maybe as an alias.
QString sameDatabaseKey(const QString &connectionString);
// The host and port alone, as in sameDatabaseKey: the server that checks the login.
QString serverKey(const QString &connectionString);

// The targets as connection strings, each database once, where it was first named.
QStringList distinctTargets(const QStringList &targets, const QString &currentFolder);

// The targets of a list: one a line, surrounding spaces dropped, blank lines and
// lines starting with # skipped.
QStringList targetsFromText(const QString &text);

// The text of a list file, "-" for standard input; nothing when it cannot be read.
std::optional<QString> readTargetList(const QString &file);

} // namespace fixup
