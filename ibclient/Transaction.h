// A transaction on one database, the second of the layer's three components (Database,
// Transaction, Query).
//
// Names: capitalised members keep the names the repair's statements were written against
// (DefaultDatabase, StartTransaction, CommitRetaining, Commit, Rollback, Active); the rest are
// this layer's own, in Qt's style: a noun reads (readOnlyParameterBlock, handle), a verb acts
// (startReadOnly, addOpenResult, closeResult).
#pragma once

#include "ClientHandle.h"

#include <QByteArray>
#include <QStringList>

#include <vector>

namespace ibclient {

class Database;
class LayerKey;

// A transaction on the database it was made on. Queries are made on a transaction
// (Query(Transaction &)) and must be released before it; it must be released before its database.
// Both orders are checked as Database says. Not copied nor moved: its queries and its database's
// count refer to this one object. Threads: see Database.
class Transaction {
public:
    explicit Transaction(Database &database);
    // Rolls back when still active (errors ignored): an unfinished unit of work is never
    // committed behind the caller's back. Never throws. With assertions on, aborts when a query
    // made on it is still alive.
    ~Transaction();

    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;

    Database &DefaultDatabase() const { return m_database; }

    // Starts with an empty parameter block: the server's default (snapshot, wait, read-write).
    void StartTransaction();
    // Starts a read-only snapshot: every statement sees the database as it stood when the
    // transaction started, so several reads agree with each other, and nothing can be written.
    // No wait: a read that meets another transaction's lock fails at once instead of queueing.
    void startReadOnly();
    // The parameter block startReadOnly sends.
    static QByteArray readOnlyParameterBlock();
    // Starts a read-write snapshot that waits for a lock another transaction holds at most
    // lockTimeoutSeconds (1 to 32767; the server counts whole seconds, so the wait ends up to
    // about a second either side) and then fails: a table lock with isc_lock_timeout, a record
    // with isc_update_conflict while that transaction still runs (see
    // DatabaseError::concurrentTransaction). Each of protectedTables (names as the system tables
    // hold them) is reserved for protected write at the start, for as long as the transaction
    // runs, across CommitRetaining: others may read it, none may write it. The start itself waits,
    // within the same bound, for every transaction that has written one of them to end; a table
    // that does not exist makes the start fail.
    void startWaitingAtMost(int lockTimeoutSeconds, const QStringList &protectedTables = {});
    // The parameter block startWaitingAtMost sends.
    static QByteArray waitingParameterBlock(int lockTimeoutSeconds, const QStringList &protectedTables = {});

    // Makes the work so far permanent and keeps the same transaction (and handle) running;
    // open results stay open.
    void CommitRetaining();
    // Both close the open results of this transaction's queries first.
    void Commit();
    void Rollback();

    bool Active() const { return m_handle.isSet(); }

    // For the layer's own classes.
    isc_tr_handle *handle(const LayerKey &) { return m_handle.get(); }
    // The cursors open on this transaction, which it closes before it commits or rolls back.
    // A query adds its statement once a select has run; it closes or forgets it itself when it
    // closes, drops or loses the statement.
    void addOpenResult(const LayerKey &, isc_stmt_handle *statement);
    bool hasOpenResult(const LayerKey &, const isc_stmt_handle *statement) const;
    // Closes the cursor (a client call; throws on error, leaving it no longer counted as open).
    // Nothing when it is not open.
    void closeResult(const LayerKey &, isc_stmt_handle *statement);
    // No longer counted as open, without a call: dropping the statement closes it.
    void forgetResult(const LayerKey &, const isc_stmt_handle *statement);
    // A query counts itself in while it lives (with assertions on; see ReleaseOrder_p.h).
    void addQuery(const LayerKey &) { ++m_liveQueries; }
    void removeQuery(const LayerKey &) { --m_liveQueries; }

private:
    void start(const QByteArray &parameters);
    void requireActive() const;
    void closeResults();
    void endResult(isc_stmt_handle *statement);

    Database &m_database;
    std::vector<isc_stmt_handle *> m_openResults;
    int m_liveQueries = 0; // counted only with assertions on
    TransactionHandle m_handle;
};

} // namespace ibclient
