#pragma once

#include <QString>

#include <functional>

namespace ibclient {
class Database;
} // namespace ibclient

namespace fixup {

class ServerLogins;

// The two passwords of the deployment settings, in the order they are tried.
struct Passwords {
    QString first;
    QString fallback;
};

// Attaches database to connectionString as sysdba, in WIN1251, with the first password and,
// only when that fails, with the fallback password, which is asked for only then: the dialog
// run reads its settings no earlier than it needs them. No error of either attempt escapes;
// one of fallbackPassword() does, and so does the CharsetError of a connection string the client
// could not read (requireClientCanRead), before any attempt. Returns whether the database is attached; the dialog's user
// learns only that, never why.
bool attachAsSysdba(ibclient::Database &database, const QString &connectionString, const QString &firstPassword,
                    const std::function<QString()> &fallbackPassword);

// How --check and --repair attach.
struct BatchLogin {
    Passwords passwords;
    // Bounds each attempt's wait for a server that took the connection; 0 leaves the client's own.
    int timeoutSeconds = 0;
    // Shared by the run's targets: which password each server takes and which did not answer.
    // None: the usual order always, and each target tries for itself.
    ServerLogins *servers = nullptr;
};

// Attaches as attachAsSysdba does, each attempt bounded by login.timeoutSeconds, trying first
// the password the server is known to take (see ServerLogins); never more than the two
// attempts, and only one when the first timed out: the other password cannot make a server
// answer. A server that did not answer in time for an earlier target is not tried again. Throws
// NotYet while another target is finding out what the server takes. When it fails, *reason says
// why in the words the run's lines use: of the two attempts, a failure that is not a rejected
// login (no such file, the network, a timeout) is the one named; when the server rejected both
// passwords, that is said. A connection string the client could not read throws CharsetError
// before any attempt.
bool attachForBatch(ibclient::Database &database, const QString &connectionString, const BatchLogin &login,
                    QString *reason);

} // namespace fixup
