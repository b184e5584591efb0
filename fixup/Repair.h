#pragma once

#include <QString>
#include <QStringList>

#include <functional>

namespace ibclient {
class Database;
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

// The script in the running run's transaction: revokes, first commit point, grants, second
// commit point, the marker count, and the column drop when the count is 0 and dropAllowed;
// then the commit. beforeDrop, when given, runs just before the drop in the same transaction;
// what it throws stops the script there, as a statement's error would. Throws the first error,
// leaving the transaction for the caller to roll back.
void runScript(ibclient::Transaction &transaction, ibclient::Query &query, bool dropAllowed = true,
               const std::function<void()> &beforeDrop = {});

// Rolls back to the last commit point when the transaction is running, letting the rollback's
// error through. Released active, a transaction would roll back by itself and swallow that error.
void rollBackIfActive(ibclient::Transaction &transaction);

// Attaches to connectionString as sysdba with the first and then the fallback
// password, runs the repair script in one transaction, shows what went wrong,
// and releases everything on every path. Errors of the database components'
// creation and of the clean-up pass to the caller.
void connectAndRepair(const QString &connectionString, DeploymentSettings &settings, RunUi &ui);

} // namespace fixup
