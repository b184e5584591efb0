// Creates database files with the schema of the repair on the test server and keeps them,
// for scripts (the demo, the benchmarks) that need them:
//   make-fixture [--marker] [--no-domainsid] [--su-blob TEXT]... PATH...
// Each PATH must lie in a folder the server can write to. The server and SYSDBA's password come
// from what scripts/firebird start left (see FirebirdServer).
#include "TestDatabase.h"

#include <QCommandLineParser>
#include <QCoreApplication>

#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Creates a database with the repair's schema."));
    parser.addHelpOption();
    const QCommandLineOption marker(QStringLiteral("marker"),
                                    QStringLiteral("Add a SELFUPDATES row that mentions USER_DOMAINNAME."));
    const QCommandLineOption noSid(QStringLiteral("no-domainsid"), QStringLiteral("Leave out USERS.USER_DOMAINSID."));
    const QCommandLineOption blob(QStringLiteral("su-blob"), QStringLiteral("Add a SELFUPDATES row with this su_blob."),
                                  QStringLiteral("text"));
    parser.addOptions({marker, noSid, blob});
    parser.addPositionalArgument(QStringLiteral("path"), QStringLiteral("A database file to create."),
                                 QStringLiteral("path..."));
    parser.process(app);
    if (parser.positionalArguments().isEmpty())
        parser.showHelp(2);

    testsupport::TestDatabaseOptions options;
    options.withDomainSid = !parser.isSet(noSid);
    options.selfUpdateTexts = parser.values(blob);
    if (parser.isSet(marker))
        options.selfUpdateTexts << QStringLiteral("update 7: ALTER TABLE USERS ADD USER_DOMAINNAME VARCHAR(100)");
    try {
        for (const QString &path : parser.positionalArguments())
            testsupport::TestDatabase::createFile(path, options);
    } catch (const std::exception &e) {
        std::fprintf(stderr, "make-fixture: %s\n", e.what());
        return 1;
    }
    return 0;
}
