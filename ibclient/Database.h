// One attachment to a database, the first of the layer's three components (Database,
// Transaction, Query).
//
// Names: capitalised members keep the names the repair's statements were written against
// (Params, LoginPrompt, DatabaseName, Connected); the rest are this layer's own, in Qt's style:
// setX sets what X() reads (setConnected sets Connected), a noun reads, a verb acts (drop).
#pragma once

#include "ClientHandle.h"

#include <QString>
#include <QStringList>

namespace ibclient {

class LayerKey;

// One attachment to a database. Parameters are the lines of Params(), name=value:
// USER_NAME, PASSWORD, LC_CTYPE and CONNECT_TIMEOUT (names in any letter case) become the
// parameter block items user_name, password, lc_ctype and connect_timeout in the order of the
// lines, each value at most 255 bytes. CONNECT_TIMEOUT is a number of seconds: how long the client
// waits for a server that took the connection to answer it (0: the client's own setting).
// User name and password go in the process's character set (SystemCharset), which the client
// reads them in, and must also be text WIN1251 can carry; lc_ctype goes as it is. Any other line
// is an error at attachment.
//
// Transactions are made on a database (Transaction(Database &)) and must be released before it:
// in a build with assertions on (no NDEBUG) the database counts them and its destructor stops
// the program, naming what was left, when any is alive; with NDEBUG nothing is counted.
//
// Threads: a database with the transactions and queries made on it is used by one thread at a
// time; other databases may be used on other threads meanwhile. The layer shares nothing
// between databases but the client library's table, which is loaded once under a lock.
class Database {
public:
    // Loads the client library the first time (once per process); throws ClientLibraryError
    // when it cannot be loaded.
    Database();
    // Detaches, ignoring errors. Never throws. With assertions on, aborts when a transaction
    // made on it is still alive.
    ~Database();

    Database(const Database &) = delete;
    Database &operator=(const Database &) = delete;

    QStringList &Params() { return m_params; }
    const QStringList &Params() const { return m_params; }

    // Kept for the callers' sake; this layer never shows a login dialog.
    void setLoginPrompt(bool prompt) { m_loginPrompt = prompt; }
    bool LoginPrompt() const { return m_loginPrompt; }

    // "host/port:path"; sent in the process's character set (SystemCharset), which the client
    // converts; a name it cannot carry fails the attachment with CharsetError, never sent with a
    // substitute. Changing it while attached is an error; setting the same text again does nothing.
    void setDatabaseName(const QString &name);
    QString DatabaseName() const { return m_name; }

    // true attaches (an empty DatabaseName throws without calling the client), false detaches
    // (the server refuses while a transaction is active). A failed attachment leaves the
    // database unattached. Statements prepared on an earlier attachment went with it; their
    // queries prepare again on the next use.
    void setConnected(bool connected);
    bool Connected() const { return m_handle.isSet(); }

    // The parameter block that an attachment with these lines sends. Throws Exception for an
    // unknown line or a value longer than 255 bytes, CharsetError for a user name or password
    // the process's character set cannot carry.
    static QByteArray parameterBlock(const QStringList &params);

    // Drops the attached database file on the server; the attachment ends with it. On failure
    // the database stays attached.
    void drop();

    // For the layer's own classes.
    isc_db_handle *handle(const LayerKey &) { return m_handle.get(); }
    // Changes whenever an attachment begins or ends, so that a statement can tell it outlived
    // its own.
    quint64 attachmentNumber(const LayerKey &) const { return m_attachments; }
    // A transaction counts itself in while it lives (with assertions on; see ReleaseOrder_p.h).
    void addTransaction(const LayerKey &) { ++m_liveTransactions; }
    void removeTransaction(const LayerKey &) { --m_liveTransactions; }

private:
    // text in the process's character set, as the client reads a database name; throws
    // CharsetError, naming what (and the character when quote), when it cannot carry text.
    static QByteArray clientForm(const QString &text, const QString &what, bool quote);

    void attach();
    void detach();

    QStringList m_params;
    bool m_loginPrompt = true;
    QString m_name;
    quint64 m_attachments = 0;
    int m_liveTransactions = 0; // counted only with assertions on
    AttachmentHandle m_handle;
};

} // namespace ibclient
