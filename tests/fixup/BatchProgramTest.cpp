// --check and --repair through the real program, with no display of any kind, against
// databases on the real server in every state the check tells apart.
#include "QtPrinters.h"

#include "RepairedState.h"
#include "ServerTestEnvironment.h"
#include <FirebirdServer.h>
#include <TestDatabase.h>

#include <fixup/BatchReport.h>
#include <fixup/DeploymentSettings.h>
#include <fixup/ProcessFrame.h>
#include <fixup/Texts.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QOperatingSystemVersion>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <memory>

#include <gtest/gtest.h>

#include "BatchProgram.h"

using fixup::Verdict;
using namespace batchtest;
using testsupport::FirebirdServer;
using testsupport::Privilege;
using testsupport::droppedColumns;
using testsupport::repairedGrants;
using testsupport::TestDatabase;
using testsupport::TestDatabaseOptions;

namespace {

// Selects, in makeFixtures, how a row's database is named to the program. With Missing and
// NothingListens a real database is still created and its snapshot taken, but the target given to
// the program points somewhere else.
enum class Named { ConnectionString, PathWithoutExtension, Missing, NothingListens };

// One case: the database to build, how it is named, and what the check and then the repair must
// answer. The parts in checkSays are looked for in the check's message, and again in the repair's
// message when the repair is expected to end in Error.
struct Row {
    const char *name;
    TestDatabaseOptions options;
    Named named;
    Verdict check;
    QStringList checkSays;     // parts of the message
    Verdict repair;
    // Read just for rows whose repair is Repaired. False there means that the columns stay as they
    // were, whether present or already gone.
    bool columnsDropped;       // by the repair
};

// texts become the rows of SELFUPDATES, where the check looks for its marker. extra holds further
// SQL for the new database, such as grants or the dropping of columns. With sid false the database
// is built with withDomainSid off, which gives the "one column missing" cases.
TestDatabaseOptions withRows(QStringList texts, QStringList extra = {}, bool sid = true)
{
    TestDatabaseOptions options;
    options.selfUpdateTexts = std::move(texts);
    options.extraSql = std::move(extra);
    options.withDomainSid = sid;
    return options;
}

// The file name may hold a %1, which makeFixtures replaces with the name of its set, so that one
// row can be built twice side by side under two file names.
TestDatabaseOptions named(const QString &fileName, TestDatabaseOptions options)
{
    options.fileName = fileName;
    return options;
}

// For databases that lack a whole table: without(true, false) keeps SELFUPDATES and leaves out
// USERS, without(false, true) does the reverse.
TestDatabaseOptions without(bool selfUpdates, bool users, QStringList extra = {})
{
    TestDatabaseOptions options;
    options.withSelfUpdates = selfUpdates;
    options.withUsers = users;
    options.extraSql = std::move(extra);
    return options;
}

// Shared by the table's unreachable targets and the password test. It is taken from the program's
// own texts, so a rewording there needs no change here.
const QString connectionFailed = fixup::texts::connectionFailed();

// Qt answers this from the platform the test was built for, so a Windows build running under Wine
// counts as Windows too.
bool onWindows()
{
    return QOperatingSystemVersion::currentType() == QOperatingSystemVersion::Windows;
}

// Twenty-two targets: each state the check tells apart, and the ways a target can be named.
std::vector<Row> table()
{
    // ADMNACCOUNT has SELECT but no grant option, and the row expects all of its privileges to be
    // reported missing: a privilege without the option counts as absent. SYSCREAT has DELETE with
    // the option, so of the five table privileges the other four are listed.
    const QStringList oddGrants = {QStringLiteral("grant select on SELFUPDATES to admnaccount"),
                                   QStringLiteral("grant delete on SELFUPDATES to syscreat with grant option")};
    // Both accounts hold every table privilege but may not pass them on, which must read the same
    // as holding none.
    const QStringList withoutGrantOption = {QStringLiteral("grant all on SELFUPDATES to admnaccount"),
                                            QStringLiteral("grant all on SELFUPDATES to syscreat")};
    // SYSCREAT gets four privileges on the whole table and UPDATE on the column SU_NAME alone. The
    // row expects UPDATE to be reported missing, so a privilege on a column must not be taken for
    // one on the table.
    const QStringList columnOnly = {grantedRight[0],
                                    QStringLiteral("grant select, insert, delete, references on SELFUPDATES to "
                                                   "syscreat with grant option"),
                                    QStringLiteral("grant update (SU_NAME) on SELFUPDATES to syscreat with grant option")};
    const QStringList onlyAdmnaccount = {grantedRight[0]};
    // Right grants and no domain columns left: nothing remains to be done, so the row expects
    // UpToDate even though no marker is present.
    const QStringList rightAndDropped = grantedRight + QStringList{dropColumns};
    // Gives the bare false passed as the third argument of withRows a readable name in the rows
    // below.
    const bool noSid = false;
    // The marker decides about the columns. If a text in SELFUPDATES contains it, in either letter
    // case and even inside a longer word, the repair restores the grants and leaves the columns
    // alone. Without it the repair also drops the columns. If just some of them exist that drop
    // would fail, so the rows with one column missing expect Error without the marker, yet
    // Repaired or UpToDate with it.
    return {
        {"no marker, nothing granted", withRows({}), Named::ConnectionString, Verdict::NeedsRepair,
         {"на ADMNACCOUNT липсват всички", "на SYSCREAT липсват всички", "ще премахне колоните"},
         Verdict::Repaired, true},
        {"no marker among other rows", withRows({"x", "SET USER_NAME = 1"}), Named::ConnectionString,
         Verdict::NeedsRepair, {"ще премахне колоните"}, Verdict::Repaired, true},
        {"marker, nothing granted", withRows({marker}), Named::ConnectionString, Verdict::NeedsRepair,
         {"ще даде отново"}, Verdict::Repaired, false},
        {"marker in lower case", withRows({"set user_domainname = ''"}), Named::ConnectionString,
         Verdict::NeedsRepair, {"ще даде отново"}, Verdict::Repaired, false},
        {"marker inside a longer text", withRows({"a", "x USER_DOMAINNAMES y"}), Named::ConnectionString,
         Verdict::NeedsRepair, {"ще даде отново"}, Verdict::Repaired, false},
        {"marker, odd grants", withRows({marker}, oddGrants), Named::ConnectionString, Verdict::NeedsRepair,
         {"на ADMNACCOUNT липсват всички", "на SYSCREAT липсват SELECT, INSERT, UPDATE, REFERENCES"},
         Verdict::Repaired, false},
        {"marker, all without grant option", withRows({marker}, withoutGrantOption), Named::ConnectionString,
         Verdict::NeedsRepair, {"на ADMNACCOUNT липсват всички"}, Verdict::Repaired, false},
        {"marker, one privilege only for a column", withRows({marker}, columnOnly), Named::ConnectionString,
         Verdict::NeedsRepair, {"на SYSCREAT липсват UPDATE"}, Verdict::Repaired, false},
        {"marker, syscreat lacks all", withRows({marker}, onlyAdmnaccount), Named::ConnectionString,
         Verdict::NeedsRepair, {"на SYSCREAT липсват всички"}, Verdict::Repaired, false},
        {"privileges right, marker", withRows({marker}, grantedRight), Named::ConnectionString,
         Verdict::UpToDate, {}, Verdict::UpToDate, false},
        {"privileges right, no marker, columns there", withRows({}, grantedRight), Named::ConnectionString,
         Verdict::NeedsRepair, {"ще премахне колоните"}, Verdict::Repaired, true},
        {"privileges right, columns gone", withRows({}, rightAndDropped), Named::ConnectionString,
         Verdict::UpToDate, {}, Verdict::UpToDate, false},
        {"nothing granted, columns gone", withRows({}, {dropColumns}), Named::ConnectionString,
         Verdict::NeedsRepair, {"ще даде отново"}, Verdict::Repaired, false},
        {"no USERS table", without(true, false), Named::ConnectionString, Verdict::NeedsRepair,
         {"ще даде отново"}, Verdict::Repaired, false},
        {"one column missing, no marker", withRows({}, {}, noSid), Named::ConnectionString, Verdict::Error,
         {"USER_DOMAINNAME, USER_DOMAINUSER", "би се провалила"}, Verdict::Error, false},
        {"one column missing, no marker, privileges right", withRows({}, grantedRight, noSid),
         Named::ConnectionString, Verdict::Error, {"би се провалила"}, Verdict::Error, false},
        {"one column missing, marker", withRows({marker}, {}, noSid), Named::ConnectionString,
         Verdict::NeedsRepair, {"ще даде отново"}, Verdict::Repaired, false},
        {"one column missing, marker, privileges right", withRows({marker}, grantedRight, noSid),
         Named::ConnectionString, Verdict::UpToDate, {}, Verdict::UpToDate, false},
        {"no SELFUPDATES table", without(false, true), Named::ConnectionString, Verdict::Error,
         {"SELFUPDATES"}, Verdict::Error, false},
        {"Cyrillic and spaces, named by a path without .gdb",
         named(QStringLiteral("клиент %1 база.gdb"), withRows({})), Named::PathWithoutExtension,
         Verdict::NeedsRepair, {"ще премахне колоните"}, Verdict::Repaired, true},
        {"a file that does not exist", withRows({}), Named::Missing, Verdict::Error,
         {connectionFailed, "Причина: I/O error", "No such file or directory"},
         Verdict::Error, false},
        {"a port where nothing listens", withRows({}), Named::NothingListens, Verdict::Error,
         {connectionFailed, "Причина: Unable to complete network request"},
         Verdict::Error, false},
    };
}

// One database per row, and the name the program is given for it.
struct Fixture {
    // Held by pointer, so a Fixture can move into the vector, and with it when it grows, while the
    // TestDatabase stays where it is.
    std::unique_ptr<TestDatabase> database;
    QString target;       // as given on the command line
    // The key for looking up this target in Outcome::lines. It differs from target when the
    // program has to complete a short name.
    QString reported;     // as the program reports it
    // The baseline, taken before the program has run, that later snapshots are compared with.
    QStringList before;
};

// Builds the fixtures in the order of the rows, so that fixtures[i] belongs to rows[i]; the tests
// rely on the shared index. set goes into the file names, which keeps two sets that exist at the
// same time apart.
std::vector<Fixture> makeFixtures(const std::vector<Row> &rows, const QString &set)
{
    const FirebirdServer &server = FirebirdServer::instance();
    std::vector<Fixture> fixtures;
    int i = 0;
    for (const Row &row : rows) {
        Fixture f;
        TestDatabaseOptions options = row.options;
        // A name with a placeholder is filled in: "клиент %1 база.gdb" in set "a" becomes "клиент
        // a база.gdb". An empty name is passed on empty, since arg() would warn about a string
        // that has no placeholder.
        if (!options.fileName.isEmpty())
            options.fileName = options.fileName.arg(set);
        f.database = std::make_unique<TestDatabase>(options);
        const QString path = f.database->path();
        switch (row.named) {
        case Named::ConnectionString:
            f.target = f.reported = f.database->connectionString();
            break;
        case Named::PathWithoutExtension:
            // A path becomes "127.0.0.1/3050:" and the path; a server elsewhere is named in full.
            // So is this Linux server from Windows, where a path of this machine is a "Z:\..." it
            // cannot open (those paths are UnattendedRun's); the Cyrillic and the spaces still
            // come through the command line.
            f.target = server.port() == 3050 && !onWindows() ? path.chopped(4) : f.database->connectionString();
            // chopped(4) takes ".gdb" off the path, while the expected name is the full connection
            // string. The result is therefore found only if the program has added both the server
            // and the extension.
            f.reported = f.database->connectionString();
            break;
        // The server is reachable and just the file is absent, so the failure must be an I/O error
        // and not a network one. The set and the row's index make the name unique: row 20 of set
        // "a" gives "missing-a-20.gdb".
        case Named::Missing:
            f.target = f.reported = server.connectionString(
                QDir(server.databaseDir()).filePath(QStringLiteral("missing-%1-%2.gdb").arg(set).arg(i)));
            break;
        // The path is that of an existing database, which leaves the port as the one thing that
        // can fail.
        case Named::NothingListens:
            f.target = f.reported = QStringLiteral("127.0.0.1/1:") + path;
            break;
        }
        // Must come after the database is built with its extra SQL and before any run of the
        // program, or the comparisons would start from the wrong state.
        f.before = snapshot(*f.database);
        fixtures.push_back(std::move(f));
        ++i;
    }
    return fixtures;
}

// Keeps the order of the rows, which the run with one job later expects to find again in the
// output.
QStringList targetsOf(const std::vector<Fixture> &fixtures)
{
    QStringList targets;
    for (const Fixture &f : fixtures)
        targets << f.target;
    return targets;
}

// An error in any row outweighs everything else and gives 1. Otherwise a check that found work
// gives 3, and the rest gives 0. Work counts for a check alone: a repair that has mended
// everything ends with 0. The full table contains Error rows, so it gives 1 both ways.
int expectedExitCode(const std::vector<Row> &rows, bool check)
{
    bool error = false, work = false;
    for (const Row &r : rows) {
        error = error || (check ? r.check : r.repair) == Verdict::Error;
        work = work || (check && r.check == Verdict::NeedsRepair);
    }
    return error ? 1 : work ? 3 : 0;
}

} // namespace

// One set of databases goes through check, repair, check and repair, each step starting from the
// state the step before it left, so the order of the runs matters. A second, untouched set is then
// repaired one at a time and compared with the first.
TEST(BatchProgram, ChecksRepairsAndChecksAgainAsTheTableSays)
{
    const std::vector<Row> rows = table();
    // Stops a table that has shrunk by mistake from passing with hardly anything tested, and
    // guarantees that fixtures[0] exists below.
    ASSERT_GE(rows.size(), 20u);
    Program program;
    std::vector<Fixture> fixtures = makeFixtures(rows, QStringLiteral("a"));
    QStringList targets = targetsOf(fixtures);
    targets << fixtures[0].target << fixtures[0].target; // named thrice, run once

    // The check: each verdict and message, and nothing changed.
    const Outcome checked = program.run(QStringList{"--check", "--json"} + targets);
    EXPECT_EQ(checked.exitCode, expectedExitCode(rows, true)) << checked.err.toStdString();
    // With 22 rows and the two repeats, 24 targets are given and 22 lines must come back.
    EXPECT_EQ(checked.lineCount, int(rows.size())) << checked.out.toStdString();
    for (size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(rows[i].name);
        // A target missing from the output yields a default Line whose verdict is -1. That equals
        // no expected verdict, so the next comparison fails instead of passing unnoticed.
        const Line line = checked.lines.value(fixtures[i].reported);
        EXPECT_EQ(line.verdict, rows[i].check);
        for (const QString &part : rows[i].checkSays)
            EXPECT_TRUE(line.message.contains(part)) << line.message.toStdString();
        // An up-to-date target must carry an empty message, so that any text in a result means
        // there is something to read.
        if (rows[i].check == Verdict::UpToDate) {
            EXPECT_EQ(line.message, QString());
        }
        EXPECT_EQ(snapshot(*fixtures[i].database), fixtures[i].before) << "the check changed the database";
    }

    // The repair with four at once.
    const Outcome repaired = program.run(QStringList{"--repair", "--json", "--jobs", "4"} + targets);
    EXPECT_EQ(repaired.exitCode, expectedExitCode(rows, false)) << repaired.err.toStdString();
    EXPECT_EQ(repaired.lineCount, int(rows.size()));
    std::vector<QStringList> afterRepair;
    for (size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(rows[i].name);
        const Row &r = rows[i];
        TestDatabase &database = *fixtures[i].database;
        const Line line = repaired.lines.value(fixtures[i].reported);
        EXPECT_EQ(line.verdict, r.repair);
        if (r.repair == Verdict::Repaired) {
            EXPECT_EQ(database.selfUpdatesGrants(), repairedGrants());
            const QStringList columns = database.usersColumns();
            // The column must remain exactly if it was there before and the repair was not to drop
            // it. The searched text is a row of the snapshot's column query,
            // table|column|position, so it depends on USER_DOMAINUSER having field position 3 in
            // USERS. For "nothing granted, columns gone" both sides are false: nothing is dropped,
            // but nothing was there either.
            EXPECT_EQ(columns.contains(QStringLiteral("USER_DOMAINUSER")), !r.columnsDropped &&
                      fixtures[i].before.contains(QStringLiteral("USERS|USER_DOMAINUSER|3")));
            if (r.check == Verdict::NeedsRepair) {
                EXPECT_FALSE(line.message.isEmpty()) << "a repair says what it changed";
            }
        } else if (r.named == Named::ConnectionString) {
            // Covers the rows that were already up to date as well as those in error. Missing and
            // NothingListens are left out because their target is not this database.
            EXPECT_EQ(snapshot(database), fixtures[i].before) << "left untouched";
        }
        // A refused repair must give the same reasons as the check did.
        if (r.repair == Verdict::Error) {
            for (const QString &part : r.checkSays)
                EXPECT_TRUE(line.message.contains(part)) << line.message.toStdString();
        }
        // Stored for every row, the failed ones too, so that the index still matches in the second
        // repair.
        afterRepair.push_back(snapshot(database));
    }

    // Checked again: all repaired ones are up to date now, in text lines.
    const Outcome again = program.run(QStringList{"--check"} + targets);
    EXPECT_EQ(again.lineCount, int(rows.size())) << again.out.toStdString();
    for (size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(rows[i].name);
        // Repaired and UpToDate both end as UpToDate now; what could not be repaired must still be
        // reported as an error.
        const Verdict expected = rows[i].repair == Verdict::Error ? Verdict::Error : Verdict::UpToDate;
        EXPECT_EQ(again.lines.value(fixtures[i].reported).verdict, expected);
    }

    // A second repair changes nothing.
    const Outcome second = program.run(QStringList{"--repair", "--json"} + targets);
    for (size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(rows[i].name);
        const Verdict expected = rows[i].repair == Verdict::Error ? Verdict::Error : Verdict::UpToDate;
        EXPECT_EQ(second.lines.value(fixtures[i].reported).verdict, expected);
        // Compared with the state after the first repair, not the original one. The snapshot
        // includes rdb$formats, so a needless second ALTER TABLE would show even if the columns
        // looked the same.
        EXPECT_EQ(snapshot(*fixtures[i].database), afterRepair[i]);
    }

    // The same table repaired one at a time, in text lines, gives the same verdicts.
    std::vector<Fixture> ones = makeFixtures(rows, QStringLiteral("b"));
    // Needs the fresh set "b", since the databases of set "a" are already repaired and would
    // answer UpToDate.
    const Outcome oneByOne = program.run(QStringList{"--repair", "--jobs", "1"} + targetsOf(ones));
    EXPECT_EQ(oneByOne.exitCode, repaired.exitCode);
    EXPECT_EQ(oneByOne.lineCount, int(rows.size()));
    QStringList order;
    for (size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(rows[i].name);
        // The two sets have different file names, so each verdict is looked up under its own
        // reported name.
        EXPECT_EQ(oneByOne.lines.value(ones[i].reported).verdict,
                  repaired.lines.value(fixtures[i].reported).verdict);
        order << ones[i].reported;
    }
    // One at a time: in the order given.
    QStringList printed;
    // The order is read from the raw output because Outcome::lines is a QHash and keeps none.
    for (const QString &text : oneByOne.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        for (const QString &target : order) {
            // The ": " after the name prevents a target from matching the line of a longer one
            // that begins with it: "db1: " does not fit a line starting "db10: ".
            if (text.startsWith(target + QStringLiteral(": ")))
                printed << target;
        }
    }
    EXPECT_EQ(printed, order);
}

// One list is read from a file and others from standard input, followed by lists that must be
// refused. Exit code 3 means that a target needs repair, 2 that the run had no usable list and no
// target was started.
TEST(BatchProgram, TargetsFromAListAndStandardInput)
{
    Program program;
    TestDatabase first(withRows({marker}, grantedRight));
    TestDatabase second(withRows({}));
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // A Cyrillic name, and lines ended either way.
    QFile list(folder.filePath(QStringLiteral("клиенти.txt")));
    // Opened without the Text flag, so the mixed line ends reach the file as written on Windows
    // too.
    ASSERT_TRUE(list.open(QIODevice::WriteOnly));
    // The first database appears twice, once between spaces and once before a CR, and the second
    // just in a comment. If the spaces or the CR stayed in the name, the two entries would count
    // as different targets.
    list.write(QStringLiteral("# клиенти\r\n\r\n  %1  \n# %2\n%1\r\n").arg(first.connectionString(),
                                                                       second.connectionString()).toUtf8());
    // Closing writes out what QFile still buffers; the program must find the whole list when it
    // opens the file.
    list.close();

    // The second database can come just from the argument, as its line in the list is a comment.
    // Two results are expected, one UpToDate and one NeedsRepair, hence exit code 3.
    const Outcome fromFile = program.run({"--check", "--from", list.fileName(), second.connectionString()});
    EXPECT_EQ(fromFile.exitCode, 3);
    EXPECT_EQ(fromFile.lineCount, 2);
    EXPECT_EQ(fromFile.lines.value(first.connectionString()).verdict, Verdict::UpToDate);
    EXPECT_EQ(fromFile.lines.value(second.connectionString()).verdict, Verdict::NeedsRepair);

    // Piped in as a Linux shell sends it, and as a Windows editor or shell would: UTF-8, lines
    // ended by "\n" or "\r\n".
    const struct {
        const char *name;
        QString text;
    } inputs[] = {
        {"lines ended by LF", QStringLiteral("%1\n")},
        {"CR LF and a Cyrillic comment", QStringLiteral("# списък на клиента\r\n%1\r\n")},
    };
    for (const auto &input : inputs) {
        SCOPED_TRACE(input.name);
        QProcess piped;
        // Started by hand instead of through run(), which waits for the end at once and leaves no
        // chance to write the input.
        program.start(piped, {"--check", "--json", "--from", "-"});
        piped.write(input.text.arg(second.connectionString()).toUtf8());
        // Ends the input once the pending bytes are written. Without it a program reading to the
        // end of its input would wait until the bound in finish() runs out.
        piped.closeWriteChannel();
        const Outcome fromInput = Program::finish(piped, true);
        EXPECT_EQ(fromInput.exitCode, 3) << fromInput.err.toStdString();
        EXPECT_EQ(fromInput.lineCount, 1);
        EXPECT_EQ(fromInput.lines.value(second.connectionString()).verdict, Verdict::NeedsRepair);
    }

    const Outcome unreadable = program.run({"--check", "--from", folder.filePath(QStringLiteral("none.txt"))});
    EXPECT_EQ(unreadable.exitCode, 2);
    EXPECT_EQ(unreadable.out, QString());
    EXPECT_TRUE(unreadable.err.contains(QStringLiteral("none.txt")));
    // A NUL inside a line: the list is refused, naming the line, and nothing is tried.
    // Not "nul.txt": Windows takes any name NUL for its null device.
    QFile withNul(folder.filePath(QStringLiteral("with-nul.txt")));
    ASSERT_TRUE(withNul.open(QIODevice::WriteOnly));
    withNul.write(second.connectionString().toUtf8() + "\n# c\n/tmp/a" + QByteArray(1, '\0') + "b.gdb\n");
    withNul.close();
    const Outcome nul = program.run({"--check", "--from", withNul.fileName()});
    EXPECT_EQ(nul.exitCode, 2);
    // The valid target in the first line must not have been run either: the whole list is refused
    // before any work starts.
    EXPECT_EQ(nul.out, QString());
    EXPECT_TRUE(nul.err.contains(fixup::texts::targetListNulByte(withNul.fileName(), 3))) << nul.err.toStdString();
    QFile comments(folder.filePath(QStringLiteral("comments.txt")));
    ASSERT_TRUE(comments.open(QIODevice::WriteOnly));
    comments.write("# none yet\n\n");
    comments.close();
    // A readable list without a single target is an error of use, not a success with nothing to
    // do.
    const Outcome onlyComments = program.run({"--repair", "--from", comments.fileName()});
    EXPECT_EQ(onlyComments.exitCode, 2);
    EXPECT_TRUE(onlyComments.err.contains(fixup::texts::noTargets()));
}

TEST(BatchProgram, OnATerminalAProgressLineThatTheSummaryReplaces)
{
    if (onWindows())
        GTEST_SKIP() << "the terminal comes from script(1), a Linux tool; under Wine a test program has no "
                        "console to give the program";
    Program program;
    TestDatabase database(withRows({}));
    const QString screen = program.runOnTerminal({"--check", "--jobs", "1", database.connectionString()});
    // Drawn before the first target ends and after it, each time over the line before.
    EXPECT_TRUE(screen.contains(QStringLiteral("\r\033[K0 от 1 готови, грешки: 0, 0:0"))) << screen.toStdString();
    // "\r\033[K" goes back to the start of the line and erases it. The text says "1 of 1 done,
    // errors: 0". The time is cut off after "0:0", so it fits 0:00 to 0:09, and a check that takes
    // ten seconds or more would not match.
    EXPECT_TRUE(screen.contains(QStringLiteral("\r\033[K1 от 1 готови, грешки: 0, 0:0"))) << screen.toStdString();
    EXPECT_TRUE(screen.contains(database.connectionString() + QStringLiteral(": нуждае се от поправка")));
    // The summary takes the progress line's place and ends the screen.
    const QRegularExpression summaryLast(
        QStringLiteral("\r\033\\[KБази: 1 \\(за поправка: 1, актуални: 0, с грешка: 0\\) за 0:\\d\\d\\.\r?\n$"));
    // An invalid pattern matches nothing, so this tells a mistake in the expression from a wrong
    // screen. The expression accepts any seconds below one minute, and an optional CR, since a
    // terminal usually turns "\n" into "\r\n".
    EXPECT_TRUE(summaryLast.isValid());
    EXPECT_TRUE(screen.contains(summaryLast))
        << screen.toStdString();
}

TEST(BatchProgram, PasswordsComeFromTheSettingsFileOnly)
{
    // Hides the file's other Row inside this test. An empty message here means that the program
    // must give none; otherwise it is the start of the expected one.
    struct Row {
        const char *name;
        bool firstRight;
        bool fallbackRight;
        Verdict verdict;
        QString message;
    };
    const Row rows[] = {
        {"first right", true, false, Verdict::UpToDate, {}},
        {"fallback right", false, true, Verdict::UpToDate, {}},
        {"both wrong", false, false, Verdict::Error, connectionFailed},
    };
    Program program;
    // Already up to date, so --repair has nothing to change and both modes must give the same
    // verdict in every round.
    TestDatabase database(withRows({marker}, grantedRight));
    const QString right = FirebirdServer::instance().sysdbaPassword();
    // Must differ from the server's real password, or the row with both wrong would connect.
    const QString wrong = QStringLiteral("not-it!");
    for (const Row &r : rows) {
        SCOPED_TRACE(r.name);
        // Rewrites the whole settings file before the runs of this row; each run is a new process,
        // so nothing carries over from the row before.
        program.setPasswords(r.firstRight ? right : wrong, r.fallbackRight ? right : wrong);
        for (const char *mode : {"--check", "--repair"}) {
            SCOPED_TRACE(mode);
            const Outcome outcome = program.run({mode, "--json", database.connectionString()});
            EXPECT_EQ(outcome.exitCode, r.verdict == Verdict::Error ? 1 : 0);
            EXPECT_EQ(outcome.lines.value(database.connectionString()).verdict, r.verdict);
            const QString message = outcome.lines.value(database.connectionString()).message;
            // When the first password is refused and the fallback works, the message must be empty
            // as well. If both are refused, it must say so after the general connection failure.
            if (r.message.isEmpty())
                EXPECT_EQ(message, QString());
            else
                EXPECT_TRUE(message.startsWith(r.message) && message.contains(fixup::texts::bothPasswordsRejected()))
                    << message.toStdString();
            EXPECT_FALSE(outcome.out.contains(right) || outcome.err.contains(right)) << "a password shown";
        }
    }

    // Comes last, as the runs above need the file. Without it the program must end with 1, print
    // no result line and name the command that sets the passwords.
    program.removeSettings();
    const Outcome missing = program.run({"--repair", database.connectionString()});
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_EQ(missing.out, QString()) << "no target starts without the settings";
    EXPECT_TRUE(missing.err.contains(QStringLiteral("fixup --set-passwords"))) << missing.err.toStdString();
}
