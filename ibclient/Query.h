#pragma once

#include "Field.h"
#include "Param.h"

#include <ibase.h>

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

namespace ibclient {

class Database;
class SqlDa;
class Transaction;

// One statement at a time, run in its Transaction on the database that transaction had as
// DefaultDatabase when setTransaction was called. The statement is prepared on first use and
// kept until the SQL text changes or the query is released.
class Query {
public:
    Query();
    // Closes and frees the statement; errors ignored. Never throws.
    ~Query();

    Query(const Query &) = delete;
    Query &operator=(const Query &) = delete;

    void setTransaction(Transaction *transaction);
    Transaction *transaction() const { return m_transaction; }
    Database *database() const { return m_database; }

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
    bool Eof() const { return m_eof; }
    int FieldCount() const;
    // Column i of the current row.
    Field Fields(int i) const;

    bool isOpen() const { return m_open; }
    void Close();
    bool isPrepared() const { return m_prepared; }

private:
    friend class Database;
    friend class Transaction;

    void requireReady() const;
    void prepare();
    void bindParams();
    void execute();
    void freeStatement();
    void databaseGone();
    void dropStatementQuietly();
    void transactionGone();
    void linkDatabase(Database *database);

    Transaction *m_transaction = nullptr;
    Database *m_database = nullptr;
    QString m_sql;
    QString m_text;              // the SQL with ? in place of the parameters
    QStringList m_occurrences;   // the parameter name of each ?
    std::vector<Param> m_params; // one per distinct name
    isc_stmt_handle m_statement = 0;
    bool m_prepared = false;
    bool m_open = false;
    bool m_eof = true;
    std::unique_ptr<SqlDa> m_in;
    std::unique_ptr<SqlDa> m_out;
};

} // namespace ibclient
