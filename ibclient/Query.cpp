/*
 * Takes one SQL statement through preparing, binding, executing and fetching. ExecSQL and Open
 * share execute(), which prepares only when needed but binds the parameters on each run. Whether a
 * result is open is recorded in the transaction's list, under the address of this query's
 * statement handle, so a commit or rollback there also closes the result here. The attachment
 * number saved with the handle shows whether the handle still belongs to the current attachment.
 */
#include "Query.h"

#include "ClientApi.h"
#include "Database.h"
#include "DatabaseError.h"
#include "LayerKey_p.h"
#include "ParsedSql.h"
#include "ReleaseOrder_p.h"
#include "SqlDa_p.h"
#include "Transaction.h"
#include "Win1251.h"

namespace ibclient {

namespace {

constexpr unsigned short dialect = SQL_DIALECT_V6;
constexpr ISC_STATUS endOfCursor = 100;

} // namespace

Query::Query(Transaction &transaction)
    : m_transaction(transaction), m_in(std::make_unique<SqlDa>()), m_out(std::make_unique<SqlDa>())
{
    if (checksReleaseOrder)
        m_transaction.addQuery(LayerKey());
}

Query::~Query()
{
    // The statement handle, dropped after this, closes an open cursor with it.
    m_transaction.forgetResult(LayerKey(), m_statement.get());
    // This must come before the handle's own release, which would otherwise drop a number that may
    // by now belong to another statement.
    forgetStatementOfAnEndedAttachment();
    if (checksReleaseOrder)
        m_transaction.removeQuery(LayerKey());
}

Database &Query::database() const
{
    return m_transaction.DefaultDatabase();
}

bool Query::isOpen() const
{
    return m_transaction.hasOpenResult(LayerKey(), m_statement.get());
}

void Query::setSQL(const QString &sql)
{
    // The old statement goes before the new text is stored: if closing or dropping it throws,
    // SQL() and the parameters are still the old ones.
    Close();
    freeStatement();
    m_sql = sql;
    const ParsedSql parsed(sql);
    m_text = parsed.text();
    m_occurrences = parsed.occurrences();
    m_params.clear();
    for (const QString &name : std::as_const(m_occurrences)) {
        // Names differing only in case share one Param: ":Id" and ":ID" make two occurrences but a
        // single entry.
        const bool known = std::any_of(m_params.begin(), m_params.end(), [&](const Param &p) {
            return p.name().compare(name, Qt::CaseInsensitive) == 0;
        });
        if (!known)
            m_params.emplace_back(name);
    }
}

// The reference points into m_params, so it is good only until the next setSQL.
Param &Query::ParamByName(const QString &name)
{
    for (Param &param : m_params) {
        if (param.name().compare(name, Qt::CaseInsensitive) == 0)
            return param;
    }
    throw Exception(QStringLiteral("Parameter \"%1\" not found").arg(name));
}

QStringList Query::paramNames() const
{
    QStringList names;
    for (const Param &param : m_params)
        names << param.name();
    return names;
}

void Query::ExecSQL()
{
    Close();
    execute();
    if (m_out->count() > 0) {
        // A select run for its effect: its cursor is of no use here.
        ISC_STATUS_ARRAY status;
        // This cursor was never added to the transaction's open results, so Close() would not find
        // it; left open, it would make the next execution of the statement fail.
        ClientApi::current().isc_dsql_free_statement(status, m_statement.get(), DSQL_close);
    }
}

void Query::Open()
{
    Close();
    requireReady();
    // Preparing before execute() lets a statement without result columns, such as a plain UPDATE,
    // be refused before it has run.
    prepare();
    if (m_out->count() == 0)
        throw Exception(QStringLiteral("The statement returns no result to open"));
    execute();
    m_transaction.addOpenResult(LayerKey(), m_statement.get());
    // Next() returns at once while m_eof is set and throws unless the result is registered, so
    // both steps come before the first fetch.
    m_eof = false;
    Next();
}

void Query::Next()
{
    if (!isOpen())
        throw Exception(QStringLiteral("Query is not open"));
    if (m_eof)
        return;
    ISC_STATUS_ARRAY status;
    const ISC_STATUS result = ClientApi::current().isc_dsql_fetch(status, m_statement.get(), dialect, m_out->get());
    // The end of the rows is told by the return value and is no error, so it is tested before the
    // status vector is checked.
    if (result == endOfCursor) {
        m_eof = true;
        return;
    }
    DatabaseError::check(status);
}

int Query::FieldCount() const
{
    // After a failed prepare or a new SQL text, m_out may still describe something else, hence the
    // test of m_prepared.
    return m_prepared ? m_out->count() : 0;
}

Field Query::Fields(int i) const
{
    if (!isOpen())
        throw Exception(QStringLiteral("Query is not open"));
    if (i < 0 || i >= m_out->count())
        throw Exception(QStringLiteral("Field index %1 out of range").arg(i));
    return Field(&m_out->var(i));
}

void Query::Close()
{
    // Set before the call that may throw, so that the query counts as finished even when closing
    // the cursor fails.
    m_eof = true;
    m_transaction.closeResult(LayerKey(), m_statement.get());
}

void Query::requireReady() const
{
    if (!database().Connected())
        throw Exception(QStringLiteral("Database not open"));
    if (!m_transaction.Active())
        throw Exception(QStringLiteral("Transaction is not active"));
}

void Query::forgetStatementOfAnEndedAttachment()
{
    // The server freed it with its attachment; its number may since name another statement.
    if (m_statement.isSet() && m_statementAttachment != database().attachmentNumber(LayerKey())) {
        m_transaction.forgetResult(LayerKey(), m_statement.get());
        m_statement.forget();
        m_prepared = false;
    }
}

void Query::prepare()
{
    forgetStatementOfAnEndedAttachment();
    if (m_prepared)
        return;
    const ClientApi &api = ClientApi::current();
    ISC_STATUS_ARRAY status;
    // A handle left by a prepare that failed is used again instead of allocating another.
    if (!m_statement.isSet()) {
        Database &db = database();
        isc_stmt_handle statement = 0;
        api.isc_dsql_allocate_statement(status, db.handle(LayerKey()), &statement);
        DatabaseError::check(status);
        m_statement.adopt(statement);
        m_statementAttachment = db.attachmentNumber(LayerKey());
    }
    const QByteArray text = Win1251::encode(m_text, QStringLiteral("The statement text"));
    // There is room for one column at first. For five columns the server sets sqld to 5 while sqln
    // is 1, so the area is enlarged, which clears it, and a describe fills it without preparing
    // again.
    m_out->resize(1);
    // Length 0: the text is read up to its terminating zero, so its size is not limited to 64 KB.
    api.isc_dsql_prepare(status, m_transaction.handle(LayerKey()), m_statement.get(), 0, text.constData(), dialect,
                         m_out->get());
    DatabaseError::check(status);
    if (m_out->count() > m_out->get()->sqln) {
        m_out->resize(m_out->count());
        api.isc_dsql_describe(status, m_statement.get(), dialect, m_out->get());
        DatabaseError::check(status);
    }
    // The buffers are sized from the described types and lengths, so this has to follow the last
    // describe; fetches write straight into them.
    m_out->allocateOutput();
    m_in->resize(int(m_occurrences.size()));
    if (!m_occurrences.isEmpty()) {
        api.isc_dsql_describe_bind(status, m_statement.get(), dialect, m_in->get());
        DatabaseError::check(status);
        // A ? written by hand next to :id gives two parameters but one name. Going on would leave
        // a position without a value.
        if (m_in->count() != m_occurrences.size())
            throw Exception(QStringLiteral("The statement has %1 parameters, the text names %2")
                                .arg(m_in->count())
                                .arg(m_occurrences.size()));
    }
    // Set last: if any step above throws, the next run prepares again.
    m_prepared = true;
}

void Query::bindParams()
{
    for (int i = 0; i < m_occurrences.size(); ++i) {
        const Param &param = ParamByName(m_occurrences[i]);
        const QByteArray bytes = Win1251::encode(param.AsString(), QStringLiteral("Parameter \"%1\"").arg(param.name()));
        // SqlDa::setText stores the length in a short, so 32767 bytes is the most that fits.
        if (bytes.size() > SHRT_MAX)
            throw Exception(QStringLiteral("Parameter \"%1\" is too long").arg(param.name()));
        m_in->setText(i, bytes, param.isNull());
    }
}

void Query::execute()
{
    requireReady();
    prepare();
    bindParams();
    ISC_STATUS_ARRAY status;
    ClientApi::current().isc_dsql_execute(status, m_transaction.handle(LayerKey()), m_statement.get(), dialect,
                                          m_occurrences.isEmpty() ? nullptr : m_in->get());
    DatabaseError::check(status);
}

void Query::freeStatement()
{
    forgetStatementOfAnEndedAttachment();
    m_prepared = false;
    m_eof = true;
    m_transaction.forgetResult(LayerKey(), m_statement.get());
    if (!m_statement.isSet())
        return;
    ISC_STATUS_ARRAY status;
    ClientApi::current().isc_dsql_free_statement(status, m_statement.get(), DSQL_drop);
    // Forgotten before the check, so a drop that fails is not tried again on the same handle.
    m_statement.forget();
    DatabaseError::check(status);
}

} // namespace ibclient
