#include "Transaction.h"

#include "ClientApi.h"
#include "Database.h"
#include "DatabaseError.h"
#include "Query.h"

namespace ibclient {

namespace {

// The layout the client library expects for each database of isc_start_multiple.
struct TransactionElement {
    isc_db_handle *database;
    int parameterLength;
    const char *parameters;
};

} // namespace

Transaction::~Transaction()
{
    if (m_handle) {
        ISC_STATUS_ARRAY status;
        ClientApi::current().isc_rollback_transaction(status, &m_handle);
    }
    for (Query *query : std::as_const(m_queries))
        query->transactionGone();
    if (m_database) {
        m_database->m_transactions.removeOne(this);
        if (m_database->m_defaultTransaction == this)
            m_database->m_defaultTransaction = nullptr;
    }
}

void Transaction::setDefaultDatabase(Database *database)
{
    if (database == m_database)
        return;
    if (Active())
        throw Exception(QStringLiteral("Cannot change the database of an active transaction"));
    if (m_database)
        m_database->m_transactions.removeOne(this);
    m_database = database;
    if (m_database)
        m_database->m_transactions.append(this);
}

void Transaction::StartTransaction()
{
    if (Active())
        throw Exception(QStringLiteral("Transaction is active"));
    if (!m_database)
        throw Exception(QStringLiteral("Transaction has no database"));
    if (!m_database->Connected())
        throw Exception(QStringLiteral("Database not open"));
    TransactionElement element{m_database->handle(), 0, nullptr};
    ISC_STATUS_ARRAY status;
    isc_tr_handle handle = 0;
    ClientApi::current().isc_start_multiple(status, &handle, 1, &element);
    DatabaseError::check(status);
    m_handle = handle;
}

void Transaction::CommitRetaining()
{
    requireActive();
    ISC_STATUS_ARRAY status;
    ClientApi::current().isc_commit_retaining(status, &m_handle);
    DatabaseError::check(status);
}

void Transaction::Commit()
{
    requireActive();
    closeResults();
    ISC_STATUS_ARRAY status;
    ClientApi::current().isc_commit_transaction(status, &m_handle);
    DatabaseError::check(status);
    m_handle = 0;
}

void Transaction::Rollback()
{
    requireActive();
    closeResults();
    ISC_STATUS_ARRAY status;
    ClientApi::current().isc_rollback_transaction(status, &m_handle);
    DatabaseError::check(status);
    m_handle = 0;
}

void Transaction::requireActive() const
{
    if (!Active())
        throw Exception(QStringLiteral("Transaction is not active"));
}

void Transaction::closeResults()
{
    for (Query *query : std::as_const(m_queries))
        query->Close();
}

void Transaction::databaseGone()
{
    if (m_handle) {
        ISC_STATUS_ARRAY status;
        ClientApi::current().isc_rollback_transaction(status, &m_handle);
        m_handle = 0;
    }
    m_database = nullptr;
}

} // namespace ibclient
