#pragma once

#include <QString>
#include <QStringList>

namespace testsupport {

// The server the database tests run against, as scripts/firebird start left it.
// Read from the environment when FIXUP_TEST_SYSDBA_PASSWORD and FIXUP_TEST_DB_DIR are both set,
// else from the info file the script writes (FIXUP_TEST_SERVER_INFO, or the default path
// compiled in). instance() throws std::runtime_error when neither is there, so that a test that
// needs the server fails instead of passing without it.
class FirebirdServer {
public:
    static const FirebirdServer &instance();

    QString host() const { return m_host; }
    int port() const { return m_port; }
    QString sysdbaPassword() const { return m_password; }
    // This process's own folder inside the server's database folder, made on first use and
    // writable by the server, as the server names it (hostPath() gives the test's own view);
    // tests put their database files and folders here, and
    // DatabaseFolderCheck makes sure none is left behind.
    QString databaseDir() const;
    // Whether databaseDir() was made in this process.
    static bool hasDatabaseDir();

    // "127.0.0.1/3050:" followed by path.
    QString connectionString(const QString &path) const;
    // The lines of Database::Params() that attach as sysdba with the given password
    // (the test password when empty) and WIN1251.
    QStringList sysdbaParams(const QString &password = QString()) const;

private:
    FirebirdServer() = default;
    static FirebirdServer load();

    QString m_host = QStringLiteral("127.0.0.1");
    int m_port = 3050;
    QString m_password;
    QString m_databaseDir;
};

} // namespace testsupport
