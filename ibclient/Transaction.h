#pragma once

#include <ibase.h>

#include <QList>

namespace ibclient {

class Database;
class Query;

// A transaction on its DefaultDatabase, started with an empty parameter block
// (the server's default: snapshot, wait, read-write).
class Transaction {
public:
    Transaction() = default;
    // Rolls back when still active (errors ignored): an unfinished unit of work is never
    // committed behind the caller's back. Never throws.
    ~Transaction();

    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;

    // Changing it while active is an error.
    void setDefaultDatabase(Database *database);
    Database *DefaultDatabase() const { return m_database; }

    void StartTransaction();
    // Makes the work so far permanent and keeps the same transaction (and handle) running;
    // open results stay open.
    void CommitRetaining();
    // Both close the open results of this transaction's queries first.
    void Commit();
    void Rollback();

    bool Active() const { return m_handle != 0; }

private:
    // The handle stays inside the layer: only its owner commits, rolls back or frees it.
    friend class Database;
    friend class Query;

    isc_tr_handle *handle() { return &m_handle; }

    void requireActive() const;
    void closeResults();
    void databaseGone();

    Database *m_database = nullptr;
    isc_tr_handle m_handle = 0;
    QList<Query *> m_queries; // those whose Transaction is this
};

} // namespace ibclient
