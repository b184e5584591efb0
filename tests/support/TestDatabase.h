#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <ostream>
#include <tuple>

namespace testsupport {

// A privilege as RDB$USER_PRIVILEGES holds it: user, privilege letter (S, I, U, D, R), grant option.
struct Privilege {
    QString user;
    QString privilege;
    int grantOption = 0;

    friend bool operator==(const Privilege &, const Privilege &) = default;
    friend bool operator<(const Privilege &a, const Privilege &b)
    {
        return std::tie(a.user, a.privilege, a.grantOption) < std::tie(b.user, b.privilege, b.grantOption);
    }
    friend void PrintTo(const Privilege &p, std::ostream *out)
    {
        *out << p.user.toStdString() << ' ' << p.privilege.toStdString() << ' ' << p.grantOption;
    }
};

struct TestDatabaseOptions {
    // Folder of the file; the server's test folder when empty.
    QString directory;
    // File name; a unique one when empty. Any characters, Cyrillic and spaces included.
    QString fileName;
    bool withSelfUpdates = true;
    bool withUsers = true;
    // Without it, dropping the three domain columns fails as a whole.
    bool withDomainSid = true;
    // One row of SELFUPDATES per text, in su_blob.
    QStringList selfUpdateTexts;
    // Statements run once the schema exists, each committed (for example odd grants).
    QStringList extraSql;
    // false keeps the file after the object is gone (a fixture for a script or the demo).
    bool dropOnDestruction = true;
};

// A fresh database file on the test server, created over TCP in WIN1251 with the schema the
// repair works on:
//   SELFUPDATES (SU_ID integer primary key, SU_NAME varchar(60), SU_BLOB blob sub_type 1)
//   USERS (USER_ID integer primary key, USER_NAME varchar(60), USER_DOMAINNAME varchar(100),
//          USER_DOMAINUSER varchar(100), USER_DOMAINSID varchar(100)), with two rows.
// Dropped in the destructor (errors ignored), so each test attaches and detaches in its scope.
// Every read-back opens its own attachment and sees only committed work. The fixture's own client
// calls bypass any ClientApiOverride, so a test's counts hold only the calls of the code under test.
class TestDatabase {
public:
    explicit TestDatabase(const TestDatabaseOptions &options = {});
    ~TestDatabase();

    TestDatabase(const TestDatabase &) = delete;
    TestDatabase &operator=(const TestDatabase &) = delete;

    QString path() const { return m_path; }
    // The server and path, as a user would confirm it.
    QString connectionString() const;

    // Runs statements in one transaction and commits.
    void execute(const QStringList &statements) const;
    // The rows of a select, each row's columns as text (trimmed) joined by '|'.
    QStringList rows(const QString &select) const;

    // Every privilege on SELFUPDATES, sorted (the owner's own rows included).
    QList<Privilege> selfUpdatesPrivileges() const;
    // The same without the rows of SYSDBA, the owner.
    QList<Privilege> selfUpdatesGrants() const;
    // The column names of USERS, in position order.
    QStringList usersColumns() const;

    // Creates a database file at path with the schema and options, and keeps it.
    static void createFile(const QString &path, const TestDatabaseOptions &options);
    // Drops the database at path; false when that failed.
    static bool dropFile(const QString &path);

private:
    QString m_path;
    bool m_drop;
};

} // namespace testsupport
