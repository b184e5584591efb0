#include "ClientCallRecorder.h"

#include <ibclient/DatabaseError.h>
#include <ibclient/Win1251.h>

#include <map>
#include <string>

namespace testsupport {

namespace {

// The wrappers are stored as plain function pointers and so cannot capture a recorder; this is how
// they reach it. Null while no recorder lives.
ClientCallRecorder *active = nullptr;

// Forwarding has to use this table: the overriding one would lead a wrapper back to itself.
const ibclient::ClientApi &real()
{
    return ibclient::ClientApi::library();
}

// isc_random carries its text as a string argument; the text must outlive the status vector.
const char *injectedText(const QString &name)
{
    // The vector holds only a pointer to the text. Map nodes do not move when others are added, so
    // a pointer handed out earlier stays valid while the map lives.
    static std::map<QString, std::string> texts;
    auto it = texts.find(name);
    if (it == texts.end())
        it = texts.emplace(name, ClientCallRecorder::injectedMessage(name).toStdString()).first;
    return it->second.c_str();
}

} // namespace

// Gives the wrappers below access to the active recorder's private bookkeeping.
struct RecorderAccess {
    // True when the call must fail; then status holds the injected error.
    static bool before(const char *name, ISC_STATUS *status, const QString &detail = QString(),
                       const isc_tr_handle *transaction = nullptr)
    {
        return active && active->record(QString::fromLatin1(name), detail, status, transaction ? *transaction : 0);
    }
    static bool succeeded(const ISC_STATUS *status) { return !ibclient::DatabaseError::isError(status); }
    static void attached(const char *block, short length, const ISC_STATUS *status)
    {
        if (!active)
            return;
        active->m_lastBlock = QByteArray(block, length);
        active->m_blocks.append(active->m_lastBlock);
        active->m_attachments += succeeded(status) ? 1 : 0;
    }
    static void started(const QByteArray &block)
    {
        if (active)
            active->m_lastTransactionBlock = block;
    }
    static void adjust(int ClientCallRecorder::*counter, int delta, const ISC_STATUS *status)
    {
        if (active && succeeded(status))
            active->*counter += delta;
    }
    static constexpr int ClientCallRecorder::*attachments = &ClientCallRecorder::m_attachments;
    static constexpr int ClientCallRecorder::*transactions = &ClientCallRecorder::m_transactions;
    static constexpr int ClientCallRecorder::*statements = &ClientCallRecorder::m_statements;
};

namespace {

using A = RecorderAccess;

ibclient::ClientApi wrappingTable()
{
    // Starting from a copy keeps every entry usable: one that is not replaced below goes straight
    // to the library, unrecorded.
    ibclient::ClientApi table = real();

    // Calls with nothing to note beyond their name.
#define RECORD_PLAIN(name)                                                        \
    table.name = [](ISC_STATUS *status, auto... args) -> ISC_STATUS {             \
        if (A::before(#name, status))                                             \
            return status[1];                                                     \
        return real().name(status, args...);                                      \
    };
    // The generic lambda takes its parameter types from the table entry it is assigned to, so one
    // macro fits different signatures. On an injected failure it returns status[1], the error
    // code, as the client functions do themselves.
    RECORD_PLAIN(isc_create_database)
    RECORD_PLAIN(isc_dsql_describe)
    RECORD_PLAIN(isc_dsql_describe_bind)
    RECORD_PLAIN(isc_dsql_execute_immediate)
    RECORD_PLAIN(isc_dsql_fetch)
#undef RECORD_PLAIN

    // Calls that take a running transaction: which one is noted.
#define RECORD_WITH_TRANSACTION(name)                                                         \
    table.name = [](ISC_STATUS *status, isc_tr_handle *transaction, auto... args) -> ISC_STATUS { \
        if (A::before(#name, status, QString(), transaction))                                 \
            return status[1];                                                                 \
        return real().name(status, transaction, args...);                                     \
    };
    RECORD_WITH_TRANSACTION(isc_commit_retaining)
    RECORD_WITH_TRANSACTION(isc_dsql_execute)
#undef RECORD_WITH_TRANSACTION

    // Calls that end a handle or start one: the live counts follow the real outcome.
#define RECORD_COUNTED(name, counter, delta)                                      \
    table.name = [](ISC_STATUS *status, auto... args) -> ISC_STATUS {             \
        if (A::before(#name, status))                                             \
            return status[1];                                                     \
        const ISC_STATUS result = real().name(status, args...);                   \
        A::adjust(A::counter, delta, status);                                     \
        return result;                                                            \
    };
    RECORD_COUNTED(isc_detach_database, attachments, -1)
    RECORD_COUNTED(isc_drop_database, attachments, -1)
    RECORD_COUNTED(isc_commit_transaction, transactions, -1)
    RECORD_COUNTED(isc_rollback_transaction, transactions, -1)
    RECORD_COUNTED(isc_dsql_allocate_statement, statements, 1)
#undef RECORD_COUNTED

    table.isc_start_multiple = [](ISC_STATUS *status, isc_tr_handle *transaction, short count,
                                  void *elements) -> ISC_STATUS {
        // The layout of each element of the vector, as the client reads it.
        struct Element {
            isc_db_handle *database;
            int length;
            const char *block;
        };
        const auto *first = static_cast<const Element *>(elements);
        // Noted before the call can fail, so the block is there after an injected failure as well.
        // Only the first database's block is kept, and a call without one clears the block of the
        // call before.
        A::started(count > 0 && first->length > 0 ? QByteArray(first->block, first->length) : QByteArray());
        if (A::before("isc_start_multiple", status))
            return status[1];
        const ISC_STATUS result = real().isc_start_multiple(status, transaction, count, elements);
        // One handle is started however many databases the vector lists, hence 1 and not count.
        A::adjust(A::transactions, 1, status);
        return result;
    };
    table.isc_attach_database = [](ISC_STATUS *status, short nameLength, const ISC_SCHAR *name,
                                   isc_db_handle *handle, short blockLength, const ISC_SCHAR *block) -> ISC_STATUS {
        const QString detail = QString::fromLocal8Bit(name, nameLength);
        // An injected failure still passes through attached(), which stores the block and, seeing
        // the error in status, adds nothing to the count.
        if (A::before("isc_attach_database", status, detail)) {
            A::attached(block, blockLength, status);
            return status[1];
        }
        const ISC_STATUS result = real().isc_attach_database(status, nameLength, name, handle, blockLength, block);
        A::attached(block, blockLength, status);
        return result;
    };
    table.isc_dsql_prepare = [](ISC_STATUS *status, isc_tr_handle *transaction, isc_stmt_handle *statement,
                                unsigned short length, const ISC_SCHAR *sql, unsigned short dialect,
                                XSQLDA *out) -> ISC_STATUS {
        // A length of 0 means that the text is null-terminated, so its size is then measured.
        const QByteArray bytes = length ? QByteArray(sql, length) : QByteArray(sql);
        if (A::before("isc_dsql_prepare", status, ibclient::Win1251::decode(bytes), transaction))
            return status[1];
        return real().isc_dsql_prepare(status, transaction, statement, length, sql, dialect, out);
    };
    table.isc_dsql_free_statement = [](ISC_STATUS *status, isc_stmt_handle *statement,
                                       unsigned short option) -> ISC_STATUS {
        // Only a drop gives the handle back; other options leave it allocated. Allocate, close,
        // drop moves the count 1, 1, 0.
        const bool drop = option == DSQL_drop;
        if (A::before("isc_dsql_free_statement", status, drop ? QStringLiteral("drop") : QStringLiteral("close")))
            return status[1];
        const ISC_STATUS result = real().isc_dsql_free_statement(status, statement, option);
        if (drop)
            A::adjust(A::statements, -1, status);
        return result;
    };
    return table;
}

} // namespace

// m_previous takes the old pointer before the body replaces it. active changes last, so if the
// override cannot be made, it still names the previous recorder.
ClientCallRecorder::ClientCallRecorder() : m_previous(active)
{
    m_override = std::make_unique<ibclient::ClientApiOverride>(wrappingTable());
    active = this;
}

// Undoes the constructor in reverse: the wrappers go first, then the outer recorder becomes active
// again. Nested recorders must therefore be destroyed innermost first.
ClientCallRecorder::~ClientCallRecorder()
{
    m_override.reset();
    active = m_previous;
}

void ClientCallRecorder::failCall(const QString &name, int occurrence)
{
    // Stored as an absolute call number: after two prepares, occurrence 1 is stored as 3 and the
    // third prepare fails. An occurrence below 1 names a call already past and has no effect.
    m_failures.append({name, count(name) + occurrence});
}

QString ClientCallRecorder::injectedMessage(const QString &name)
{
    return QStringLiteral("Injected failure of %1").arg(name);
}

QStringList ClientCallRecorder::callNames()
{
    QStringList names;
#define NAME(name) names << QStringLiteral(#name);
    IBCLIENT_STATUS_CALLS(NAME)
#undef NAME
    return names;
}

// Calls that failed are counted too, which the numbering in failCall() and record() relies on.
int ClientCallRecorder::count(const QString &name) const
{
    return int(std::count_if(m_calls.begin(), m_calls.end(), [&](const Call &c) { return c.name == name; }));
}

int ClientCallRecorder::count(const QString &name, const QString &detail) const
{
    return int(std::count_if(m_calls.begin(), m_calls.end(),
                             [&](const Call &c) { return c.name == name && c.detail == detail; }));
}

QStringList ClientCallRecorder::preparedSql() const
{
    QStringList sql;
    for (const Call &call : m_calls) {
        if (call.name == QLatin1String("isc_dsql_prepare"))
            sql << call.detail;
    }
    return sql;
}

bool ClientCallRecorder::record(const QString &name, const QString &detail, ISC_STATUS *status,
                                isc_tr_handle transaction)
{
    // Appended before counting, so n includes this call and the first one is number 1.
    m_calls.append({name, detail, false, transaction});
    const int n = count(name);
    const bool fail = std::any_of(m_failures.begin(), m_failures.end(),
                                  [&](const Failure &f) { return f.name == name && f.occurrence == n; });
    // status is left untouched here, for the library to fill.
    if (!fail)
        return false;
    m_calls.last().failed = true;
    // A minimal status vector: the error code, its one string argument and the end mark. The
    // argument is the text's address stored as an integer.
    status[0] = isc_arg_gds;
    status[1] = isc_random;
    status[2] = isc_arg_string;
    status[3] = reinterpret_cast<ISC_STATUS>(injectedText(name));
    status[4] = isc_arg_end;
    return true;
}

} // namespace testsupport
