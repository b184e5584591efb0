#pragma once

#include <ibclient/ClientApi.h>
#include <ibclient/ClientApiOverride.h>

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

namespace testsupport {

// The test seam in use: while a recorder lives, every client call of the ibclient layer is
// recorded and passed to the real library, except the ones chosen to fail, which return an
// injected error without reaching the library. One recorder at a time (they nest; the
// innermost records). Fixture calls (TestDatabase) are not seen.
class ClientCallRecorder {
public:
    struct Call {
        QString name;   // "isc_attach_database", ...
        QString detail; // prepare: the SQL text; attach: the database name; free: "close"/"drop"
        bool failed = false;
        // prepare, execute, commit-retaining: the transaction handle the call was given
        isc_tr_handle transaction = 0;
    };

    ClientCallRecorder();
    ~ClientCallRecorder();

    ClientCallRecorder(const ClientCallRecorder &) = delete;
    ClientCallRecorder &operator=(const ClientCallRecorder &) = delete;

    // The occurrence-th call (from 1) of name, counted from now, fails with the injected error.
    void failCall(const QString &name, int occurrence = 1);
    // The text that an injected failure of name carries (what DatabaseError::message() gives).
    static QString injectedMessage(const QString &name);
    // Every status-vector call the layer makes, for building fault tables.
    static QStringList callNames();

    const QList<Call> &calls() const { return m_calls; }
    int count(const QString &name) const;
    int count(const QString &name, const QString &detail) const;
    // The SQL texts prepared, in order.
    QStringList preparedSql() const;
    // The parameter block of the last isc_attach_database.
    QByteArray lastParameterBlock() const { return m_lastBlock; }
    // The parameter block of every isc_attach_database, in order.
    const QList<QByteArray> &parameterBlocks() const { return m_blocks; }
    // The transaction parameter block of the last isc_start_multiple (empty when none was sent).
    QByteArray lastTransactionBlock() const { return m_lastTransactionBlock; }

    // Handles obtained and not yet given back, counting successful calls only.
    int liveAttachments() const { return m_attachments; }
    int liveTransactions() const { return m_transactions; }
    int liveStatements() const { return m_statements; }

private:
    struct Failure {
        QString name;
        int occurrence;
    };
    friend struct RecorderAccess;

    bool record(const QString &name, const QString &detail, ISC_STATUS *status, isc_tr_handle transaction);

    QList<Call> m_calls;
    QList<Failure> m_failures;
    QByteArray m_lastBlock;
    QList<QByteArray> m_blocks;
    QByteArray m_lastTransactionBlock;
    int m_attachments = 0;
    int m_transactions = 0;
    int m_statements = 0;
    ClientCallRecorder *m_previous;
    std::unique_ptr<ibclient::ClientApiOverride> m_override;
};

} // namespace testsupport
