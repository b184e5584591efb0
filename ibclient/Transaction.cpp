/*
 * Takes one transaction through its life: a method builds a parameter block, start() sends it and
 * puts the returned handle in m_handle, and Commit or Rollback ends it there. After each client
 * call DatabaseError::check reads the status array, and m_handle changes only past that check.
 * Cursors of queries are kept in m_openResults as the statement pointers the queries hand in, so
 * that Commit and Rollback can close them first. In checked builds the transaction also counts
 * itself in its database.
 */
#include "Transaction.h"

#include "ClientApi.h"
#include "Database.h"
#include "DatabaseError.h"
#include "LayerKey_p.h"
#include "ReleaseOrder_p.h"

#include <algorithm>

namespace ibclient {

namespace {

// The layout the client library expects for each database of isc_start_multiple.
struct TransactionElement {
    isc_db_handle *database;
    int parameterLength;
    const char *parameters;
};

} // namespace

Transaction::Transaction(Database &database) : m_database(database)
{
    if (checksReleaseOrder)
        m_database.addTransaction(LayerKey());
}

Transaction::~Transaction()
{
    requireNoneLeft(m_liveQueries, "Transaction", "query", "queries");
    if (checksReleaseOrder)
        m_database.removeTransaction(LayerKey());
    // The handle, ended after this, rolls back.
}

void Transaction::StartTransaction()
{
    start(QByteArray());
}

void Transaction::startReadOnly()
{
    start(readOnlyParameterBlock());
}

QByteArray Transaction::readOnlyParameterBlock()
{
    // An array without a terminator, so sizeof gives exactly the four bytes to send.
    const char block[] = {isc_tpb_version3, isc_tpb_read, isc_tpb_concurrency, isc_tpb_nowait};
    return QByteArray(block, sizeof block);
}

void Transaction::startWaitingAtMost(int lockTimeoutSeconds, const QStringList &protectedTables)
{
    start(waitingParameterBlock(lockTimeoutSeconds, protectedTables));
}

QByteArray Transaction::waitingParameterBlock(int lockTimeoutSeconds, const QStringList &protectedTables)
{
    // The server refuses a timeout outside these bounds when the transaction starts.
    if (lockTimeoutSeconds < 1 || lockTimeoutSeconds > 32767)
        throw Exception(QStringLiteral("Lock timeout must be 1 to 32767 seconds"));
    QByteArray block;
    block += char(isc_tpb_version3);
    block += char(isc_tpb_write);
    block += char(isc_tpb_concurrency);
    block += char(isc_tpb_wait);
    // Four bytes, least significant first, as the client reads numbers.
    block += char(isc_tpb_lock_timeout);
    block += char(4);
    // 300 seconds, 0x12c, gives the bytes 2c 01 00 00, which fill the length of four written
    // above.
    for (int shift = 0; shift < 32; shift += 8)
        block += char((quint32(lockTimeoutSeconds) >> shift) & 0xff);
    for (const QString &table : protectedTables) {
        const QByteArray name = table.toUtf8();
        // The length goes into a single byte, so the limit of 255 counts UTF-8 bytes: 128 Cyrillic
        // letters make 256 and are refused.
        if (name.isEmpty() || name.size() > 255)
            throw Exception(QStringLiteral("Invalid table name to reserve: %1").arg(table));
        block += char(isc_tpb_lock_write);
        block += char(name.size());
        block += name;
        block += char(isc_tpb_protected);
    }
    return block;
}

void Transaction::start(const QByteArray &parameters)
{
    // Starting again would replace the handle of a transaction that is still running.
    if (Active())
        throw Exception(QStringLiteral("Transaction is active"));
    if (!m_database.Connected())
        throw Exception(QStringLiteral("Database not open"));
    // An empty block goes as none at all, which the server reads as its default.
    TransactionElement element{m_database.handle(LayerKey()), int(parameters.size()),
                               parameters.isEmpty() ? nullptr : parameters.constData()};
    ISC_STATUS_ARRAY status;
    // The client library wants a zero handle here and fills it in on success.
    isc_tr_handle handle = 0;
    ClientApi::current().isc_start_multiple(status, &handle, 1, &element);
    DatabaseError::check(status);
    m_handle.adopt(handle);
}

void Transaction::CommitRetaining()
{
    requireActive();
    ISC_STATUS_ARRAY status;
    // Leaves m_openResults and m_handle as they are, unlike Commit.
    ClientApi::current().isc_commit_retaining(status, m_handle.get());
    DatabaseError::check(status);
}

void Transaction::Commit()
{
    requireActive();
    // The cursors go first: if closing one throws, no commit is sent and the transaction is still
    // active.
    closeResults();
    ISC_STATUS_ARRAY status;
    ClientApi::current().isc_commit_transaction(status, m_handle.get());
    DatabaseError::check(status);
    // Reached only when the commit succeeded; after a failure Active() stays true and the caller
    // can still roll back.
    m_handle.forget();
}

void Transaction::Rollback()
{
    requireActive();
    closeResults();
    ISC_STATUS_ARRAY status;
    ClientApi::current().isc_rollback_transaction(status, m_handle.get());
    DatabaseError::check(status);
    m_handle.forget();
}

void Transaction::requireActive() const
{
    if (!Active())
        throw Exception(QStringLiteral("Transaction is not active"));
}

void Transaction::addOpenResult(const LayerKey &, isc_stmt_handle *statement)
{
    // A statement is listed once, however often its query reports it.
    if (!hasOpenResult(LayerKey(), statement))
        m_openResults.push_back(statement);
}

bool Transaction::hasOpenResult(const LayerKey &, const isc_stmt_handle *statement) const
{
    return std::find(m_openResults.begin(), m_openResults.end(), statement) != m_openResults.end();
}

void Transaction::closeResult(const LayerKey &, isc_stmt_handle *statement)
{
    if (hasOpenResult(LayerKey(), statement))
        endResult(statement);
}

void Transaction::forgetResult(const LayerKey &, const isc_stmt_handle *statement)
{
    std::erase(m_openResults, statement);
}

void Transaction::closeResults()
{
    // In the order they were opened; the first that fails stops the rest, which stay open.
    while (!m_openResults.empty())
        endResult(m_openResults.front());
}

void Transaction::endResult(isc_stmt_handle *statement)
{
    // Out of the list before the call, so a cursor whose close fails is not tried again and a
    // later closeResults goes on with the next one.
    std::erase(m_openResults, statement);
    ISC_STATUS_ARRAY status;
    ClientApi::current().isc_dsql_free_statement(status, statement, DSQL_close);
    DatabaseError::check(status);
}

} // namespace ibclient
