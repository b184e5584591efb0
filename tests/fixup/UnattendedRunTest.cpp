// --check and --repair left to run unattended, through the real program against the real server:
// a server that never answers, a stop by signal, one database under several names, two runs at
// once on one list, and the values the repair drops kept in a file.
#include "BatchProgram.h"
#include "RepairedState.h"
#include "ServerTestEnvironment.h"

#include <HeldTransaction.h>
#include <HungListener.h>

#include <fixup/RepairTexts.h>
#include <fixup/Texts.h>

#include <QElapsedTimer>
#include <QScopeGuard>
#include <QFileInfo>
#include <QOperatingSystemVersion>
#include <QThread>

#include <algorithm>
#include <iostream>
#include <memory>
#include <optional>
#include <vector>

#include <sys/stat.h>

using namespace batchtest;
using testsupport::HungListener;
using testsupport::RefusingPort;
using testsupport::TestDatabaseOptions;

namespace {

bool onWindows()
{
    return QOperatingSystemVersion::currentType() == QOperatingSystemVersion::Windows;
}

// Each target's "ms", from JSON Lines.
QHash<QString, qint64> msByTarget(const QString &out)
{
    QHash<QString, qint64> ms;
    for (const QString &text : out.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const QJsonObject object = QJsonDocument::fromJson(text.toUtf8()).object();
        ms.insert(object.value(QStringLiteral("target")).toString(), object.value(QStringLiteral("ms")).toInteger());
    }
    return ms;
}

// A folder inside the server's test folder that the server may write, removed with its files.
class ServerFolder {
public:
    explicit ServerFolder(const QString &name)
        : m_path(QDir(FirebirdServer::instance().databaseDir()).filePath(name))
    {
        QDir().mkpath(m_path);
        QFile::setPermissions(m_path, QFileDevice::Permissions(0x7777));
    }
    ~ServerFolder() { QDir(m_path).removeRecursively(); }
    QString path() const { return m_path; }
    QString filePath(const QString &name) const { return QDir(m_path).filePath(name); }

private:
    QString m_path;
};

std::vector<std::unique_ptr<TestDatabase>> databases(int count, const TestDatabaseOptions &options = {})
{
    std::vector<std::unique_ptr<TestDatabase>> all;
    for (int i = 0; i < count; ++i)
        all.push_back(std::make_unique<TestDatabase>(options));
    return all;
}

QStringList targetsOf(const std::vector<std::unique_ptr<TestDatabase>> &all)
{
    QStringList targets;
    for (const auto &database : all)
        targets << database->connectionString();
    return targets;
}

// A line of a --json run, and when it came.
struct Arrival {
    QString target;
    Verdict verdict = Verdict(-1);
    QString message;
    qint64 ms = 0; // its own "ms"
    qint64 at = 0; // since the start
};

// Every line of a --json run as it comes. Past boundMs the run is ended and the test fails by that
// bound; *endedAt is when the program ended.
std::vector<Arrival> linesAsTheyCome(QProcess &running, const QElapsedTimer &clock, qint64 boundMs,
                                     qint64 *endedAt)
{
    std::vector<Arrival> arrivals;
    QByteArray pending;
    const auto take = [&] {
        pending += running.readAllStandardOutput();
        for (qsizetype end = pending.indexOf('\n'); end >= 0; end = pending.indexOf('\n')) {
            const QJsonObject object = QJsonDocument::fromJson(pending.left(end)).object();
            pending.remove(0, end + 1);
            arrivals.push_back({object.value(QStringLiteral("target")).toString(),
                                verdictOf(object.value(QStringLiteral("status")).toString()),
                                object.value(QStringLiteral("message")).toString(),
                                object.value(QStringLiteral("ms")).toInteger(), clock.elapsed()});
        }
    };
    while (running.state() != QProcess::NotRunning) {
        const qint64 left = boundMs - clock.elapsed();
        if (left <= 0) {
            ADD_FAILURE() << "the run did not end within " << boundMs << " ms";
            running.kill();
            running.waitForFinished();
            break;
        }
        running.waitForReadyRead(int(std::min<qint64>(left, 50)));
        take();
    }
    *endedAt = clock.elapsed();
    take();
    return arrivals;
}

} // namespace

// Two databases on a server that takes the connection and never answers and one on a port that
// refuses at once, two at a time: the hung server holds up no other, costs one timeout in all,
// and its second database is not tried once the first found it silent.
TEST(UnattendedRun, AServerThatNeverAnswersIsWaitedForOnceAndHoldsUpNoOtherServer)
{
    constexpr int timeout = 3;
    // What the README promises for the whole run.
    constexpr qint64 promised = 2 * timeout * 1000 + 2000;
    Program program;
    HungListener hung;
    RefusingPort refusing;
    const QString first = hung.connectionString(QStringLiteral("/srv/hung/a.gdb"));
    const QString second = hung.connectionString(QStringLiteral("/srv/hung/b.gdb"));
    const QString refused = refusing.connectionString();

    QProcess running;
    QElapsedTimer clock;
    clock.start();
    program.start(running, {"--check", "--json", "--timeout", QString::number(timeout), "--jobs", "2", first, second,
                            refused});
    qint64 ended = 0;
    const std::vector<Arrival> lines = linesAsTheyCome(running, clock, promised + 10000, &ended);
    EXPECT_EQ(running.exitCode(), 1);
    ASSERT_EQ(lines.size(), 3u);

    struct Row {
        const char *name;
        QString target;
        qint64 bound; // ms from the start
    };
    const Row rows[] = {
        {"the refused one", refused, 2000},
        {"a.gdb on the hung server", first, timeout * 1000 + 2000},
        {"b.gdb on the hung server", second, timeout * 1000 + 2000},
    };
    std::cout << "line after / bound, ms\n";
    for (const Row &r : rows) {
        SCOPED_TRACE(r.name);
        const auto line = std::find_if(lines.begin(), lines.end(), [&](const Arrival &a) { return a.target == r.target; });
        ASSERT_NE(line, lines.end());
        std::cout << "  " << r.name << ": " << line->at << " / " << r.bound << "\n";
        EXPECT_EQ(line->verdict, Verdict::Error);
        EXPECT_LE(line->at, r.bound);
    }
    std::cout << "  the whole run: " << ended << " / " << promised << "\n";
    EXPECT_LE(ended, promised);

    const auto of = [&](const QString &target) {
        return *std::find_if(lines.begin(), lines.end(), [&](const Arrival &a) { return a.target == target; });
    };
    EXPECT_TRUE(of(refused).message.contains(QStringLiteral("Failed to establish a connection")))
        << of(refused).message.toStdString();
    // Either database on the hung server may be the one tried; the other is told why it was not.
    const QString silentEarlier = fixup::texts::serverSilentEarlier(timeout);
    const bool firstTried = !of(first).message.contains(silentEarlier);
    const Arrival tried = of(firstTried ? first : second);
    const Arrival untried = of(firstTried ? second : first);
    EXPECT_TRUE(tried.message.contains(fixup::texts::serverDidNotAnswer(timeout)) &&
                !tried.message.contains(silentEarlier))
        << tried.message.toStdString();
    EXPECT_TRUE(untried.message.contains(silentEarlier)) << untried.message.toStdString();
    // One attempt: the other password cannot help a server that does not answer.
    EXPECT_GE(tried.ms, timeout * 1000 - 500);
    EXPECT_LE(tried.ms, timeout * 1000 + 1500);
    EXPECT_LT(untried.ms, 500) << "waited for the server again";
}

TEST(UnattendedRun, AServerThatNeverAnswersCostsOneTimeoutAndHoldsUpNoOtherTarget)
{
    Program program;
    HungListener hung;
    const auto healthy = databases(4);
    const QStringList targets = QStringList{hung.connectionString()} + targetsOf(healthy);

    QElapsedTimer clock;
    clock.start();
    const Outcome outcome =
        program.run(QStringList{"--check", "--json", "--timeout", "2", "--jobs", "2"} + targets, QString(), 20);
    const qint64 whole = clock.elapsed();

    EXPECT_EQ(outcome.exitCode, 1) << outcome.err.toStdString();
    ASSERT_EQ(outcome.lineCount, 5) << outcome.out.toStdString();
    const Line line = outcome.lines.value(hung.connectionString());
    EXPECT_EQ(line.verdict, Verdict::Error);
    EXPECT_TRUE(line.message.contains(fixup::texts::serverDidNotAnswer(2))) << line.message.toStdString();
    const QHash<QString, qint64> ms = msByTarget(outcome.out);
    // One attempt, bounded by the timeout.
    EXPECT_GE(ms.value(hung.connectionString()), 2000 - 500);
    EXPECT_LE(ms.value(hung.connectionString()), 2000 + 1500);
    for (const QString &target : targetsOf(healthy)) {
        EXPECT_EQ(outcome.lines.value(target).verdict, Verdict::NeedsRepair);
        EXPECT_LT(ms.value(target), 2000) << "a healthy target waited for the hung one";
    }
    EXPECT_LT(whole, 2 * 2000 + 8000);
}

TEST(UnattendedRun, OneDatabaseNamedInManySpellingsRunsOnce)
{
    const FirebirdServer &server = FirebirdServer::instance();
    if (server.port() != 3050)
        GTEST_SKIP() << "a path names a database on port 3050 only";
    ServerFolder folder(QStringLiteral("spellings"));
    QDir().mkpath(folder.filePath(QStringLiteral("dir")));
    QFile::setPermissions(folder.filePath(QStringLiteral("dir")), QFileDevice::Permissions(0x7777));
    // A ".." counts where the file system leads it, so the folder it leaves must be there.
    QDir().mkpath(folder.filePath(QStringLiteral("dir/other")));
    TestDatabaseOptions options;
    options.directory = folder.filePath(QStringLiteral("dir"));
    options.fileName = QStringLiteral("sys.gdb");
    TestDatabase database(options);
    const QString path = database.path();

    // Each is paired with the first, which is reported. On Windows a path of this machine is a
    // "Z:\..." that this Linux server cannot open: there its spellings show only that they are
    // one, and the server's own path, written as the client's forms, is what gets repaired.
    struct Group {
        const char *name;
        QStringList spellings;
        QString reported;
        bool reachable;
    };
    std::vector<Group> groups;
    const QString onServer = QStringLiteral("127.0.0.1/3050:");
    if (!onWindows()) {
        groups.push_back({"paths and connection strings",
                          {QStringLiteral("dir/sys"), QStringLiteral("./dir/sys"), QStringLiteral("dir//sys.gdb"),
                           QStringLiteral("dir/./other/../sys.gdb"), path, QStringLiteral("127.0.0.1:") + path,
                           onServer + path,
                           QStringLiteral("127.0.0.1/gds_db:") + QString(path).replace(QStringLiteral("/dir/"),
                                                                                         QStringLiteral("//dir/"))},
                          database.connectionString(), true});
    } else {
        const QString local = QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
        groups.push_back({"the server's path",
                          {onServer + path, QStringLiteral("127.0.0.1:") + path,
                           QStringLiteral("127.0.0.1/gds_db:") + QString(path).replace(QStringLiteral("/dir/"),
                                                                                         QStringLiteral("//dir/")),
                           onServer + QString(path).replace(QStringLiteral("/dir/"), QStringLiteral("/dir/./")),
                           QStringLiteral("inet://127.0.0.1/") + path},
                          database.connectionString(), true});
        groups.push_back({"paths of this machine",
                          {QStringLiteral("dir/sys"), QStringLiteral(".\\dir\\sys"), QStringLiteral("DIR\\Sys.GDB"),
                           QStringLiteral("dir/./other/../sys.gdb"), path, local, QDir::fromNativeSeparators(local).toLower(),
                           onServer + local},
                          onServer + local, false});
    }
    Program program;
    for (const Group &group : groups) {
        SCOPED_TRACE(group.name);
        const QStringList &spellings = group.spellings;
        for (qsizetype i = 1; i < spellings.size(); ++i) {
            SCOPED_TRACE(spellings[i].toStdString());
            const Outcome outcome = program.run({"--check", "--json", spellings[0], spellings[i]}, folder.path());
            EXPECT_EQ(outcome.lineCount, 1) << outcome.out.toStdString();
            EXPECT_TRUE(outcome.lines.contains(group.reported)) << outcome.out.toStdString();
            if (group.reachable) {
                EXPECT_EQ(outcome.lines.value(group.reported).verdict, Verdict::NeedsRepair);
                EXPECT_EQ(outcome.exitCode, 3);
            }
        }
    }
    // All at once: one repair, nothing raced.
    const QStringList &spellings = groups.front().spellings;
    const Outcome repaired = program.run(QStringList{"--repair", "--json", "--jobs", "8"} + spellings, folder.path());
    EXPECT_EQ(repaired.exitCode, 0) << repaired.out.toStdString();
    EXPECT_EQ(repaired.lineCount, 1);
    EXPECT_EQ(repaired.lines.value(database.connectionString()).verdict, Verdict::Repaired);
    EXPECT_EQ(database.selfUpdatesGrants(), testsupport::repairedGrants());
    EXPECT_EQ(database.usersColumns(), testsupport::droppedColumns);
}

// What the user wrote is what the server is asked for: the client's URL form, and a ".." after
// a link, which the server reads through the link; a database named beside it is another one.
TEST(UnattendedRun, EachTargetReachesTheServerAsWritten)
{
    const FirebirdServer &server = FirebirdServer::instance();
    if (server.port() != 3050)
        GTEST_SKIP() << "a path names a database on port 3050 only";
    ServerFolder folder(QStringLiteral("as-written"));
    for (const QString &dir : {QStringLiteral("real"), QStringLiteral("real/sub")}) {
        QDir().mkpath(folder.filePath(dir));
        QFile::setPermissions(folder.filePath(dir), QFileDevice::Permissions(0x7777));
    }
    // A Windows program makes no link the Linux server follows (QFile::link writes a shortcut).
    if (!onWindows())
        ASSERT_TRUE(QFile::link(folder.filePath(QStringLiteral("real/sub")), folder.filePath(QStringLiteral("link"))));
    // Through the link: up to date. Beside the link, where the letters of link/.. lead: not.
    TestDatabaseOptions behind;
    behind.directory = folder.filePath(QStringLiteral("real"));
    behind.fileName = QStringLiteral("sys.gdb");
    behind.selfUpdateTexts = {marker};
    behind.extraSql = grantedRight;
    TestDatabase throughLink(behind);
    TestDatabaseOptions beside;
    beside.directory = folder.path();
    beside.fileName = QStringLiteral("sys.gdb");
    TestDatabase besideLink(beside);
    TestDatabase byUrl;

    const QString url = QStringLiteral("inet://127.0.0.1:3050/") + byUrl.path();
    Program program;
    const QString prefix = QStringLiteral("127.0.0.1/3050:") + folder.path();
    if (onWindows()) {
        // A path of this machine is a "Z:\..." this Linux server cannot open, and Windows itself
        // reads its ".." by the letters; the server's own paths go as written, each ".." to the
        // server, so "real/.." stays apart from the same file named without it.
        const QStringList targets = {prefix + QStringLiteral("/real/sub/../sys.gdb"), prefix + QStringLiteral("/sys.gdb"),
                                     prefix + QStringLiteral("/real/../sys.gdb"), url};
        const Outcome outcome = program.run(QStringList{"--check", "--json"} + targets, folder.path());
        EXPECT_EQ(outcome.lineCount, 4) << outcome.out.toStdString();
        EXPECT_EQ(outcome.lines.value(targets[0]).verdict, Verdict::UpToDate);
        for (const QString &target : targets.mid(1))
            EXPECT_EQ(outcome.lines.value(target).verdict, Verdict::NeedsRepair) << target.toStdString();
        return;
    }
    const Outcome outcome = program.run({"--check", "--json", "link/../sys.gdb", "sys.gdb", url}, folder.path());
    EXPECT_EQ(outcome.lineCount, 3) << outcome.out.toStdString();
    EXPECT_EQ(outcome.lines.value(prefix + QStringLiteral("/link/../sys.gdb")).verdict, Verdict::UpToDate);
    EXPECT_EQ(outcome.lines.value(prefix + QStringLiteral("/sys.gdb")).verdict, Verdict::NeedsRepair);
    EXPECT_EQ(outcome.lines.value(url).verdict, Verdict::NeedsRepair) << outcome.lines.value(url).message.toStdString();
}

// Two runs on one list at once, as a cron run and a manual one overlap: every database ends
// repaired, and neither run calls a database it did not repair itself an error.
TEST(UnattendedRun, TwoRepairsOfOneListAtOnceEndWithEveryDatabaseRepairedAndNoError)
{
    const auto all = databases(8);
    const QStringList arguments = QStringList{"--repair", "--json", "--jobs", "4"} + targetsOf(all);
    Program program;
    QProcess first, second;
    program.start(first, arguments);
    program.start(second, arguments);
    const Outcome outcomes[] = {Program::finish(first, true), Program::finish(second, true)};
    for (const Outcome &outcome : outcomes) {
        EXPECT_EQ(outcome.exitCode, 0) << outcome.out.toStdString();
        EXPECT_EQ(outcome.lineCount, 8);
        for (const Line &line : outcome.lines)
            EXPECT_NE(line.verdict, Verdict::Error) << line.message.toStdString();
    }
    for (const auto &database : all) {
        EXPECT_EQ(database->selfUpdatesGrants(), testsupport::repairedGrants());
        EXPECT_EQ(database->usersColumns(), testsupport::droppedColumns);
        const bool repairedOnce = outcomes[0].lines.value(database->connectionString()).verdict == Verdict::Repaired ||
                                  outcomes[1].lines.value(database->connectionString()).verdict == Verdict::Repaired;
        EXPECT_TRUE(repairedOnce);
    }
}

namespace {

// A kept row: each column's text, or nothing for NULL, in the file's order.
using KeptRow = std::vector<std::pair<QString, std::optional<QString>>>;

std::vector<KeptRow> readKept(const QString &file)
{
    QFile kept(file);
    EXPECT_TRUE(kept.open(QIODevice::ReadOnly));
    std::vector<KeptRow> rows;
    for (const QByteArray &text : kept.readAll().split('\n')) {
        if (text.isEmpty())
            continue;
        QJsonParseError error;
        const QJsonObject object = QJsonDocument::fromJson(text, &error).object();
        EXPECT_EQ(error.error, QJsonParseError::NoError) << text.toStdString();
        KeptRow row;
        // QJsonObject sorts its keys; the file's order is read from the text itself.
        std::vector<std::pair<qsizetype, QString>> order;
        for (const QString &key : object.keys())
            order.emplace_back(text.indexOf('"' + key.toUtf8() + "\":"), key);
        std::sort(order.begin(), order.end());
        for (const auto &[at, key] : order) {
            const QJsonValue value = object.value(key);
            row.emplace_back(key, value.isNull() ? std::nullopt : std::optional<QString>(value.toString()));
        }
        rows.push_back(row);
    }
    return rows;
}

QString keptFileIn(const QString &message)
{
    const QString before = fixup::texts::droppedValuesKept(QString());
    const qsizetype at = message.indexOf(before);
    return at < 0 ? QString() : message.mid(at + before.size()).section(QStringLiteral("; "), 0, 0);
}

} // namespace

TEST(UnattendedRun, TheRepairKeepsTheDroppedValuesWhereItSaysBeforeItDropsThem)
{
    TestDatabaseOptions options;
    options.extraSql = {
        QStringLiteral("update USERS set USER_DOMAINNAME = 'ДОМЕЙН „Изток“', USER_DOMAINUSER = '', "
                       "USER_DOMAINSID = 'S-1-5-21-7' where USER_ID = 1"),
        QStringLiteral("insert into USERS values (3, 'x', 'a,\"b\"', 'ред' || ascii_char(10) || 'два', null)"),
    };
    TestDatabase chosen(options);
    TestDatabase defaulted(options);
    Program program;
    QTemporaryDir kept;
    ASSERT_TRUE(kept.isValid());
    const QString folder = kept.filePath(QStringLiteral("values/dropped"));

    const Outcome outcome = program.run({"--repair", "--json", "--keep-dropped", folder, chosen.connectionString()});
    EXPECT_EQ(outcome.exitCode, 0) << outcome.out.toStdString();
    const Line line = outcome.lines.value(chosen.connectionString());
    EXPECT_EQ(line.verdict, Verdict::Repaired);
    const QString file = keptFileIn(line.message);
    ASSERT_FALSE(file.isEmpty()) << line.message.toStdString();
    const QFileInfo info(file);
    EXPECT_EQ(info.absolutePath(), folder);
    EXPECT_TRUE(info.fileName().contains(QFileInfo(chosen.path()).fileName())) << "the database in the name";
    EXPECT_TRUE(info.fileName().contains(QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"))));
    // Modes are Linux's; on Windows both have what the folder above gives them.
    if (QOperatingSystemVersion::currentType() != QOperatingSystemVersion::Windows) {
        struct stat status {};
        ASSERT_EQ(::stat(QFile::encodeName(file).constData(), &status), 0);
        EXPECT_EQ(status.st_mode & 0777, 0600u);
        ASSERT_EQ(::stat(QFile::encodeName(folder).constData(), &status), 0);
        EXPECT_EQ(status.st_mode & 0777, 0700u);
    }

    const std::optional<QString> null;
    const auto text = [](const QString &value) { return std::optional<QString>(value); };
    const std::vector<KeptRow> expected = {
        {{"USER_ID", text("1")}, {"USER_DOMAINNAME", text(QStringLiteral("ДОМЕЙН „Изток“"))},
         {"USER_DOMAINUSER", text(QString())}, {"USER_DOMAINSID", text("S-1-5-21-7")}},
        {{"USER_ID", text("2")}, {"USER_DOMAINNAME", null}, {"USER_DOMAINUSER", null}, {"USER_DOMAINSID", null}},
        {{"USER_ID", text("3")}, {"USER_DOMAINNAME", text("a,\"b\"")}, {"USER_DOMAINUSER", text(QStringLiteral("ред\nдва"))},
         {"USER_DOMAINSID", null}},
    };
    EXPECT_EQ(readKept(file), expected);
    EXPECT_EQ(chosen.usersColumns(), testsupport::droppedColumns);

    // Without --keep-dropped: the state folder.
    const Outcome byDefault = program.run({"--repair", "--json", defaulted.connectionString()});
    const QString defaultFile = keptFileIn(byDefault.lines.value(defaulted.connectionString()).message);
    EXPECT_EQ(QFileInfo(defaultFile).absolutePath(), program.stateHome() + QStringLiteral("/fixup/dropped"));
    EXPECT_TRUE(QFileInfo(defaultFile).isFile());
}

TEST(UnattendedRun, AFolderThatCannotHoldTheValuesMeansNoDrop)
{
    TestDatabase database;
    Program program;
    QTemporaryDir kept;
    ASSERT_TRUE(kept.isValid());
    // A file where a folder should be: no mkdir succeeds under it, not even root's.
    QFile blocker(kept.filePath(QStringLiteral("file")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const QString folder = blocker.fileName() + QStringLiteral("/dropped");

    const Outcome outcome = program.run({"--repair", "--keep-dropped", folder, database.connectionString()});
    EXPECT_EQ(outcome.exitCode, 1);
    const Line line = outcome.lines.value(database.connectionString());
    EXPECT_EQ(line.verdict, Verdict::Error);
    EXPECT_TRUE(line.message.contains(QDir::toNativeSeparators(folder))
                && line.message.contains(QStringLiteral("не са премахнати")))
        << line.message.toStdString();
    EXPECT_EQ(database.usersColumns(), testsupport::allColumns) << "dropped without the values kept";
}

// A database another transaction keeps busy: its line says so once --timeout has passed, the run
// goes on with the others meanwhile, and the program ends by itself.
TEST(UnattendedRun, ABusyDatabaseGetsItsLineWithinTheTimeoutAndHoldsUpNoOther)
{
    struct Row {
        const char *name;
        QString held;
    };
    const Row rows[] = {
        {"a writer of USERS that does not end", QStringLiteral("update USERS set USER_NAME = 'busy' where USER_ID = 1")},
        {"another run's revokes, not committed", QStringLiteral("revoke all on SELFUPDATES from admnaccount")},
    };
    constexpr int timeout = 2;
    for (const Row &r : rows) {
        SCOPED_TRACE(r.name);
        TestDatabaseOptions options;
        options.extraSql = {QStringLiteral("grant select on SELFUPDATES to admnaccount")};
        TestDatabase busy(options);
        TestDatabase free(options);
        testsupport::HeldTransaction held(busy, {r.held});
        Program program;
        QProcess running;
        QElapsedTimer clock;
        clock.start();
        program.start(running, {"--repair", "--json", "--jobs", "2", "--timeout", QString::number(timeout),
                                busy.connectionString(), free.connectionString()});
        // The test's own bound; past it the holder lets go, so that the program ends.
        if (!running.waitForFinished(20000)) {
            ADD_FAILURE() << "the repair still waited for the other transaction after 20 s";
            held.rollback();
        }
        const Outcome outcome = Program::finish(running, true);
        const qint64 whole = clock.elapsed();

        EXPECT_EQ(outcome.exitCode, 1) << outcome.err.toStdString();
        const Line line = outcome.lines.value(busy.connectionString());
        EXPECT_EQ(line.verdict, Verdict::Error);
        EXPECT_TRUE(line.message.startsWith(fixup::texts::databaseBusyFor(timeout))) << line.message.toStdString();
        const QHash<QString, qint64> ms = msByTarget(outcome.out);
        // The server counts whole seconds: up to about one either side.
        EXPECT_GE(ms.value(busy.connectionString()), timeout * 1000 - 1200);
        EXPECT_LE(ms.value(busy.connectionString()), timeout * 1000 + 2000);
        EXPECT_EQ(outcome.lines.value(free.connectionString()).verdict, Verdict::Repaired);
        EXPECT_LT(ms.value(free.connectionString()), 2000) << "the free database waited for the busy one";
        EXPECT_LT(whole, timeout * 1000 + 5000);
        held.rollback();
        EXPECT_EQ(busy.usersColumns(), testsupport::allColumns);
    }
}
