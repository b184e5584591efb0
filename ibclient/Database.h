#pragma once

#include <ibase.h>

#include <QList>
#include <QString>
#include <QStringList>

namespace ibclient {

class Query;
class Transaction;

// One attachment to a database. Parameters are the lines of Params(), name=value:
// USER_NAME, PASSWORD and LC_CTYPE (names in any letter case) become the parameter block
// items user_name, password and lc_ctype in the order of the lines, each value at most 255
// bytes. User name and password go in the process's local 8-bit form (UTF-8), which the client
// reads them in, and must also be text WIN1251 can carry; lc_ctype goes as it is. Any other line
// is an error at attachment.
class Database {
public:
    // Loads the client library the first time (once per process); throws ClientLibraryError
    // when it cannot be loaded.
    Database();
    // Rolls back transactions still active on this database and detaches. Errors are ignored.
    ~Database();

    Database(const Database &) = delete;
    Database &operator=(const Database &) = delete;

    QStringList &Params() { return m_params; }
    const QStringList &Params() const { return m_params; }

    // Kept for the callers' sake; this layer never shows a login dialog.
    void setLoginPrompt(bool prompt) { m_loginPrompt = prompt; }
    bool LoginPrompt() const { return m_loginPrompt; }

    // "host/port:path"; sent in the process's local 8-bit encoding, which the client converts.
    // Changing it while attached is an error; setting the same text again does nothing.
    void setDatabaseName(const QString &name);
    QString DatabaseName() const { return m_name; }

    // true attaches (an empty DatabaseName throws without calling the client), false detaches.
    // A failed attachment leaves the database unattached.
    void setConnected(bool connected);
    bool Connected() const { return m_handle != 0; }

    void setDefaultTransaction(Transaction *transaction) { m_defaultTransaction = transaction; }
    Transaction *DefaultTransaction() const { return m_defaultTransaction; }

    // The parameter block that an attachment with these lines sends. Throws Exception for an
    // unknown line or a value longer than 255 bytes.
    static QByteArray parameterBlock(const QStringList &params);

    // Drops the attached database file on the server; the attachment ends with it. On failure
    // the database stays attached.
    void drop();

private:
    // The handle stays inside the layer: only its owner detaches or drops it.
    friend class Transaction;
    friend class Query;

    isc_db_handle *handle() { return &m_handle; }

    void attach();
    void detach();

    QStringList m_params;
    bool m_loginPrompt = true;
    QString m_name;
    isc_db_handle m_handle = 0;
    Transaction *m_defaultTransaction = nullptr;
    QList<Transaction *> m_transactions; // those whose DefaultDatabase is this
    QList<Query *> m_queries;            // those that took this database
};

} // namespace ibclient
