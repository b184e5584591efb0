/*
 * Attaches to a database, renews a set of grants and, when no record holds the marker, drops three
 * columns. connectAndRepair owns the connection, the transaction and the query; guardedRepair
 * attaches, calls runScript and shows database errors to the user. runScript leaves the
 * transaction running when a statement fails, so connectAndRepair does the rollback, on its normal
 * path and on its error path.
 */
#include "fixup/Repair.h"

#include "fixup/DeploymentSettings.h"
#include "fixup/RunUi.h"
#include "fixup/SysdbaAttach.h"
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

void runScript(Transaction &transaction, Query &query, bool dropAllowed, const std::function<void()> &beforeDrop)
{
    transaction.StartTransaction();
    exec(query, script::RevokeAdmnaccount);
    exec(query, script::RevokeSyscreat);
    // The transaction goes on after this, but the revokes are now permanent: a later failure rolls
    // back only to this point.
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

void rollBackIfActive(Transaction &transaction)
{
    if (transaction.Active())
        transaction.Rollback();
}

namespace {

void guardedRepair(Database &database, Transaction &transaction, Query &query, const QString &connectionString,
                   DeploymentSettings &settings, RunUi &ui)
{
    // SettingsError is an ibclient::Exception, so a refused settings file also ends as a message.
    // The fallback password is passed as a function and is looked up only if attachAsSysdba calls
    // it.
    try {
        // The dialog's user learns only that neither password worked.
        if (!attachAsSysdba(database, connectionString, settings.FirstPassword(),
                            [&settings] { return settings.FallbackPassword(); })) {
            ui.showMessage(texts::connectionFailed());
            return;
        }
        runScript(transaction, query);
    } catch (const ibclient::Exception &error) {
        ui.showMessage(error.message());
    }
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
        // If this rollback throws, its error goes to the caller in place of the first one.
        rollBackIfActive(transaction);
        throw;
    }
    // Still active here when guardedRepair has shown an error from the script; after a full commit
    // or a failed attach there is nothing to roll back. It stands outside the guarded part, so its
    // own error reaches the caller.
    rollBackIfActive(transaction);
}

} // namespace fixup
