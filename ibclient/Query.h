// One statement at a time in a transaction, the last of the layer's three components
// (Database, Transaction, Query).
//
// Names: capitalised members keep the names the repair's statements were written against (SQL,
// ParamByName, ExecSQL, Open, Next, Eof, FieldCount, Fields, Close); the rest are this layer's
// own, in Qt's style: setX sets what X() reads (setSQL sets SQL), isX asks (isOpen, isPrepared),
// a noun reads (transaction, database, paramNames).
#pragma once

#include "ClientHandle.h"
#include "Field.h"
#include "Param.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

namespace ibclient {

class Database;
class SqlDa;
class Transaction;

// One statement at a time, run in the transaction the query was made on, on that
// transaction's database. The statement is prepared on first use and kept until the SQL text
// changes, its attachment ends or the query is released. A query must be released before its
// transaction, checked as Database says. Not copied nor moved: its transaction's count refers to
// this one object. Threads: see Database.
class Query {
public:
    explicit Query(Transaction &transaction);
    // Closes and frees the statement; errors ignored. Never throws.
    ~Query();

    Query(const Query &) = delete;
    Query &operator=(const Query &) = delete;

    Transaction &transaction() const { return m_transaction; }
    Database &database() const;

    // Closes an open result, frees the prepared statement and creates the :name parameters.
    void setSQL(const QString &sql);
    QString SQL() const { return m_sql; }

    // Parameter names are matched without regard to case; an unknown name throws.
    Param &ParamByName(const QString &name);
    QStringList paramNames() const;

    // Prepares when needed and executes; the transaction keeps running.
    void ExecSQL();
    // Prepares when needed, executes a select and makes its first row current.
    void Open();
    // Moves to the next row; Eof() once there is none.
    void Next();
    bool Eof() const { return m_eof || !isOpen(); }
    int FieldCount() const;
    // Column i of the current row.
    Field Fields(int i) const;

    // False also once its transaction has ended and closed it.
    bool isOpen() const;
    void Close();
    bool isPrepared() const { return m_prepared; }

private:
    void requireReady() const;
    void forgetStatementOfAnEndedAttachment();
    void prepare();
    void bindParams();
    void execute();
    void freeStatement();

    Transaction &m_transaction;
    QString m_sql;
    QString m_text;              // the SQL with ? in place of the parameters
    QStringList m_occurrences;   // the parameter name of each ?
    std::vector<Param> m_params; // one per distinct name
    bool m_prepared = false;
    bool m_eof = true;
    std::unique_ptr<SqlDa> m_in;
    std::unique_ptr<SqlDa> m_out;
    quint64 m_statementAttachment = 0; // the database's attachment number when it was allocated
    StatementHandle m_statement;
};

} // namespace ibclient
