#pragma once

#include <QString>
#include <QStringList>

#include <functional>

namespace ibclient {
class Database;
class Exception;
class Query;
class Transaction;
} // namespace ibclient

namespace fixup {

class DeploymentSettings;
class RunUi;

// The repair script, each statement exactly as the server receives it.
namespace script {
inline const char16_t RevokeAdmnaccount[] = u"revoke all on SELFUPDATES from admnaccount";
inline const char16_t RevokeSyscreat[] = u"revoke all on SELFUPDATES from syscreat";
inline const char16_t GrantAdmnaccount[] = u"grant all on SELFUPDATES to admnaccount with grant option;";
inline const char16_t GrantSyscreat[] = u"grant all on SELFUPDATES to syscreat with grant option;";
inline const char16_t CountMarker[] = u"select count(*) from SELFUPDATES where (su_blob containing :su_blob)";
inline const char16_t MarkerParam[] = u"su_blob";
// The columns of a login through the domain in USERS, in the order the drop names them.
inline const char16_t *const DomainColumns[] = {u"USER_DOMAINNAME", u"USER_DOMAINUSER", u"USER_DOMAINSID"};
// The marker: while a record of SELFUPDATES mentions the first column, all three stay.
inline const char16_t *const Marker = DomainColumns[0];
} // namespace script

// The three column names, in the drop's order.
QStringList domainColumns();
// "ALTER TABLE USERS DROP USER_DOMAINNAME, DROP USER_DOMAINUSER, DROP USER_DOMAINSID"
QString dropDomainColumnsSql();

// How long the dialog run's transaction waits for a lock another transaction holds: a person
// waits for an answer, and a database busy for longer is better tried again later.
inline constexpr int DialogLockTimeout = 30;

// How the script's transaction meets other transactions. It waits for a lock they hold at most
// lockTimeoutSeconds. With reserveUsers, USERS is reserved for protected write from the start
// to the end: the start waits (within the same bound) for every transaction that has written
// USERS to end, and none can write it until the script ends, so the rows beforeDrop reads are
// the rows the drop takes. The start fails when there is no USERS.
struct ScriptWaits {
    int lockTimeoutSeconds = DialogLockTimeout;
    bool reserveUsers = false;
};

// The script in the running run's transaction: revokes, first commit point, grants, second
// commit point, the marker count, and the column drop when the count is 0 and dropAllowed;
// then the commit. beforeDrop, when given, runs just before the drop in the same transaction;
// what it throws stops the script there, as a statement's error would. Throws the first error,
// leaving the transaction for the caller to roll back.
void runScript(ibclient::Transaction &transaction, ibclient::Query &query, const ScriptWaits &waits,
               bool dropAllowed = true, const std::function<void()> &beforeDrop = {});

// Whether error came of a lock another transaction held for longer than the script waits: a table
// lock not granted in time (isc_lock_timeout, or isc_lock_conflict), or a record whose writer
// still runs (an update conflict whose other transaction the server still lists as active, which
// it asks in a transaction of its own on database). A conflict with a transaction that has ended
// is not: trying again may help.
bool isLockWaitInVain(ibclient::Database &database, const ibclient::Exception &error);

// Rolls back to the last commit point when the transaction is running, letting the rollback's
// error through. Released active, a transaction would roll back by itself and swallow that error.
void rollBackIfActive(ibclient::Transaction &transaction);

// Attaches to connectionString as sysdba with the first and then the fallback
// password, runs the repair script in one transaction that waits at most lockTimeoutSeconds for
// another's lock, shows what went wrong (a lock waited for in vain in words of its own), and
// releases everything on every path. Errors of the database components' creation and of the
// clean-up pass to the caller.
void connectAndRepair(const QString &connectionString, DeploymentSettings &settings, RunUi &ui,
                      int lockTimeoutSeconds = DialogLockTimeout);

} // namespace fixup
