// The whole run against the real server: what is shown, the exit code, and
// what the database holds afterwards.
#include "FakeRunUi.h"
#include "QtPrinters.h"

#include <ClientCallRecorder.h>
#include "RepairedState.h"
#include "ServerTestEnvironment.h"
#include <FirebirdServer.h>
#include <TestDatabase.h>

#include <HeldTransaction.h>

#include <fixup/DeploymentSettings.h>
#include <fixup/FixupRun.h>
#include <fixup/ProcessFrame.h>
#include <fixup/Repair.h>
#include <fixup/RepairTexts.h>
#include <fixup/Texts.h>

#include <ibclient/Transaction.h>

#include <QElapsedTimer>
#include <QOperatingSystemVersion>

#include <chrono>
#include <future>

#include <QFile>

#include <cstdio>
#include <optional>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using testsupport::ClientCallRecorder;
using testsupport::FirebirdServer;
using testsupport::Privilege;
using testsupport::allColumns;
using testsupport::droppedColumns;
using testsupport::repairedGrants;
using testsupport::TestDatabase;
using testsupport::TestDatabaseOptions;

namespace {

const QString wrongPassword = QStringLiteral("not-it!");

// Odd grants before the run, so that each commit point shows in what stays.
const QStringList oddGrants = {
    QStringLiteral("grant select on SELFUPDATES to admnaccount"),
    QStringLiteral("grant delete on SELFUPDATES to syscreat with grant option"),
};

// The odd grants as the database lists them: unquoted names in upper case, S for select, D for
// delete, and 1 where the grant option was given. Finding this list after a run means that nothing
// of the script was committed.
QList<Privilege> initialGrants()
{
    return {{QStringLiteral("ADMNACCOUNT"), QStringLiteral("S"), 0},
            {QStringLiteral("SYSCREAT"), QStringLiteral("D"), 1}};
}


struct Outcome {
    // Starts at a value that no run here is expected to give, so an outcome that was never filled
    // in cannot pass for success.
    int exitCode = -1;
    FakeRunUi ui;
};

class RepairRun : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(settingsFolder.isValid());
        writeSettings(FirebirdServer::instance().sysdbaPassword(), FirebirdServer::instance().sysdbaPassword());
    }

    // Without a fallback, the file has no FallbackPassword line at all.
    void writeSettings(const QString &first, const std::optional<QString> &fallback)
    {
        QFile file(settingsFile());
        // Truncating matters when a test writes the settings once per row: a fallback line left
        // from the row before would change the result.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // Set while the file is still empty, so the passwords are written only after access is cut
        // down to the owner.
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        QString text = QStringLiteral("[Connection]\nFirstPassword=%1\n").arg(fixup::settingsValueText(first));
        if (fallback)
            text += QStringLiteral("FallbackPassword=%1\n").arg(fixup::settingsValueText(*fallback));
        // The text reaches the disk at the latest when file is destroyed at the end of this
        // method, so a run started afterwards reads all of it.
        file.write(text.toUtf8());
    }

    QString settingsFile() const { return settingsFolder.filePath(QStringLiteral("fixup.conf")); }

    // The user picks path and confirms the connection string as offered.
    void run(Outcome &out, const QString &path)
    {
        out.ui.chosenFile = path;
        // The tests' server may listen elsewhere than the address the program offers (a private
        // server): the user corrects it.
        out.ui.answerQuery = [confirm = out.ui.answerQuery, path](QString &value) {
            if (value == fixup::connectionStringForFile(path))
                value = FirebirdServer::instance().connectionString(path);
            return confirm(value);
        };
        out.exitCode = fixup::runProcess(out.ui, [&] {
            fixup::FixupRun(out.ui, {settingsFile()}).run();
        });
    }

    QTemporaryDir settingsFolder;
};

} // namespace

TEST_F(RepairRun, RepairsAsTheMarkerSays)
{
    struct Row {
        const char *name;
        QStringList selfUpdates;
        QStringList columns;
    };
    const Row rows[] = {
        {"marker present", {QStringLiteral("x"), QStringLiteral("SET USER_DOMAINNAME = 1")}, allColumns},
        {"marker in other letter case", {QStringLiteral("... user_DomainName ...")}, allColumns},
        {"marker absent", {QStringLiteral("USER_DOMAINUSER only")}, droppedColumns},
        {"SELFUPDATES empty", {}, droppedColumns},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.name);
        TestDatabaseOptions options;
        options.selfUpdateTexts = r.selfUpdates;
        options.extraSql = oddGrants;
        TestDatabase db(options);
        ClientCallRecorder calls;

        Outcome out;
        run(out, db.path());

        EXPECT_EQ(out.exitCode, 0);
        EXPECT_TRUE(out.ui.messages.isEmpty()) << out.ui.messages.join(u'\n').toStdString();
        EXPECT_EQ(out.ui.offeredConnectionStrings, QStringList{fixup::connectionStringForFile(db.path())});
        EXPECT_EQ(db.selfUpdatesGrants(), repairedGrants());
        EXPECT_EQ(db.usersColumns(), r.columns);
        // One start, two commit points, one commit, no rollback; nothing left open.
        EXPECT_EQ(calls.count(QStringLiteral("isc_attach_database")), 1);
        EXPECT_EQ(calls.count(QStringLiteral("isc_start_multiple")), 1);
        EXPECT_EQ(calls.count(QStringLiteral("isc_commit_retaining")), 2);
        EXPECT_EQ(calls.count(QStringLiteral("isc_commit_transaction")), 1);
        EXPECT_EQ(calls.count(QStringLiteral("isc_rollback_transaction")), 0);
        EXPECT_EQ(calls.liveAttachments(), 0);
        EXPECT_EQ(calls.liveTransactions(), 0);
        EXPECT_EQ(calls.liveStatements(), 0);
        // Waits for others' locks within its bound; reserves nothing, since USERS may be missing.
        EXPECT_EQ(calls.lastTransactionBlock(), ibclient::Transaction::waitingParameterBlock(fixup::DialogLockTimeout));
    }
}

// Another transaction holds what the repair changes and does not end: the run gives up after its
// bound and says the database is busy, not the server's words for a conflict.
TEST_F(RepairRun, ABusyDatabaseIsGivenUpAfterTheBoundAndSaidSo)
{
    struct Row {
        const char *name;
        QString held;
    };
    const Row rows[] = {
        {"another run's revokes, not committed", QStringLiteral("revoke all on SELFUPDATES from admnaccount")},
        {"another run's drop, not committed",
         QStringLiteral("ALTER TABLE USERS DROP USER_DOMAINNAME, DROP USER_DOMAINUSER, DROP USER_DOMAINSID")},
    };
    constexpr int bound = 2;
    for (const Row &r : rows) {
        SCOPED_TRACE(r.name);
        TestDatabaseOptions options;
        options.extraSql = oddGrants;
        TestDatabase db(options);
        testsupport::HeldTransaction held(db, {r.held});
        FakeRunUi ui;
        fixup::DeploymentSettings settings({settingsFile()});
        QElapsedTimer clock;
        clock.start();
        std::future<void> running = std::async(std::launch::async, [&] {
            fixup::connectAndRepair(db.connectionString(), settings, ui, bound);
        });
        // The test's own bound; past it the holder lets go, so that the run ends.
        if (running.wait_for(std::chrono::seconds(15)) != std::future_status::ready) {
            ADD_FAILURE() << "the run still waited for the other transaction after 15 s";
            held.rollback();
        }
        running.get();
        EXPECT_LT(clock.elapsed(), bound * 1000 + 2000);
        EXPECT_EQ(ui.messages, QStringList{fixup::texts::databaseBusy(bound)});
        held.rollback();
        EXPECT_EQ(db.usersColumns(), allColumns);
    }
}

TEST_F(RepairRun, SendsTheScriptExactlyAsWritten)
{
    TestDatabaseOptions options;
    TestDatabase db(options);
    ClientCallRecorder calls;
    Outcome out;
    run(out, db.path());
    EXPECT_EQ(calls.preparedSql(),
              (QStringList{
                  QStringLiteral("revoke all on SELFUPDATES from admnaccount"),
                  QStringLiteral("revoke all on SELFUPDATES from syscreat"),
                  QStringLiteral("grant all on SELFUPDATES to admnaccount with grant option;"),
                  QStringLiteral("grant all on SELFUPDATES to syscreat with grant option;"),
                  QStringLiteral("select count(*) from SELFUPDATES where (su_blob containing ?)"),
                  QStringLiteral("ALTER TABLE USERS DROP USER_DOMAINNAME, DROP USER_DOMAINUSER, DROP USER_DOMAINSID"),
              }));
    // Version 1, then user name, password and character set, nothing else. The password in the
    // character set the client reads it in: UTF-8 here on Linux, the ANSI code page on Windows,
    // which is what Qt's local 8-bit form is on each.
    const QByteArray password = FirebirdServer::instance().sysdbaPassword().toLocal8Bit();
    const QByteArray expected = QByteArray("\x01", 1) + "\x1c\x06sysdba" + char(29)
                                + char(password.size()) + password + char(48) + "\x07WIN1251";
    EXPECT_EQ(calls.lastParameterBlock(), expected);
}

// The fallback password is tried, and read from the settings, only once the first has failed: a
// file without it does for a first password that works. A failed attachment names no reason.
TEST_F(RepairRun, TriesTheFallbackPasswordOnlyWhenTheFirstFails)
{
    const QString right = FirebirdServer::instance().sysdbaPassword();
    const QStringList noFallback{
        fixup::texts::settingsKeyMissing(settingsFile(), QStringLiteral("FallbackPassword"))};
    struct Row {
        const char *name;
        QString first;
        std::optional<QString> fallback;  // none: the settings file has no fallback
        // Stays at 1 when the first password works, and also when there is no fallback to try: the
        // missing key is noticed before a second attachment is made.
        int attaches;
        QStringList messages;
    };
    const Row rows[] = {
        {"first right", right, wrongPassword, 1, {}},
        {"fallback right", wrongPassword, right, 2, {}},
        {"both wrong", wrongPassword, wrongPassword + QLatin1Char('2'), 2, {fixup::texts::connectionFailed()}},
        {"first right, no fallback", right, std::nullopt, 1, {}},
        {"first wrong, no fallback", wrongPassword, std::nullopt, 1, noFallback},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.name);
        writeSettings(r.first, r.fallback);
        TestDatabaseOptions options;
        options.extraSql = oddGrants;
        // A new database for each row, as a repair done in one row would hide a missing repair in
        // the next.
        TestDatabase db(options);
        ClientCallRecorder calls;
        Outcome out;
        run(out, db.path());

        // In these rows a message means that no attachment was made, so the script never began.
        // The database must then still hold the odd grants.
        const bool repaired = r.messages.isEmpty();
        EXPECT_EQ(out.exitCode, 0);
        EXPECT_EQ(calls.count(QStringLiteral("isc_attach_database")), r.attaches);
        EXPECT_EQ(out.ui.messages, r.messages);
        EXPECT_EQ(db.selfUpdatesGrants(), repaired ? repairedGrants() : initialGrants());
        // Six is the whole script: two revokes, two grants, the count and the drop. With no
        // connection not even the first is prepared.
        EXPECT_EQ(calls.count(QStringLiteral("isc_dsql_prepare")), repaired ? 6 : 0);
        EXPECT_EQ(calls.liveAttachments(), 0);
    }
}

TEST_F(RepairRun, AConnectionThatCannotBeMadeShowsOneMessage)
{
    struct Row {
        const char *name;
        std::function<QString(const QString &path)> connectionString;
        // A failed attachment leads to the second password whatever its cause, so a missing file
        // or a dead port costs two calls. An empty string is turned down before the client is
        // called, yet the user sees the same message.
        int attachCalls;
    };
    const Row rows[] = {
        {"file missing", [](const QString &p) { return QStringLiteral("127.0.0.1/3050:") + p + QStringLiteral(".none"); }, 2},
        {"no server on the port", [](const QString &p) { return QStringLiteral("127.0.0.1/3059:") + p; }, 2},
        {"empty", [](const QString &) { return QString(); }, 0},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.name);
        TestDatabase db;
        ClientCallRecorder calls;
        Outcome out;
        // run calls this after its own correction of the address, so the string set here is the
        // one the program uses.
        out.ui.answerQuery = [&](QString &value) {
            value = r.connectionString(db.path());
            return true;
        };
        run(out, db.path());
        EXPECT_EQ(out.exitCode, 0);
        EXPECT_EQ(out.ui.messages, QStringList{fixup::texts::connectionFailed()});
        EXPECT_EQ(calls.count(QStringLiteral("isc_attach_database")), r.attachCalls);
        EXPECT_EQ(calls.count(QStringLiteral("isc_dsql_prepare")), 0);
        EXPECT_EQ(db.usersColumns(), allColumns);
    }
}

// A name the client would read with a substitute in place of a character would open another
// file: the user is told which character, and nothing reaches the server.
TEST_F(RepairRun, AConnectionStringTheClientCannotReadIsSaidAndNeverSent)
{
    // Windows-1251, the code page of the Windows runs, lacks "Ł"; UTF-8 lacks only half a pair.
    const bool windows = QOperatingSystemVersion::currentType() == QOperatingSystemVersion::Windows;
    const QString character = windows ? QStringLiteral("Ł") : QString(QChar(0xdc00));
    const QString codePoint = windows ? QStringLiteral("U+0141") : QStringLiteral("U+DC00");
    TestDatabase db;
    ClientCallRecorder calls;
    Outcome out;
    out.ui.answerQuery = [&](QString &value) {
        value = FirebirdServer::instance().connectionString(db.path()) + character;
        return true;
    };
    run(out, db.path());
    EXPECT_EQ(out.exitCode, 0);
    ASSERT_EQ(out.ui.messages.size(), 1) << out.ui.errorReports.join(u'\n').toStdString() << " attach calls "
                                         << calls.count(QStringLiteral("isc_attach_database"));
    EXPECT_TRUE(out.ui.messages[0].contains(codePoint)) << out.ui.messages[0].toStdString();
    EXPECT_TRUE(out.ui.messages[0].contains(QStringLiteral("кодовата таблица на системата")))
        << out.ui.messages[0].toStdString();
    EXPECT_EQ(calls.count(QStringLiteral("isc_attach_database")), 0);
    EXPECT_TRUE(out.ui.errorReports.isEmpty());
}

TEST_F(RepairRun, AScriptErrorIsShownAndOnlyTheCommittedWorkStays)
{
    // USERS without USER_DOMAINSID: the drop fails as a whole, the privilege reset stays.
    TestDatabaseOptions options;
    options.withDomainSid = false;
    options.extraSql = oddGrants;
    TestDatabase db(options);
    ClientCallRecorder calls;
    Outcome out;
    run(out, db.path());

    EXPECT_EQ(out.exitCode, 0);
    ASSERT_EQ(out.ui.messages.size(), 1);
    EXPECT_EQ(out.ui.messages[0],
              QStringLiteral("unsuccessful metadata update\r\nALTER TABLE USERS failed\r\n"
                             "column USER_DOMAINSID does not exist in table/view USERS"));
    EXPECT_EQ(db.selfUpdatesGrants(), repairedGrants());
    // USER_DOMAINNAME and USER_DOMAINUSER do exist, but one statement drops all three columns, so
    // the missing one saves the others.
    EXPECT_EQ(db.usersColumns(), (QStringList{QStringLiteral("USER_ID"), QStringLiteral("USER_NAME"),
                                              QStringLiteral("USER_DOMAINNAME"),
                                              QStringLiteral("USER_DOMAINUSER")}));
    // The rollback reaches back only to the second commit point. The grants were committed there,
    // so they are not undone.
    EXPECT_EQ(calls.count(QStringLiteral("isc_rollback_transaction")), 1);
    EXPECT_EQ(calls.liveTransactions(), 0);
    EXPECT_EQ(calls.liveAttachments(), 0);
}

TEST_F(RepairRun, ACyrillicPathWithASpaceAttaches)
{
    TestDatabaseOptions options;
    // Letters outside ASCII and a space put the path's way to the server to the test. The dropped
    // columns show that this very database was opened and repaired.
    options.fileName = QStringLiteral("Системна база.gdb");
    TestDatabase db(options);
    Outcome out;
    run(out, db.path());
    EXPECT_EQ(out.exitCode, 0);
    EXPECT_TRUE(out.ui.messages.isEmpty()) << out.ui.messages.join(u'\n').toStdString();
    EXPECT_EQ(db.usersColumns(), droppedColumns);
}

namespace {

// What the database holds after a run whose failing call came at a given point.
struct Expected {
    // Whether the user gets the injected error as a message.
    bool shown = false;
    QList<Privilege> grants;
    QStringList columns;
};

} // namespace

// Every client call a normal run makes, failed in turn: the user sees that
// call's error (or nothing, where the call's error is ignored), and the
// database keeps exactly the work committed before it.
TEST_F(RepairRun, FaultMatrix)
{
    TestDatabaseOptions options;
    options.extraSql = oddGrants;

    // The calls of one undisturbed run, in order. The loop below takes both the calls to fail and
    // the commit points from it, so a change in the order of calls is followed without editing the
    // test.
    QList<ClientCallRecorder::Call> normal;
    {
        TestDatabase db(options);
        ClientCallRecorder calls;
        Outcome out;
        run(out, db.path());
        ASSERT_TRUE(out.ui.messages.isEmpty());
        normal = calls.calls();
    }
    // Index of the given occurrence of a call, counted from 1, or -1 if the run made fewer. The
    // asserts below stop the test on -1, before a wrong index could shift every expectation.
    const auto position = [&](const QString &name, int occurrence) {
        for (int i = 0, seen = 0; i < normal.size(); ++i)
            if (normal[i].name == name && ++seen == occurrence)
                return i;
        return -1;
    };
    const int firstCommitPoint = position(QStringLiteral("isc_commit_retaining"), 1);
    const int secondCommitPoint = position(QStringLiteral("isc_commit_retaining"), 2);
    const int commit = position(QStringLiteral("isc_commit_transaction"), 1);
    ASSERT_GE(firstCommitPoint, 0);
    ASSERT_GT(secondCommitPoint, firstCommitPoint);
    ASSERT_GT(commit, secondCommitPoint);

    QHash<QString, int> occurrences;
    for (int i = 0; i < normal.size(); ++i) {
        const QString name = normal[i].name;
        // This call only turns an error into text and does no work in the database, so there is no
        // step of the repair to fail here.
        if (name == QLatin1String("fb_interpret"))
            continue;
        // failCall picks a call by its name and its number among calls of that name, not by its
        // place in the whole run. The third prepare, for instance, is number 3 whatever was called
        // in between.
        const int occurrence = ++occurrences[name];

        Expected expected;
        // The undisturbed run attaches once, so this name can only mean the attempt with the first
        // password. Its failure is covered by the fallback, which SetUp made valid.
        const bool firstAttach = name == QLatin1String("isc_attach_database");
        if (firstAttach || i > commit) {
            // The fallback attempt attaches; release errors are ignored.
            expected = {false, repairedGrants(), droppedColumns};
        } else if (i <= firstCommitPoint) {
            // The commit point itself belongs to this range: when it fails, the revokes are still
            // uncommitted and are rolled back with the rest.
            expected = {true, initialGrants(), allColumns};
        } else if (i <= secondCommitPoint) {
            // The revokes are committed and the grants are not, so neither the odd privileges nor
            // the new ones are left.
            expected = {true, {}, allColumns};
        } else {
            // The grants are committed too. The drop waits for the last commit, so a failure up to
            // and including that call leaves all columns in place.
            expected = {true, repairedGrants(), allColumns};
        }

        SCOPED_TRACE(testing::Message() << name.toStdString() << " #" << occurrence << " ("
                                        << normal[i].detail.toStdString() << ")");
        // Optional table of the matrix, one line per failed call. Its words are worked out from
        // expected, so it always tells what the checks below require.
        if (qEnvironmentVariableIsSet("FIXUP_PRINT_FAULT_MATRIX"))
            std::printf("| %s #%d %s | %s | %s |\n", qPrintable(name), occurrence,
                        qPrintable(normal[i].detail.left(40)),
                        expected.columns.size() == droppedColumns.size() ? "all of the repair"
                        : expected.grants.isEmpty()                       ? "the revokes"
                        : expected.grants == initialGrants()              ? "nothing of the script"
                                                                          : "revokes and grants, no drop",
                        expected.shown ? "the call's error" : "nothing");
        TestDatabase db(options);
        Outcome out;
        int liveAttachments = -1, liveTransactions = -1, liveStatements = -1;
        {
            // The live counts are read while the recorder still exists. Its scope ends before the
            // database is examined.
            ClientCallRecorder calls;
            calls.failCall(name, occurrence);
            run(out, db.path());
            liveAttachments = calls.liveAttachments();
            liveTransactions = calls.liveTransactions();
            liveStatements = calls.liveStatements();
        }
        EXPECT_EQ(out.exitCode, 0);
        EXPECT_TRUE(out.ui.errorReports.isEmpty());
        // The message must be the one injected for this very call, so an error from the clean-up
        // that follows cannot take its place unnoticed.
        EXPECT_EQ(out.ui.messages,
                  expected.shown ? QStringList{ClientCallRecorder::injectedMessage(name)} : QStringList{});
        EXPECT_EQ(db.selfUpdatesGrants(), expected.grants);
        EXPECT_EQ(db.usersColumns(), expected.columns);
        EXPECT_EQ(liveTransactions, 0);
        // A statement whose drop failed is freed by the server with the attachment.
        const bool failedDrop = name == QLatin1String("isc_dsql_free_statement")
                                && normal[i].detail == QLatin1String("drop");
        EXPECT_EQ(liveStatements, failedDrop ? 1 : 0);
        // A detach that fails leaves the server's side of the attachment to the process's end.
        EXPECT_EQ(liveAttachments, name == QLatin1String("isc_detach_database") ? 1 : 0);
    }
}

TEST_F(RepairRun, AGrantThatFailsUndoesTheOtherGrantButKeepsTheRevokes)
{
    TestDatabaseOptions options;
    options.extraSql = oddGrants;
    TestDatabase db(options);
    ClientCallRecorder calls;
    // Executes 1 and 2 are the revokes, 3 and 4 the grants, so this fails the second grant after
    // the first has gone through.
    calls.failCall(QStringLiteral("isc_dsql_execute"), 4); // S4
    Outcome out;
    run(out, db.path());
    EXPECT_EQ(out.exitCode, 0);
    EXPECT_EQ(out.ui.messages, QStringList{ClientCallRecorder::injectedMessage(QStringLiteral("isc_dsql_execute"))});
    // Both grants wait for the same commit point, so the rollback takes the first one with it. The
    // list is empty, not initialGrants(), because the revokes were committed earlier.
    EXPECT_EQ(db.selfUpdatesGrants(), QList<Privilege>{});
    EXPECT_EQ(calls.count(QStringLiteral("isc_rollback_transaction")), 1);
}

TEST_F(RepairRun, AFailedRollbackEscapesWithExitCodeOne)
{
    TestDatabaseOptions options;
    options.extraSql = oddGrants;
    TestDatabase db(options);
    ClientCallRecorder calls;
    calls.failCall(QStringLiteral("isc_dsql_execute"), 4);
    // Two failures are needed: the failed grant makes the run roll back, and then the rollback
    // fails as well. The first is shown as a message, the second leaves the run and gives code 1.
    calls.failCall(QStringLiteral("isc_rollback_transaction"), 1);
    Outcome out;
    run(out, db.path());
    EXPECT_EQ(out.exitCode, 1);
    const QString injected = ClientCallRecorder::injectedMessage(QStringLiteral("isc_rollback_transaction"));
    ASSERT_EQ(out.ui.errorReports.size(), 1);
    // Only the end is compared, which leaves the kind of error before the colon open.
    EXPECT_TRUE(out.ui.errorReports[0].endsWith(QStringLiteral(": ") + injected))
        << out.ui.errorReports[0].toStdString();
    EXPECT_EQ(out.ui.messages.size(), 1); // the script's error came first
    // The components are still released, and the work since the last commit
    // point dies with the attachment.
    EXPECT_EQ(calls.liveStatements(), 0);
    EXPECT_EQ(calls.liveAttachments(), 0);
    EXPECT_EQ(db.selfUpdatesGrants(), QList<Privilege>{});
}
