#include "fixup/Repair.h"

#include "fixup/DeploymentSettings.h"
#include "fixup/RepairTexts.h"
#include "fixup/RunUi.h"
#include "fixup/SysdbaAttach.h"
#include "fixup/Texts.h"

#include <ibclient/Database.h>
#include <ibclient/DatabaseError.h>
#include <ibclient/Exception.h>
#include <ibclient/Query.h>
#include <ibclient/Transaction.h>

namespace fixup {

namespace {

using ibclient::Database;
using ibclient::Query;
using ibclient::Transaction;

void exec(Query &query, const QString &sql)
{
    query.setSQL(sql);
    query.ExecSQL();
}

void exec(Query &query, const char16_t *sql)
{
    exec(query, QString::fromUtf16(sql));
}

} // namespace

QStringList domainColumns()
{
    QStringList columns;
    for (const char16_t *column : script::DomainColumns)
        columns << QString::fromUtf16(column);
    return columns;
}

QString dropDomainColumnsSql()
{
    QStringList drops;
    for (const QString &column : domainColumns())
        drops << QStringLiteral("DROP ") + column;
    return QStringLiteral("ALTER TABLE USERS ") + drops.join(QStringLiteral(", "));
}

void runScript(Transaction &transaction, Query &query, const ScriptWaits &waits, bool dropAllowed,
               const std::function<void()> &beforeDrop)
{
    transaction.startWaitingAtMost(waits.lockTimeoutSeconds,
                                   waits.reserveUsers ? QStringList{QStringLiteral("USERS")} : QStringList());
    exec(query, script::RevokeAdmnaccount);
    exec(query, script::RevokeSyscreat);
    transaction.CommitRetaining();
    exec(query, script::GrantAdmnaccount);
    exec(query, script::GrantSyscreat);
    transaction.CommitRetaining();

    query.setSQL(QString::fromUtf16(script::CountMarker));
    query.ParamByName(QString::fromUtf16(script::MarkerParam)).setAsString(QString::fromUtf16(script::Marker));
    query.Open();
    if (query.Fields(0).AsInteger() <= 0 && dropAllowed) {
        if (beforeDrop)
            beforeDrop();
        exec(query, dropDomainColumnsSql());
    }

    if (transaction.Active())
        transaction.Commit();
}

bool isLockWaitInVain(Database &database, const ibclient::Exception &error)
{
    const auto *failed = dynamic_cast<const ibclient::DatabaseError *>(&error);
    if (!failed)
        return false;
    if (failed->hasCode(isc_lock_timeout) || failed->hasCode(isc_lock_conflict))
        return true;
    // A record wait that ran out is told as an update conflict, as one with a committed writer is.
    if (!failed->hasCode(isc_update_conflict) || failed->concurrentTransaction() <= 0)
        return false;
    try {
        Transaction transaction(database);
        transaction.startReadOnly();
        bool running = false;
        {
            Query query(transaction);
            query.setSQL(QStringLiteral("select count(*) from mon$transactions where mon$transaction_id = :id"));
            query.ParamByName(QStringLiteral("id")).setAsString(QString::number(failed->concurrentTransaction()));
            query.Open();
            running = query.Fields(0).AsInteger() > 0;
        }
        transaction.Commit();
        return running;
    } catch (const ibclient::Exception &) {
        return false;
    }
}

void rollBackIfActive(Transaction &transaction)
{
    if (transaction.Active())
        transaction.Rollback();
}

namespace {

void guardedRepair(Database &database, Transaction &transaction, Query &query, const QString &connectionString,
                   DeploymentSettings &settings, RunUi &ui, int lockTimeoutSeconds)
{
    try {
        // The dialog's user learns only that neither password worked.
        if (!attachAsSysdba(database, connectionString, settings.FirstPassword(),
                            [&settings] { return settings.FallbackPassword(); })) {
            ui.showMessage(texts::connectionFailed());
            return;
        }
        // Without a check first, USERS may be missing: reserving it would fail the start, so the
        // dialog run, which keeps no values, does not reserve it.
        runScript(transaction, query, {lockTimeoutSeconds, false});
    } catch (const ibclient::Exception &error) {
        const bool busy = database.Connected() && isLockWaitInVain(database, error);
        ui.showMessage(busy ? texts::databaseBusy(lockTimeoutSeconds) : error.message());
    }
}

} // namespace

void connectAndRepair(const QString &connectionString, DeploymentSettings &settings, RunUi &ui, int lockTimeoutSeconds)
{
    // Released in reverse: the query, the transaction, then the database, which detaches.
    Database database;
    Transaction transaction(database);
    Query query(transaction);
    try {
        guardedRepair(database, transaction, query, connectionString, settings, ui, lockTimeoutSeconds);
    } catch (...) {
        rollBackIfActive(transaction);
        throw;
    }
    rollBackIfActive(transaction);
}

} // namespace fixup
