#include "fixup/Repair.h"

#include "fixup/DeploymentSettings.h"
#include "fixup/RunUi.h"
#include "fixup/Texts.h"

#include <ibclient/Database.h>
#include <ibclient/Exception.h>
#include <ibclient/Query.h>
#include <ibclient/Transaction.h>

namespace fixup {

namespace {

using ibclient::Database;
using ibclient::Query;
using ibclient::Transaction;

} // namespace

QString attempt(Database &database, const QString &connectionString, const QString &password)
{
    database.setConnected(false);
    database.setLoginPrompt(false);
    database.Params().clear();
    database.setDatabaseName(connectionString);
    database.Params() << QStringLiteral("USER_NAME=sysdba");
    database.Params() << QStringLiteral("PASSWORD=") + password;
    database.Params() << QStringLiteral("lc_ctype=WIN1251");
    try {
        database.setConnected(true);
    } catch (const ibclient::Exception &error) {
        return error.message();
    } catch (...) {
    }
    return QString();
}

static void exec(Query &query, const char16_t *sql)
{
    query.setSQL(QString::fromUtf16(sql));
    query.ExecSQL();
}

void runScript(Transaction &transaction, Query &query, bool dropAllowed)
{
    transaction.StartTransaction();
    exec(query, script::RevokeAdmnaccount);
    exec(query, script::RevokeSyscreat);
    transaction.CommitRetaining();
    exec(query, script::GrantAdmnaccount);
    exec(query, script::GrantSyscreat);
    transaction.CommitRetaining();

    query.setSQL(QString::fromUtf16(script::CountMarker));
    query.ParamByName(QString::fromUtf16(script::MarkerParam)).setAsString(QString::fromUtf16(script::Marker));
    query.Open();
    if (query.Fields(0).AsInteger() <= 0 && dropAllowed)
        exec(query, script::DropDomainColumns);

    if (transaction.Active())
        transaction.Commit();
}

namespace {

void guardedRepair(Database &database, Transaction &transaction, Query &query, const QString &connectionString,
                   DeploymentSettings &settings, RunUi &ui)
{
    try {
        attempt(database, connectionString, settings.FirstPassword());
        if (!database.Connected())
            attempt(database, connectionString, settings.FallbackPassword());
        if (!database.Connected()) {
            ui.showMessage(texts::connectionFailed());
            return;
        }
        runScript(transaction, query);
    } catch (const ibclient::Exception &error) {
        ui.showMessage(error.message());
    }
}

// Released active, a transaction would roll back and swallow an error; here the rollback's
// error must reach the caller.
void rollBackIfActive(Transaction &transaction)
{
    if (transaction.Active())
        transaction.Rollback();
}

} // namespace

void connectAndRepair(const QString &connectionString, DeploymentSettings &settings, RunUi &ui)
{
    // Released in reverse: the query, the transaction, then the database, which detaches.
    Database database;
    Transaction transaction(database);
    Query query(transaction);
    try {
        guardedRepair(database, transaction, query, connectionString, settings, ui);
    } catch (...) {
        rollBackIfActive(transaction);
        throw;
    }
    rollBackIfActive(transaction);
}

} // namespace fixup
