/*
 * Builds throwaway databases on the test server and reads them back for checks. The file is
 * created by raw client calls and detached; after that, work goes through short-lived sessions,
 * each with its own attachment and transaction, so a later session sees what an earlier one
 * committed. Schema, rows and extra statements follow in that order. Both the sessions and the
 * drop put a client override in force before they connect, which keeps fixture traffic out of a
 * test's own override.
 */
#include "TestDatabase.h"

#include "FirebirdServer.h"
#include "HostPath.h"

#include <ibclient/ClientApi.h>
#include <ibclient/ClientApiOverride.h>
#include <ibclient/Database.h>
#include <ibclient/DatabaseError.h>
#include <ibclient/Query.h>
#include <ibclient/Transaction.h>
#include <ibclient/Win1251.h>

#include <QAtomicInt>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>

#include <algorithm>

namespace testsupport {

namespace {

QByteArray createBlock()
{
    const FirebirdServer &server = FirebirdServer::instance();
    // The block starts with the login parameters; the items appended below are each a tag byte, a
    // length byte and the value, so "WIN1251" goes in with length 7.
    QByteArray block = ibclient::Database::parameterBlock(server.sysdbaParams());
    const QByteArray charset("WIN1251");
    block += char(isc_dpb_set_db_charset);
    block += char(charset.size());
    block += charset;
    // Fixtures are thrown away: no need to wait for every page to reach the disk.
    block += QByteArray("\x18\x01\x00", 3); // isc_dpb_force_write, off
    block += char(isc_dpb_sql_dialect);
    block += char(4);
    // The dialect, 3, as a four-byte integer with its lowest byte first, matching the length of 4
    // above.
    block += QByteArray("\x03\x00\x00\x00", 4);
    return block;
}

QString uniqueFileName()
{
    static QAtomicInt counter;
    // The process id separates programs running at once, the counter separates calls within one,
    // and the random part, padded to eight hex digits (beef becomes 0000beef), avoids files left
    // by an earlier process with the same id.
    return QStringLiteral("fixup-%1-%2-%3.gdb")
        .arg(QCoreApplication::applicationPid())
        .arg(counter.fetchAndAddRelaxed(1))
        .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
}

// One attachment as sysdba with one transaction, committed when done() is called.
class Session {
public:
    explicit Session(const QString &path) : bypass(ibclient::ClientApi::library())
    {
        const FirebirdServer &server = FirebirdServer::instance();
        database.setLoginPrompt(false);
        database.setDatabaseName(server.connectionString(path));
        database.Params() = server.sysdbaParams();
        database.setConnected(true);
        transaction.StartTransaction();
    }

    void exec(const QString &sql)
    {
        query.setSQL(sql);
        query.ExecSQL();
    }

    void commit() { transaction.Commit(); }

    // Declaration order matters: the override is built before the database connects and, as
    // members are destroyed in reverse, goes last, after the query, transaction and database have
    // made their closing calls.
    ibclient::ClientApiOverride bypass;
    ibclient::Database database;
    ibclient::Transaction transaction{database};
    ibclient::Query query{transaction};
};

QString schemaUsers(bool withDomainSid)
{
    return QStringLiteral("create table USERS (USER_ID integer not null primary key, "
                          "USER_NAME varchar(60), USER_DOMAINNAME varchar(100), "
                          "USER_DOMAINUSER varchar(100)%1)")
        .arg(withDomainSid ? QStringLiteral(", USER_DOMAINSID varchar(100)") : QString());
}

} // namespace

// If createFile() throws, the destructor does not run, so createFile() itself has to remove a
// half-built file.
TestDatabase::TestDatabase(const TestDatabaseOptions &options) : m_drop(options.dropOnDestruction)
{
    const QString directory =
        options.directory.isEmpty() ? FirebirdServer::instance().databaseDir() : options.directory;
    const QString fileName = options.fileName.isEmpty() ? uniqueFileName() : options.fileName;
    m_path = QDir(directory).filePath(fileName);
    createFile(m_path, options);
}

TestDatabase::~TestDatabase()
{
    if (m_drop)
        dropFile(m_path);
}

QString TestDatabase::connectionString() const
{
    return FirebirdServer::instance().connectionString(m_path);
}

void TestDatabase::createFile(const QString &path, const TestDatabaseOptions &options)
{
    const FirebirdServer &server = FirebirdServer::instance();
    const ibclient::ClientApi &api = ibclient::ClientApi::library();
    // The raw call takes bytes, and the client reads them in the process's character set, so the
    // name is encoded in the local one.
    const QByteArray name = server.connectionString(path).toLocal8Bit();
    const QByteArray block = createBlock();
    ISC_STATUS_ARRAY status;
    isc_db_handle handle = 0;
    api.isc_create_database(status, short(name.size()), name.constData(), &handle, short(block.size()),
                            block.constData(), 0);
    ibclient::DatabaseError::check(status);
    api.isc_detach_database(status, &handle);
    ibclient::DatabaseError::check(status);

    // The cleanup covers only what follows a successful create. When the create itself fails, for
    // instance because the path is taken, the existing file is left alone.
    try {
        Session schema(path);
        if (options.withSelfUpdates)
            schema.exec(QStringLiteral("create table SELFUPDATES (SU_ID integer not null primary key, "
                                       "SU_NAME varchar(60), SU_BLOB blob sub_type 1)"));
        if (options.withUsers)
            schema.exec(schemaUsers(options.withDomainSid));
        // Firebird makes new tables usable by other statements once their transaction commits, so
        // the rows below need a session of their own.
        schema.commit();

        Session rows(path);
        if (options.withUsers) {
            rows.exec(QStringLiteral("insert into USERS (USER_ID, USER_NAME, USER_DOMAINNAME, USER_DOMAINUSER) "
                                     "values (1, 'admin', 'CORP', 'admin')"));
            // The domain columns stay null in this row, and the name is Cyrillic, so it exercises
            // the WIN1251 character set.
            rows.exec(QStringLiteral("insert into USERS (USER_ID, USER_NAME) values (2, 'Иван')"));
        }
        rows.query.setSQL(QStringLiteral("insert into SELFUPDATES (SU_ID, SU_NAME, SU_BLOB) values (:id, :name, :blob)"));
        // One statement is run again with new parameters for each text. Ids count from 1, so the
        // first text is stored under id 1 as "update 1".
        for (int i = 0; i < options.selfUpdateTexts.size(); ++i) {
            rows.query.ParamByName(QStringLiteral("id")).setAsString(QString::number(i + 1));
            rows.query.ParamByName(QStringLiteral("name")).setAsString(QStringLiteral("update %1").arg(i + 1));
            rows.query.ParamByName(QStringLiteral("blob")).setAsString(options.selfUpdateTexts[i]);
            rows.query.ExecSQL();
        }
        rows.commit();

        if (!options.extraSql.isEmpty()) {
            // The extra statements share one transaction, committed after the last, and can use
            // the tables and rows above.
            Session extra(path);
            for (const QString &sql : options.extraSql)
                extra.exec(sql);
            extra.commit();
        }
    } catch (...) {
        // Unwinding has already destroyed the sessions of the try block, so their attachments do
        // not stand in the way of the drop.
        dropFile(path);
        throw;
    }
}

bool TestDatabase::dropFile(const QString &path)
{
    try {
        const ibclient::ClientApiOverride bypass(ibclient::ClientApi::library());
        ibclient::Database database;
        database.setLoginPrompt(false);
        database.setDatabaseName(FirebirdServer::instance().connectionString(path));
        database.Params() = FirebirdServer::instance().sysdbaParams();
        database.setConnected(true);
        try {
            database.drop();
        } catch (const ibclient::DatabaseError &) {
            // The server was given the path as it stands, but this removal is done by the test
            // process, so it needs the path in the host's form. Its outcome becomes the result.
            return QFile::remove(hostPath(path)); // still attached elsewhere, e.g. after an injected detach failure
        }
        return true;
    } catch (const std::exception &) {
        return false;
    }
}

void TestDatabase::execute(const QStringList &statements) const
{
    Session session(m_path);
    for (const QString &sql : statements)
        session.exec(sql);
    session.commit();
}

QStringList TestDatabase::rows(const QString &select) const
{
    Session session(m_path);
    session.query.setSQL(select);
    QStringList result;
    for (session.query.Open(); !session.query.Eof(); session.query.Next()) {
        QStringList columns;
        for (int i = 0; i < session.query.FieldCount(); ++i)
            columns << session.query.Fields(i).AsString().trimmed();
        // With two columns, 1 and admin, the line is "1|admin".
        result << columns.join(QLatin1Char('|'));
    }
    session.commit();
    return result;
}

QList<Privilege> TestDatabase::selfUpdatesPrivileges() const
{
    QList<Privilege> result;
    const QStringList lines = rows(QStringLiteral(
        "select rdb$user, rdb$privilege, coalesce(rdb$grant_option, 0) from rdb$user_privileges "
        "where rdb$relation_name = 'SELFUPDATES'"));
    for (const QString &line : lines) {
        const QStringList parts = line.split(QLatin1Char('|'));
        // value() gives an empty string for a missing part instead of failing. The select turns a
        // null grant option into 0, so the number converts cleanly.
        result.append(Privilege{parts.value(0), parts.value(1), parts.value(2).toInt()});
    }
    // The select has no order of its own, so sorting is what lets tests compare whole lists.
    std::sort(result.begin(), result.end());
    return result;
}

QList<Privilege> TestDatabase::selfUpdatesGrants() const
{
    QList<Privilege> result = selfUpdatesPrivileges();
    // The exact comparison works because rows() trims the blanks that pad the system table's
    // names.
    result.removeIf([](const Privilege &p) { return p.user == QLatin1String("SYSDBA"); });
    return result;
}

QStringList TestDatabase::usersColumns() const
{
    return rows(QStringLiteral("select rdb$field_name from rdb$relation_fields "
                               "where rdb$relation_name = 'USERS' order by rdb$field_position"));
}

} // namespace testsupport
