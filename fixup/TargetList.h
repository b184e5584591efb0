#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace fixup {

// A target is a connection string in one of the client's forms, passed on exactly as written:
// "host:path", "host/port:path" (a service name for the port too, an IPv6 address in brackets),
// "inet://host:port/path" and its inet4 and inet6 kin, "xnet://path", "wnet://host:port/path"
// and "\\host@port\path". Anything else is a path on this machine, which becomes the string the
// dialog would offer for it: "127.0.0.1/3050:" and the absolute path, ".gdb" added to a name
// without one. So is, on Windows, what only a path there looks like (pathrules): "C:\db\sys"
// names no host "C", "\\server\share\sys" no named pipes. Neither is cleaned: the server reads
// ".." through its links, letters cannot.
bool isConnectionString(const QString &target);
// What the dialog offers for a chosen file: "127.0.0.1/3050:" and the path in this system's own
// separators (127.0.0.1/3050:C:\Data\sys.gdb on Windows, whose file dialog gives "/").
QString connectionStringForFile(const QString &file);
QString connectionStringForTarget(const QString &target, const QString &currentFolder);

// What two connection strings share when they name the same database, in whatever form: the way
// there (TCP with any address, only IPv4 or only IPv6, named pipes, shared memory), the host
// without brackets in any letter case (no name is looked up; none in the URL form means
// "localhost"), the port, 3050 when none is given (its service name gds_db too), and the path
// without "." and doubled slashes inside it. ".." stays: only the file system knows where it
// leads. A path relative to the server stays relative: the server reads it, maybe as an alias.
// A path with a drive letter or a share is a Windows server's, from whatever system: "\" and "/"
// are one there, and letter case does not count (each letter against its capital).
QString sameDatabaseKey(const QString &connectionString);
// The way there, host and port alone, as in sameDatabaseKey: the server that checks the login.
QString serverKey(const QString &connectionString);

// Throws ibclient::CharsetError, in the run's words, when the client library could not read
// connectionString in the process's character set (ibclient::SystemCharset): sent with a
// substitute character, it would name another file.
void requireClientCanRead(const QString &connectionString);

// The targets as connection strings, each database once, where it was first named. A path on
// this machine that exists counts as the file it is (links and ".." followed), one that does
// not as it is written.
QStringList distinctTargets(const QStringList &targets, const QString &currentFolder);

// A path named on the command line, made what the file dialog returns for the same name typed
// into it: absolute against the current folder (see pathrules::absolutePath), ".gdb" added when
// the file name has no extension, in this system's own separators.
QString databaseFileFromArgument(const QString &argument, const QString &currentFolder);

// The targets of a list: one a line, surrounding spaces dropped, blank lines and lines starting
// with # skipped. A target line holding a NUL would name another file than it shows (the client
// reads a name up to it): then nothing, and *refusedLine is that line's number from 1
// (0 otherwise).
std::optional<QStringList> targetsFromText(const QString &text, int *refusedLine = nullptr);

// The text of a list file, "-" for standard input; nothing when it cannot be read.
std::optional<QString> readTargetList(const QString &file);

} // namespace fixup
