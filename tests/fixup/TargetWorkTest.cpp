// The check and the headless repair of one database, in this process, with the client calls
// recorded: a read-only check, the run's own statements and commit points, its error texts.
#include "QtPrinters.h"

#include <BoundedWait.h>
#include <ClientCallRecorder.h>
#include <HungListener.h>
#include "RepairedState.h"
#include "ServerTestEnvironment.h"
#include <FirebirdServer.h>
#include <TestDatabase.h>

#include <fixup/BatchReport.h>
#include <fixup/BatchRunner.h>
#include <fixup/DatabaseCheck.h>
#include <fixup/DroppedValues.h>
#include <fixup/ServerLogins.h>
#include <fixup/ProcessFrame.h>
#include <fixup/Repair.h>
#include <fixup/RepairTexts.h>
#include <fixup/Texts.h>

#include <ibclient/ClientApiOverride.h>
#include <ibclient/Transaction.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <atomic>
#include <memory>

#include <gtest/gtest.h>

using fixup::Verdict;
using testsupport::ClientCallRecorder;
using testsupport::FirebirdServer;
using testsupport::HungListener;
using testsupport::Privilege;
using testsupport::allColumns;
using testsupport::droppedColumns;
using testsupport::repairedGrants;
using testsupport::TestDatabase;
using testsupport::TestDatabaseOptions;

namespace {

// The same correct password twice, so the first attempt to attach is accepted. Tests about
// rejected logins build their own pair.
fixup::Passwords passwords()
{
    return {FirebirdServer::instance().sysdbaPassword(), FirebirdServer::instance().sysdbaPassword()};
}

// The statements a repair is expected to prepare after its check, in the order they are sent:
// five, or six with the drop. Those taken from fixup::script follow an edit made there; the drop
// is spelled out and has to be changed here by hand.
QStringList script(bool withDrop)
{
    namespace s = fixup::script;
    // The replacement of the parameter works on all.last(), so CountMarker has to remain the end
    // of the list below.
    QStringList all;
    for (const char16_t *sql : {s::RevokeAdmnaccount, s::RevokeSyscreat, s::GrantAdmnaccount, s::GrantSyscreat,
                                s::CountMarker})
        all << QString::fromUtf16(sql);
    // The server receives a parameter as "?".
    all.last().replace(QLatin1Char(':') + QString::fromUtf16(s::MarkerParam), QStringLiteral("?"));
    if (withDrop)
        all << QStringLiteral("ALTER TABLE USERS DROP USER_DOMAINNAME, DROP USER_DOMAINUSER, DROP USER_DOMAINSID");
    return all;
}


// Sets the two options the rows vary and leaves the others at their defaults: statements run in
// addition on the new database, and whether it has a USERS table.
TestDatabaseOptions options(QStringList extraSql = {}, bool users = true)
{
    TestDatabaseOptions o;
    o.extraSql = std::move(extraSql);
    o.withUsers = users;
    return o;
}

// Called once the work has returned, on success and failure alike: statements, transactions and
// attachments must all have been released by then.
void expectNothingLeft(const ClientCallRecorder &recorder)
{
    EXPECT_EQ(recorder.liveStatements(), 0);
    EXPECT_EQ(recorder.liveTransactions(), 0);
    EXPECT_EQ(recorder.liveAttachments(), 0);
}

} // namespace

TEST(TargetWork, TheCheckReadsInOneReadOnlyTransactionAndWritesNothing)
{
    TestDatabase database;
    ClientCallRecorder recorder;
    const fixup::TargetResult result = fixup::checkDatabase(database.connectionString(), passwords());
    EXPECT_EQ(result.verdict, Verdict::NeedsRepair);
    // One start and, below, no retained commit: all the reads belong to a single transaction.
    EXPECT_EQ(recorder.count(QStringLiteral("isc_start_multiple")), 1);
    // With this block the server itself refuses a write, whatever statement is sent.
    EXPECT_EQ(recorder.lastTransactionBlock(), ibclient::Transaction::readOnlyParameterBlock());
    EXPECT_EQ(recorder.count(QStringLiteral("isc_commit_retaining")), 0);
    // A statement executed immediately does not go through prepare, so preparedSql() would not
    // show it. The count here closes that gap for the check of the texts below.
    EXPECT_EQ(recorder.count(QStringLiteral("isc_dsql_execute_immediate")), 0);
    for (const QString &sql : recorder.preparedSql())
        EXPECT_TRUE(sql.startsWith(QLatin1String("select "))) << sql.toStdString();
    expectNothingLeft(recorder);
}

TEST(TargetWork, TheRepairSendsTheRunsOwnScriptAfterTheCheck)
{
    struct Row {
        const char *name;
        TestDatabaseOptions options;
        bool withDrop;
        QStringList columnsAfter;
    };
    const Row rows[] = {
        {"all three columns, no marker", options(), true, droppedColumns},
        {"no column left: the drop is left out",
         options({"ALTER TABLE USERS DROP USER_DOMAINNAME, DROP USER_DOMAINUSER, DROP USER_DOMAINSID"}), false,
         droppedColumns},
        {"no USERS table", options({}, false), false, {}},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.name);
        TestDatabase database(r.options);
        ClientCallRecorder checkOnly;
        ASSERT_EQ(fixup::checkDatabase(database.connectionString(), passwords()).verdict, Verdict::NeedsRepair);
        const QStringList checkSql = checkOnly.preparedSql();

        ClientCallRecorder recorder;
        const fixup::TargetResult result = fixup::repairDatabase(database.connectionString(), passwords());
        EXPECT_EQ(result.verdict, Verdict::Repaired) << result.message.toStdString();
        EXPECT_EQ(recorder.preparedSql(), checkSql + script(r.withDrop));
        EXPECT_EQ(recorder.count(QStringLiteral("isc_start_multiple")), 2) << "the check's, then the script's";
        EXPECT_EQ(recorder.count(QStringLiteral("isc_commit_retaining")), 2);
        EXPECT_EQ(recorder.count(QStringLiteral("isc_rollback_transaction")), 0);
        // The script's: bounded waits, and USERS reserved whenever the drop is to run.
        EXPECT_EQ(recorder.lastTransactionBlock(),
                  ibclient::Transaction::waitingParameterBlock(
                      fixup::DialogLockTimeout, r.withDrop ? QStringList{QStringLiteral("USERS")} : QStringList()));
        EXPECT_EQ(database.selfUpdatesGrants(), repairedGrants());
        EXPECT_EQ(database.usersColumns(), r.columnsAfter);
        expectNothingLeft(recorder);
    }
}

// A failure inside the script keeps what its commit points made permanent and reports the
// error's own text, as the dialog run does.
TEST(TargetWork, AFailingStatementEndsAtTheLastCommitPointWithItsOwnText)
{
    struct Row {
        const char *name;
        // Counted from 1 in the order of script(true): 1 and 2 revoke, 3 and 4 grant, 5 counts the
        // marker, 6 drops the columns.
        int statement;              // which of S1..S6 fails to execute
        QList<Privilege> grants;    // afterwards
        QStringList columns;
    };
    // What stays follows from the commit points. Statement 1 fails before both, so the odd grant,
    // S without the right to pass it on, is still there. Statement 4 fails behind the first one:
    // the revokes hold and the grant made by statement 3 is undone. Statement 6 fails behind both,
    // so all 2 * 5 = 10 grants hold.
    const Row rows[] = {
        {"the first revoke: the odd grant stays", 1, {{"ADMNACCOUNT", "S", 0}}, allColumns},
        {"the second grant: the revokes stay", 4, {}, allColumns},
        {"the drop: the grants stay", 6, repairedGrants(), allColumns},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.name);
        // Odd grants, so that the revokes show in what stays.
        TestDatabase database(options({QStringLiteral("grant select on SELFUPDATES to admnaccount")}));
        ClientCallRecorder checkOnly;
        ASSERT_EQ(fixup::checkDatabase(database.connectionString(), passwords()).verdict, Verdict::NeedsRepair);
        const int checkExecutes = checkOnly.count(QStringLiteral("isc_dsql_execute"));

        ClientCallRecorder recorder;
        // The repair's own check uses up as many executes as the check run alone, so the row's
        // number is counted from there: after 5 of them, statement 4 would be call 9. The
        // assertion on the check above has to hold for this sum to be right.
        recorder.failCall(QStringLiteral("isc_dsql_execute"), checkExecutes + r.statement);
        const fixup::TargetResult result = fixup::repairDatabase(database.connectionString(), passwords());
        EXPECT_EQ(result.verdict, Verdict::Error);
        EXPECT_EQ(result.message, ClientCallRecorder::injectedMessage(QStringLiteral("isc_dsql_execute")));
        // A repair that succeeds makes no rollback at all, so this one is the script's. It takes
        // back what came after the last retained commit and nothing before it.
        EXPECT_EQ(recorder.count(QStringLiteral("isc_rollback_transaction")), 1);
        EXPECT_EQ(database.selfUpdatesGrants(), r.grants);
        EXPECT_EQ(database.usersColumns(), r.columns);
        expectNothingLeft(recorder);
    }
}

TEST(TargetWork, NoAttachmentGivesTheRunsMessageWithTheReasonAfterBothPasswords)
{
    TestDatabase database;
    // A name beside the real database that has no file: the server is reached and answers, and the
    // file is all that is missing.
    const QString missing = FirebirdServer::instance().connectionString(database.path() + QStringLiteral(".none"));
    using Work = fixup::TargetResult (*)(const QString &, const fixup::Passwords &);
    // Both functions are overloaded, so the address alone has no definite type in the list; the
    // cast picks the overload that takes Passwords.
    for (Work work : {Work(&fixup::checkDatabase), Work(&fixup::repairDatabase)}) {
        ClientCallRecorder recorder;
        const fixup::TargetResult result = work(missing, passwords());
        EXPECT_EQ(result.verdict, Verdict::Error);
        EXPECT_TRUE(result.message.startsWith(fixup::texts::connectionFailed() + QStringLiteral(" Причина: ")) &&
                    result.message.contains(QStringLiteral("No such file or directory")))
            << result.message.toStdString();
        // The second password is tried even when the first attempt failed for a reason no password
        // can cure.
        EXPECT_EQ(recorder.count(QStringLiteral("isc_attach_database")), 2);
        EXPECT_EQ(recorder.count(QStringLiteral("isc_dsql_prepare")), 0);
        expectNothingLeft(recorder);
    }
}

// A rejected password is to be expected of one of the two attempts, so whatever else the other
// attempt met (an unreachable server, a missing file) is the reason named, whichever came last.
TEST(TargetWork, NoAttachmentNamesTheReasonThatTellsMost)
{
    const QString right = FirebirdServer::instance().sysdbaPassword();
    const QString wrong = QStringLiteral("not-it!");
    const QString injected = ClientCallRecorder::injectedMessage(QStringLiteral("isc_attach_database"));
    const QString rejected = QStringLiteral("Your user name and password are not defined");
    struct Row {
        const char *name;
        int failedAttach; // which attempt meets the injected error; 0 none
        fixup::Passwords passwords;
        QString named, notNamed;
    };
    // The injected error stands for any failure other than a rejected login. The first two rows
    // swap its place with the rejected password, so a choice by position, first or last, would
    // fail one of them.
    const Row rows[] = {
        {"the first fails otherwise, the fallback is rejected", 1, {right, wrong}, injected, rejected},
        {"the first is rejected, the fallback fails otherwise", 2, {wrong, right}, injected, rejected},
        {"both rejected: said in plain words", 0, {wrong, wrong + QLatin1Char('2')},
         fixup::texts::bothPasswordsRejected(), injected},
    };
    TestDatabase database;
    for (const Row &r : rows) {
        SCOPED_TRACE(r.name);
        ClientCallRecorder recorder;
        if (r.failedAttach)
            recorder.failCall(QStringLiteral("isc_attach_database"), r.failedAttach);
        const fixup::TargetResult result = fixup::checkDatabase(database.connectionString(), r.passwords);
        EXPECT_EQ(result.verdict, Verdict::Error);
        EXPECT_TRUE(result.message.startsWith(fixup::texts::connectionFailed() + QStringLiteral(" Причина: ")))
            << result.message.toStdString();
        EXPECT_TRUE(result.message.contains(r.named)) << result.message.toStdString();
        EXPECT_FALSE(result.message.contains(r.notNamed)) << result.message.toStdString();
        EXPECT_EQ(recorder.count(QStringLiteral("isc_attach_database")), 2);
        expectNothingLeft(recorder);
    }
}

// The reason a failed attachment names, for each way the two attempts can fail besides two
// rejected passwords (above): the real server, a port where nothing listens and a listener that
// never answers, which is tried once: the other password cannot make it answer.
TEST(TargetWork, TheReasonNamedIsTheOneThatTellsMost)
{
    const QString right = FirebirdServer::instance().sysdbaPassword();
    const QString wrong = QStringLiteral("not-it!");
    const QString rejected = QStringLiteral("Your user name and password are not defined");
    HungListener hung;
    TestDatabase database;
    const QString missing = FirebirdServer::instance().connectionString(database.path() + QStringLiteral(".none"));
    struct Row {
        const char *name;
        QString target;
        fixup::Passwords passwords;
        QString says;
        QStringList saysNot;
        int attempts = 2;
    };
    const Row rows[] = {
        {"right first password, missing file", missing, {right, wrong}, "No such file or directory", {rejected}},
        {"wrong first password, missing file", missing, {wrong, right}, "No such file or directory", {rejected}},
        {"a port where nothing listens", QStringLiteral("127.0.0.1/1:") + database.path(), {right, right},
         "Failed to establish a connection", {".;", fixup::texts::serverDidNotAnswer(1)}},
        {"a server that never answers", hung.connectionString(), {right, right}, fixup::texts::serverDidNotAnswer(1),
         {}, 1},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.name);
        ClientCallRecorder recorder;
        // One second for each of at most two attempts, and time to spare.
        const fixup::TargetResult result =
            testsupport::withinBound(std::chrono::seconds(10), "the attachment did not give up", [&] {
                return fixup::checkDatabase(r.target, fixup::BatchLogin{r.passwords, 1});
            });
        EXPECT_EQ(result.verdict, Verdict::Error);
        const QString line = fixup::oneLine(result.message);
        EXPECT_TRUE(line.startsWith(fixup::texts::connectionFailed() + QStringLiteral(" Причина: ")))
            << line.toStdString();
        EXPECT_TRUE(line.contains(r.says)) << line.toStdString();
        for (const QString &not_ : r.saysNot)
            EXPECT_FALSE(line.contains(not_)) << line.toStdString();
        EXPECT_EQ(recorder.count(QStringLiteral("isc_attach_database")), r.attempts);
        expectNothingLeft(recorder);
    }
}

// Each attempt carries the timeout, the fallback's as much as the first's, in the four bytes the
// client reads, least significant first. Read from the blocks sent, so that a fault here fails at
// once instead of as a wait for a server that never answers.
TEST(TargetWork, EveryAttemptCarriesTheTimeout)
{
    TestDatabase database;
    ClientCallRecorder recorder;
    // 300 s: two bytes that differ, so that an order reversed shows.
    const fixup::BatchLogin login{{QStringLiteral("not-it!"), FirebirdServer::instance().sysdbaPassword()}, 300};
    EXPECT_EQ(fixup::checkDatabase(database.connectionString(), login).verdict, Verdict::NeedsRepair);
    const QByteArray timeout("\x39\x04\x2c\x01\x00\x00", 6);
    ASSERT_EQ(recorder.parameterBlocks().size(), 2) << "the first password is rejected, the fallback taken";
    // The blocks hold the password: only which attempt lacks the item is said.
    for (qsizetype i = 0; i < recorder.parameterBlocks().size(); ++i)
        EXPECT_TRUE(recorder.parameterBlocks()[i].contains(timeout)) << "attempt " << i + 1 << " without connect_timeout 300";
    expectNothingLeft(recorder);
}

namespace {

// Raised from the runner's threads at the same time, hence atomic. They stand outside the test
// because the lambda that raises them captures nothing.
std::atomic<int> attachCalls{0};
std::atomic<int> rejectedLogins{0};

} // namespace

// Many databases on one server and a wrong first password: once the server has taken the
// fallback, its other databases try that first, and those taken meanwhile are put back until then
// rather than each paying the server's login delay.
TEST(TargetWork, AWrongFirstPasswordIsRejectedOncePerServerNotOncePerDatabase)
{
    std::vector<std::unique_ptr<TestDatabase>> all;
    QStringList targets;
    for (int i = 0; i < 6; ++i) {
        all.push_back(std::make_unique<TestDatabase>());
        targets << all.back()->connectionString();
    }
    ibclient::ClientApi counting = ibclient::ClientApi::library();
    counting.isc_attach_database = [](ISC_STATUS *status, auto... args) -> ISC_STATUS {
        ++attachCalls;
        const ISC_STATUS result = ibclient::ClientApi::library().isc_attach_database(status, args...);
        if (status[1] == isc_login)
            ++rejectedLogins;
        return result;
    };
    const ibclient::ClientApiOverride seam(counting);
    attachCalls = rejectedLogins = 0;

    fixup::ServerLogins servers;
    const fixup::BatchLogin login{{QStringLiteral("not-it!"), FirebirdServer::instance().sysdbaPassword()}, 30, &servers};
    const std::atomic<bool> stop{false};
    fixup::BatchRunner runner(targets, 3, [&login](const QString &target) { return fixup::checkDatabase(target, login); },
                              stop);
    servers.onTurnEnded([&runner] { runner.tryAgain(); });
    runner.start();
    int finished = 0;
    while (!runner.done()) {
        if (const std::optional<fixup::FinishedTarget> one = runner.next(std::chrono::seconds(5))) {
            ++finished;
            EXPECT_EQ(one->result.verdict, Verdict::NeedsRepair) << one->result.message.toStdString();
        }
    }
    EXPECT_EQ(finished, 6);
    EXPECT_EQ(rejectedLogins.load(), 1);
    EXPECT_EQ(attachCalls.load(), 6 + 1) << "never more attempts than the two of each database";
}

// The values are on disk before the drop is sent: when the drop or the commit fails, the file is
// there with every row, and the columns too; the line names the file, which would otherwise lie
// unknown beside the values still in the database.
TEST(TargetWork, TheKeptValuesAreWrittenBeforeTheDropIsSentAndAFailedDropNamesThem)
{
    const QString drop = QStringLiteral("ALTER TABLE USERS DROP USER_DOMAINNAME, DROP USER_DOMAINUSER, DROP USER_DOMAINSID");
    struct Row {
        const char *name;
        QString call;
        // From the repair's own check on.
        int occurrence;
    };
    TestDatabase probe;
    ClientCallRecorder checkOnly;
    ASSERT_EQ(fixup::checkDatabase(probe.connectionString(), passwords()).verdict, Verdict::NeedsRepair);
    const int checkExecutes = checkOnly.count(QStringLiteral("isc_dsql_execute"));
    const Row rows[] = {
        // Its reads, the revokes and grants, the marker count, the two reads of the values, the drop.
        {"the drop fails", QStringLiteral("isc_dsql_execute"), checkExecutes + 4 + 1 + 2 + 1},
        // The check's, then the script's.
        {"the commit fails", QStringLiteral("isc_commit_transaction"), 2},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.name);
        TestDatabase database;
        QTemporaryDir folder;
        ASSERT_TRUE(folder.isValid());
        const fixup::DroppedValues keeper(folder.filePath(QStringLiteral("kept")));

        ClientCallRecorder recorder;
        recorder.failCall(r.call, r.occurrence);
        const fixup::TargetResult result =
            fixup::repairDatabase(database.connectionString(), fixup::BatchLogin{passwords()}, &keeper);
        EXPECT_EQ(result.verdict, Verdict::Error);
        ASSERT_TRUE(recorder.preparedSql().contains(drop));
        const QStringList files = QDir(keeper.folder()).entryList(QDir::Files);
        ASSERT_EQ(files.size(), 1) << "no file before the drop";
        const QString path = QDir(keeper.folder()).filePath(files[0]);
        EXPECT_EQ(result.message, ClientCallRecorder::injectedMessage(r.call) + QStringLiteral("; ")
                                      + fixup::texts::keptButNotDropped({QDir::toNativeSeparators(path)}))
            << "the file named in the system's own form";
        QFile kept(path);
        ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
        EXPECT_EQ(kept.readAll().count('\n'), 2) << "both rows";
        EXPECT_EQ(database.usersColumns(), allColumns);
        expectNothingLeft(recorder);
    }
}
