#pragma once

#include <QString>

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
inline const char16_t DropDomainColumns[] =
    u"ALTER TABLE USERS DROP USER_DOMAINNAME, DROP USER_DOMAINUSER, DROP USER_DOMAINSID";
inline const char16_t MarkerParam[] = u"su_blob";
inline const char16_t Marker[] = u"USER_DOMAINNAME";
} // namespace script

// One attempt to attach as the run makes it: sysdba, the password, WIN1251. No error of the
// attempt escapes; Connected() tells the outcome, and the text returned says why it failed
// (empty when it attached). The dialog run drops that text: its user only learns that neither
// password worked.
QString attempt(ibclient::Database &database, const QString &connectionString, const QString &password);

// The script in the running run's transaction: revokes, first commit point, grants, second
// commit point, the marker count, and the column drop when the count is 0 and dropAllowed;
// then the commit. Throws the first error, leaving the transaction for the caller to roll back.
void runScript(ibclient::Transaction &transaction, ibclient::Query &query, bool dropAllowed = true);

// Attaches to connectionString as sysdba with the first and then the fallback
// password, runs the repair script in one transaction, shows what went wrong,
// and releases everything on every path. Errors of the database components'
// creation and of the clean-up pass to the caller.
void connectAndRepair(const QString &connectionString, DeploymentSettings &settings, RunUi &ui);

} // namespace fixup
