#include "fixup/Repair.h"

#include "fixup/DeploymentSettings.h"
#include "fixup/RunUi.h"
#include "fixup/Texts.h"

#include <ibclient/Database.h>
#include <ibclient/Query.h>
#include <ibclient/Transaction.h>

#include <memory>

namespace fixup {

namespace {

using ibclient::Database;
using ibclient::Query;
using ibclient::Transaction;

// Released in the order transaction, query, database. Should the rollback
// fail, its error passes on and the members still release what they hold.
struct Components {
    std::unique_ptr<Database> database;
    std::unique_ptr<Transaction> transaction;
    std::unique_ptr<Query> query;

    void release()
    {
        if (transaction) {
            if (transaction->Active())
                transaction->Rollback();
            transaction.reset();
        }
        query.reset();
        database.reset();
    }
};

} // namespace

// Every error of the attachment itself is dropped: the user only learns that
// neither password worked.
void attempt(Database &database, const QString &connectionString, const QString &password)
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
    } catch (...) {
    }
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

void guardedRepair(Components &c, const QString &connectionString, DeploymentSettings &settings, RunUi &ui)
{
    try {
        attempt(*c.database, connectionString, settings.FirstPassword());
        if (!c.database->Connected())
            attempt(*c.database, connectionString, settings.FallbackPassword());
        if (!c.database->Connected()) {
            ui.showMessage(texts::connectionFailed());
            return;
        }
        c.transaction->setDefaultDatabase(c.database.get());
        c.database->setDefaultTransaction(c.transaction.get());
        c.query->setTransaction(c.transaction.get());
        runScript(*c.transaction, *c.query);
    } catch (const ibclient::Exception &error) {
        ui.showMessage(error.message());
    }
}

} // namespace

void connectAndRepair(const QString &connectionString, DeploymentSettings &settings, RunUi &ui)
{
    Components c;
    try {
        c.database = std::make_unique<Database>();
        c.transaction = std::make_unique<Transaction>();
        c.query = std::make_unique<Query>();
        guardedRepair(c, connectionString, settings, ui);
    } catch (...) {
        c.release();
        throw;
    }
    c.release();
}

} // namespace fixup
