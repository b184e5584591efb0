#include "FirebirdServer.h"

#include "HostPath.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTextStream>

#include <stdexcept>

namespace testsupport {

namespace {

// Lets hasDatabaseDir() answer without calling databaseDir(), which would make the folder.
bool ownFolderMade = false;

QString environment(const char *name)
{
    return qEnvironmentVariable(name);
}

} // namespace

const FirebirdServer &FirebirdServer::instance()
{
    // If load() throws, the static stays uninitialised and the next call tries again.
    static const FirebirdServer server = load();
    return server;
}

FirebirdServer FirebirdServer::load()
{
    FirebirdServer server;
    server.m_password = environment("FIXUP_TEST_SYSDBA_PASSWORD");
    server.m_databaseDir = environment("FIXUP_TEST_DB_DIR");
    if (!server.m_password.isEmpty() && !server.m_databaseDir.isEmpty())
        return server;

    QString infoPath = environment("FIXUP_TEST_SERVER_INFO");
    if (infoPath.isEmpty())
        infoPath = QStringLiteral(FIXUP_TEST_SERVER_INFO_DEFAULT);
    QFile file(hostPath(infoPath));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        throw std::runtime_error("No Firebird test server: " + infoPath.toStdString()
                                 + " is missing; run scripts/firebird start");
    // Plain key=value lines: the value is everything after the first '=', so any password
    // character survives (QSettings would read quotes, commas and semicolons).
    QTextStream in(&file);
    in.setEncoding(QStringConverter::Utf8);
    while (!in.atEnd()) {
        const QString line = in.readLine();
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (equals < 0)
            continue;
        const QString key = line.left(equals);
        const QString value = line.mid(equals + 1);
        if (key == QLatin1String("Host"))
            server.m_host = value;
        else if (key == QLatin1String("Port"))
            server.m_port = value.toInt();
        else if (key == QLatin1String("DatabaseDir"))
            server.m_databaseDir = value;
        else if (key == QLatin1String("SysdbaPassword"))
            server.m_password = value;
    }
    if (server.m_password.isEmpty() || server.m_databaseDir.isEmpty() || server.m_port <= 0)
        throw std::runtime_error("Incomplete Firebird test server info in " + infoPath.toStdString());
    return server;
}

QString FirebirdServer::databaseDir() const
{
    static const QString own = [this] {
        // Made anew, never taken over: the process number alone is no name of its own, since
        // programs under Wine count from a small number in every prefix, and another program's
        // folder would be emptied at its end.
        QString dir;
        for (int attempt = 0; dir.isEmpty(); ++attempt) {
            const QString candidate = QDir(m_databaseDir).filePath(
                QStringLiteral("tests-%1-%2")
                    .arg(QCoreApplication::applicationPid())
                    .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0')));
            if (QDir().mkdir(hostPath(candidate)))
                dir = candidate;
            else if (attempt == 10 || !QDir(hostPath(m_databaseDir)).exists())
                throw std::runtime_error("Cannot make a test database folder in " + m_databaseDir.toStdString());
        }
        // The server runs as its own user and must be able to write here.
        QFile::setPermissions(hostPath(dir), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                                       | QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup
                                       | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther);
        ownFolderMade = true;
        return dir;
    }();
    return own;
}

bool FirebirdServer::hasDatabaseDir()
{
    return ownFolderMade;
}

QString FirebirdServer::connectionString(const QString &path) const
{
    // The path goes in last, so a percent sign in it is not taken for a placeholder.
    return QStringLiteral("%1/%2:%3").arg(m_host).arg(m_port).arg(path);
}

QStringList FirebirdServer::sysdbaParams(const QString &password) const
{
    return {QStringLiteral("USER_NAME=sysdba"),
            QStringLiteral("PASSWORD=") + (password.isEmpty() ? m_password : password),
            QStringLiteral("lc_ctype=WIN1251")};
}

} // namespace testsupport
