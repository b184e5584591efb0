#include "HeldTransaction.h"

#include "FirebirdServer.h"
#include "TestDatabase.h"

#include <ibclient/ClientApi.h>
#include <ibclient/Database.h>
#include <ibclient/DatabaseError.h>
#include <ibclient/Win1251.h>

namespace testsupport {

namespace {

const ibclient::ClientApi &api()
{
    return ibclient::ClientApi::library();
}

} // namespace

HeldTransaction::HeldTransaction(const TestDatabase &database, const QStringList &statements)
{
    const QByteArray name = database.connectionString().toLocal8Bit();
    const QByteArray block = ibclient::Database::parameterBlock(FirebirdServer::instance().sysdbaParams());
    ISC_STATUS_ARRAY status;
    api().isc_attach_database(status, short(name.size()), name.constData(), &m_database, short(block.size()),
                              block.constData());
    ibclient::DatabaseError::check(status);
    try {
        // The server's default: snapshot, wait, read-write.
        struct {
            isc_db_handle *database;
            int length;
            const char *block;
        } element{&m_database, 0, nullptr};
        api().isc_start_multiple(status, &m_transaction, 1, &element);
        ibclient::DatabaseError::check(status);
        for (const QString &sql : statements) {
            // The attachment's character set is WIN1251.
            const QByteArray text = ibclient::Win1251::encode(sql, QStringLiteral("statement"));
            api().isc_dsql_execute_immediate(status, &m_database, &m_transaction, 0, text.constData(), SQL_DIALECT_V6,
                                             nullptr);
            ibclient::DatabaseError::check(status);
        }
    } catch (...) {
        rollback();
        api().isc_detach_database(status, &m_database);
        throw;
    }
}

HeldTransaction::~HeldTransaction()
{
    rollback();
    ISC_STATUS_ARRAY status;
    if (m_database)
        api().isc_detach_database(status, &m_database);
}

void HeldTransaction::commit()
{
    if (!m_transaction)
        return;
    ISC_STATUS_ARRAY status;
    api().isc_commit_transaction(status, &m_transaction);
    ibclient::DatabaseError::check(status);
}

void HeldTransaction::rollback()
{
    if (!m_transaction)
        return;
    ISC_STATUS_ARRAY status;
    api().isc_rollback_transaction(status, &m_transaction);
    m_transaction = 0;
}

} // namespace testsupport
