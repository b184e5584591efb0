/*
 * Checks how command-line arguments become a request, from the parser alone up to the built
 * program. Tables of argument lists go through parsed() into a CommandLine, whose accessors are
 * then compared with the row; one test parses several times with one object to see that nothing is
 * carried over. A path argument is followed further: its conversion is compared with the real file
 * dialog, and a run with a fake interface shows which connection string it leads to. The last test
 * starts the program as a child process and reads its exit code and both output streams. The
 * dialog test changes the process's current folder and has to put it back.
 */
#include "FakeRunUi.h"
#include "ModalDriver.h"

#include <fixup/CommandLine.h>
#include <fixup/FixupRun.h>
#include <fixup/ProcessFrame.h>
#include <fixup/RunUi.h>

#include <QDir>
#include <QLineEdit>
#include <QOperatingSystemVersion>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using Request = fixup::CommandLine::Request;

namespace {

// One argument list and all that the parser must report for it. A row expecting Request::Wrong
// needs a text in errorNames, since an empty one is contained in any error and would prove
// nothing.
struct ParseRow {
    const char *name;
    QStringList arguments;          // after the program
    Request request;
    // No value means that no path was taken, which is different from an empty path: the argument
    // "" is refused as an error.
    std::optional<QString> databaseFile;
    bool systemFile;
    QString group;
    QString errorNames;             // a part of the error text
};

// Puts a program name in front, because parse() takes the whole list with the program first;
// without it the first real argument would stand in the program's place.
fixup::CommandLine::Request parsed(fixup::CommandLine &line, const QStringList &arguments)
{
    return line.parse(QStringList{QStringLiteral("fixup")} + arguments);
}

} // namespace

// Each row gets a CommandLine of its own, so no result can come from an earlier row. The refused
// rows cover single bad values as well as options that are valid only in other company, such as
// --group without --system.
TEST(CommandLine, ParsesEachRequestAndRefusesWrongCombinations)
{
    // A folder that exists wherever the suite runs, so its row is refused for being a folder, and
    // the error has to name it.
    const QString folder = QDir::tempPath();
    // The numeric limits are tested from just outside: 0 and 65 for --jobs, 0 and 3601 for
    // --timeout. The values just inside, 1, 64 and 3600, are accepted in the table of the next
    // test.
    const ParseRow rows[] = {
        {"no arguments", {}, Request::Run, std::nullopt, false, {}, {}},
        {"a path", {"/srv/app/sys"}, Request::Run, QStringLiteral("/srv/app/sys"), false, {}, {}},
        {"a path after --", {"--", "-odd name"}, Request::Run, QStringLiteral("-odd name"), false, {}, {}},
        {"-h", {"-h"}, Request::Help, std::nullopt, false, {}, {}},
        {"--help wins over the rest", {"--check-settings", "--help"}, Request::Help, std::nullopt, false, {}, {}},
        {"-v", {"-v"}, Request::Version, std::nullopt, false, {}, {}},
        {"--version", {"--version"}, Request::Version, std::nullopt, false, {}, {}},
        {"--set-passwords", {"--set-passwords"}, Request::SetPasswords, std::nullopt, false, {}, {}},
        {"system file", {"--set-passwords", "--system"}, Request::SetPasswords, std::nullopt, true, {}, {}},
        {"system file for a group", {"--set-passwords", "--system", "--group", "operators"},
         Request::SetPasswords, std::nullopt, true, QStringLiteral("operators"), {}},
        {"--group=NAME", {"--set-passwords", "--system", "--group=operators"},
         Request::SetPasswords, std::nullopt, true, QStringLiteral("operators"), {}},
        {"--check-settings", {"--check-settings"}, Request::CheckSettings, std::nullopt, false, {}, {}},
        {"unknown options, each named", {"--colour", "-x"}, Request::Wrong, std::nullopt, false, {},
         QStringLiteral("--colour, -x")},
        {"two paths", {"/a/sys", "/b/sys"}, Request::Wrong, std::nullopt, false, {}, QStringLiteral("един път")},
        {"an empty path", {""}, Request::Wrong, std::nullopt, false, {}, QStringLiteral("празен")},
        {"a folder", {folder}, Request::Wrong, std::nullopt, false, {}, folder},
        {"a path and a request", {"--check-settings", "/a/sys"}, Request::Wrong, std::nullopt, false, {},
         QStringLiteral("--check-settings и път")},
        {"two requests", {"--set-passwords", "--check-settings"}, Request::Wrong, std::nullopt, false, {},
         QStringLiteral("--set-passwords и --check-settings")},
        {"--system alone", {"--system"}, Request::Wrong, std::nullopt, false, {}, QStringLiteral("--system")},
        {"--group without --system", {"--set-passwords", "--group", "operators"}, Request::Wrong, std::nullopt,
         false, {}, QStringLiteral("--group")},
        {"--group twice", {"--set-passwords", "--system", "--group=a", "--group=b"}, Request::Wrong,
         std::nullopt, false, {}, QStringLiteral("--group")},
        {"--group empty", {"--set-passwords", "--system", "--group="}, Request::Wrong, std::nullopt, false, {},
         QStringLiteral("--group")},
        {"--group without its value", {"--set-passwords", "--system", "--group"}, Request::Wrong, std::nullopt,
         false, {}, QStringLiteral("--group")},
        {"a value for --version", {"--version=2"}, Request::Wrong, std::nullopt, false, {},
         QStringLiteral("--version")},
        {"--check and --repair", {"--check", "--repair", "/a/sys"}, Request::Wrong, std::nullopt, false, {},
         QStringLiteral("--check и --repair")},
        {"--check with a request", {"--check", "--check-settings", "/a/sys"}, Request::Wrong, std::nullopt,
         false, {}, QStringLiteral("--check-settings и --check")},
        {"--check without a target", {"--check"}, Request::Wrong, std::nullopt, false, {},
         QStringLiteral("нито една")},
        {"--repair with an empty target", {"--repair", "/a/sys", ""}, Request::Wrong, std::nullopt, false, {},
         QStringLiteral("Празна цел")},
        {"--jobs 0", {"--check", "--jobs", "0", "/a/sys"}, Request::Wrong, std::nullopt, false, {},
         QStringLiteral("--jobs")},
        {"--jobs not a number", {"--check", "--jobs=four", "/a/sys"}, Request::Wrong, std::nullopt, false, {},
         QStringLiteral("--jobs")},
        {"--jobs over the limit", {"--check", "--jobs=65", "/a/sys"}, Request::Wrong, std::nullopt, false, {},
         QStringLiteral("--jobs")},
        {"--jobs without a mode", {"--jobs=2", "/a/sys"}, Request::Wrong, std::nullopt, false, {},
         QStringLiteral("--jobs се използва само")},
        {"--json without a mode", {"--json"}, Request::Wrong, std::nullopt, false, {},
         QStringLiteral("--json се използва само")},
        {"--timeout 0", {"--check", "--timeout=0", "/a/sys"}, Request::Wrong, std::nullopt, false, {},
         QStringLiteral("--timeout")},
        {"--timeout not a number", {"--check", "--timeout", "2s", "/a/sys"}, Request::Wrong, std::nullopt, false,
         {}, QStringLiteral("--timeout")},
        {"--timeout over an hour", {"--repair", "--timeout=3601", "/a/sys"}, Request::Wrong, std::nullopt, false,
         {}, QStringLiteral("--timeout")},
        {"--timeout without a mode", {"--timeout=5", "/a/sys"}, Request::Wrong, std::nullopt, false, {},
         QStringLiteral("--timeout се използва само")},
        {"--keep-dropped with --check", {"--check", "--keep-dropped=/k", "/a/sys"}, Request::Wrong, std::nullopt,
         false, {}, QStringLiteral("--keep-dropped се използва само със --repair")},
        {"--keep-dropped empty", {"--repair", "--keep-dropped=", "/a/sys"}, Request::Wrong, std::nullopt, false,
         {}, QStringLiteral("--keep-dropped иска папка")},
        {"--from without a mode", {"--from", "list"}, Request::Wrong, std::nullopt, false, {},
         QStringLiteral("--from се използва само")},
        {"--from with an empty name", {"--check", "--from="}, Request::Wrong, std::nullopt, false, {},
         QStringLiteral("не може да бъде прочетен")},
        {"--check with --system", {"--check", "--system", "/a/sys"}, Request::Wrong, std::nullopt, false, {},
         QStringLiteral("--system се използва само")},
        {"--repair with --group", {"--repair", "--group", "operators", "/a/sys"}, Request::Wrong, std::nullopt,
         false, {}, QStringLiteral("--group се използва само")},
        {"--repair with --system and --group", {"--repair", "--system", "--group=operators", "--from", "list"},
         Request::Wrong, std::nullopt, false, {}, QStringLiteral("--system се използва само")},
    };
    for (const ParseRow &r : rows) {
        SCOPED_TRACE(r.name);
        fixup::CommandLine line;
        EXPECT_EQ(parsed(line, r.arguments), r.request);
        // The request is both returned and kept; callers may use either, so the two must agree.
        EXPECT_EQ(line.request(), r.request);
        EXPECT_EQ(line.databaseFile(), r.databaseFile);
        // A refused line must leave nothing half taken. With --system and two --group options the
        // row expects false and an empty group, although --system itself was well formed; likewise
        // "--check-settings /a/sys" leaves no database file.
        EXPECT_EQ(line.systemFile(), r.systemFile);
        EXPECT_EQ(line.group(), r.group);
        // The error text is tied to the request in both directions: a refusal has to name its
        // cause, and an accepted line has to leave the text empty.
        if (r.request == Request::Wrong)
            EXPECT_TRUE(line.error().contains(r.errorNames)) << line.error().toStdString();
        else
            EXPECT_TRUE(line.error().isEmpty()) << line.error().toStdString();
    }
}

// The two batch modes collect paths as targets and --from names as lists. Both are expected
// exactly as typed and in order: "/a/sys" gets no extension here, and "-" stays "-".
TEST(CommandLine, CheckAndRepairTakeManyTargetsAndTheirOptions)
{
    struct Row {
        const char *name;
        QStringList arguments;
        Request request;
        QStringList targets;
        QStringList lists;
        // Rows without --jobs expect 4, written as a number, so a change of the default has to be
        // made here too.
        int jobs;
        bool json;
        // The last two fields have defaults, so a row names them only when it gives --timeout or
        // --keep-dropped.
        int timeout = fixup::CommandLine::DefaultTimeout;
        QString keepDropped = {};
    };
    // The list files named here are never created, so parsing must succeed without reading them. A
    // repeated --jobs is allowed and the last one counts, 2 then 3 giving 3, whereas a repeated
    // --group is refused in the table above.
    const Row rows[] = {
        {"--check of two", {"--check", "/a/sys", "srv:/b/sys.gdb"}, Request::Check,
         {"/a/sys", "srv:/b/sys.gdb"}, {}, 4, false},
        {"--repair from a list", {"--repair", "--from", "list.txt"}, Request::Repair, {}, {"list.txt"}, 4, false},
        {"standard input and an argument", {"--repair", "--from=-", "/a/sys"}, Request::Repair, {"/a/sys"},
         {"-"}, 4, false},
        {"two lists", {"--check", "--from", "a", "--from", "b"}, Request::Check, {}, {"a", "b"}, 4, false},
        {"--jobs 1 and --json", {"--check", "--jobs", "1", "--json", "/a"}, Request::Check, {"/a"}, {}, 1, true},
        {"--jobs=64", {"--repair", "--jobs=64", "/a"}, Request::Repair, {"/a"}, {}, 64, false},
        {"the last --jobs", {"--repair", "--jobs=2", "--jobs=3", "/a"}, Request::Repair, {"/a"}, {}, 3, false},
        {"--timeout", {"--check", "--timeout", "2", "/a"}, Request::Check, {"/a"}, {}, 4, false, 2},
        {"--keep-dropped", {"--repair", "--keep-dropped", "/kept", "--timeout=3600", "/a"}, Request::Repair,
         {"/a"}, {}, 4, false, 3600, "/kept"},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.name);
        fixup::CommandLine line;
        EXPECT_EQ(parsed(line, r.arguments), r.request) << line.error().toStdString();
        EXPECT_EQ(line.targets(), r.targets);
        EXPECT_EQ(line.targetLists(), r.lists);
        EXPECT_EQ(line.jobs(), r.jobs);
        EXPECT_EQ(line.json(), r.json);
        EXPECT_EQ(line.timeout(), r.timeout);
        EXPECT_EQ(line.keepDropped(), r.keepDropped);
        // In these modes even a single path is a target; the database file belongs to the ordinary
        // run and stays unset.
        EXPECT_EQ(line.databaseFile(), std::nullopt);
    }
}

// One object parses five lines in turn, and what each line set must be gone after the next.
TEST(CommandLine, ParsingAgainForgetsTheEarlierRequest)
{
    fixup::CommandLine line;
    ASSERT_EQ(parsed(line, {"--set-passwords", "--system", "--group=operators"}), Request::SetPasswords);
    ASSERT_EQ(parsed(line, {"/a/sys"}), Request::Run);
    EXPECT_FALSE(line.systemFile());
    EXPECT_TRUE(line.group().isEmpty());
    // The line before this one set a database file, so a refused line is also seen to clear it.
    ASSERT_EQ(parsed(line, {"--nope"}), Request::Wrong);
    EXPECT_EQ(line.databaseFile(), std::nullopt);
    // Sets all the batch options and a target at once, so that the plain path parsed next has
    // something of each to forget. With --jobs=2, for example, a leftover would show as 2 instead
    // of the default.
    ASSERT_EQ(parsed(line, {"--repair", "--jobs=2", "--json", "--from=l", "--timeout=9", "--keep-dropped=k", "/a"}),
              Request::Repair);
    ASSERT_EQ(parsed(line, {"/a/sys"}), Request::Run);
    EXPECT_EQ(line.timeout(), fixup::CommandLine::DefaultTimeout);
    EXPECT_TRUE(line.keepDropped().isEmpty());
    EXPECT_TRUE(line.targets().isEmpty());
    EXPECT_TRUE(line.targetLists().isEmpty());
    EXPECT_EQ(line.jobs(), fixup::CommandLine::DefaultJobs);
    EXPECT_FALSE(line.json());
}

// The path from the command line must come out as the file dialog gives the
// same name typed into it, so the real dialog is the reference.
TEST(CommandLine, APathBecomesWhatTheFileDialogMakesOfTheSameName)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QDir root(folder.path());
    // Makes both levels, so the absolute name in "Бази данни" has its folder too. Only folders are
    // made: the databases named below do not exist, and both ways must still accept their names.
    ASSERT_TRUE(root.mkpath(QStringLiteral("Бази данни/2024")));
    ASSERT_TRUE(root.mkpath(QStringLiteral("v1.2")));
    // The current folder belongs to the whole process, so the earlier one is kept for the tests
    // that follow.
    const QString previous = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(folder.path())); // no initial folder: the dialog opens here

    const QString names[] = {
        QStringLiteral("sys"),
        QStringLiteral("sys.gdb"),
        QStringLiteral("other.fdb"),
        QStringLiteral("нова база"),
        QStringLiteral("Бази данни/2024/sys"),
        QStringLiteral("v1.2/sys"),                           // a dot in a folder is no extension
        QStringLiteral(".hidden"),
        root.filePath(QStringLiteral("Бази данни/sys")),      // absolute
    };
    fixup::DialogRunUi ui(QStringLiteral("fixup"));
    for (const QString &name : names) {
        SCOPED_TRACE(name.toStdString());
        // Has to be arranged before chooseDatabaseFile(), which returns only when the dialog is
        // closed; the handler types the name and closes it from inside that call.
        whenModalShown([&](QWidget *modal) {
            // This is the object name of the name field in Qt's own file dialog. A native system
            // dialog has no such widget and could not be driven this way.
            QLineEdit *edit = modal->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
            ASSERT_NE(edit, nullptr);
            edit->setText(name);
            QTest::keyClick(edit, Qt::Key_Return);
        });
        const std::optional<QString> chosen = ui.chooseDatabaseFile();
        ASSERT_TRUE(chosen.has_value());
        // The same folder is given here explicitly that the dialog took from the process, so a
        // relative name such as "v1.2/sys" starts from one place in both.
        EXPECT_EQ(fixup::databaseFileFromArgument(name, folder.path()), *chosen);
    }
    // Also needed before the temporary folder is removed at the end of the test, since Windows
    // does not delete a folder that is some process's current one.
    QDir::setCurrent(previous);
}

// Follows a given path through a whole run up to the first question, where the connection string
// is offered.
TEST(CommandLine, AGivenPathSkipsTheFileDialogAndIsOfferedWithTheServerPrefix)
{
    FakeRunUi ui;
    // A path unlike the given one, so if the dialog's choice were used, it would show in the
    // offered string.
    ui.chosenFile = QStringLiteral("/never/chosen.gdb");
    // Declines the offered string without changing it, so the run ends there and no server is
    // needed.
    ui.answerQuery = [](QString &) { return false; };
    fixup::FixupRun run(ui, {QStringLiteral("/nonexistent/fixup/fixup.conf")});
    // On Windows a path from the root is on the current folder's drive, and offered with "\".
    const bool windows = QOperatingSystemVersion::currentType() == QOperatingSystemVersion::Windows;
    // On Linux "/path/sys" is already absolute and "/home" plays no part; on Windows "D:/home"
    // lends only its drive, giving D:\path\sys.gdb.
    run.setDatabaseFile(fixup::databaseFileFromArgument(QStringLiteral("/path/sys"),
                                                        windows ? QStringLiteral("D:/home") : QStringLiteral("/home")));
    // Declining the question is an ordinary end: the exit code is 0 and, as checked below, no
    // message is shown.
    EXPECT_EQ(fixup::runProcess(ui, [&] { run.run(); }), 0);
    EXPECT_EQ(ui.fileDialogs, 0);
    // Comparing the whole list also shows that the question was asked exactly once.
    EXPECT_EQ(ui.offeredConnectionStrings, QStringList{windows ? QStringLiteral("127.0.0.1/3050:D:\\path\\sys.gdb")
                                                               : QStringLiteral("127.0.0.1/3050:/path/sys.gdb")});
    EXPECT_TRUE(ui.messages.isEmpty());
}

namespace {

// What one run of the program left behind. An exit code of -1 means that it did not start, did not
// finish in time or crashed; no row expects it, so each of these fails the test.
struct Answer {
    int exitCode = -1;
    QString out;
    QString err;
};

// A console program on Windows ends its lines as Windows does, with CR LF.
QString linesOf(const QByteArray &output)
{
    // With the line ends made alike, the rows can write "\n" on both systems.
    return QString::fromUtf8(output).replace(QLatin1String("\r\n"), QLatin1String("\n"));
}

// The real program with no display of any kind: a window, or merely a
// QApplication, would end it with an error instead of an answer.
Answer runWithoutDisplay(const QStringList &arguments)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // QT_QPA_PLATFORM goes as well, because a value such as "offscreen" inherited from the suite
    // would let a QApplication start without a display and hide the mistake.
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        environment.remove(QString::fromLatin1(name));
    QProcess program;
    program.setProcessEnvironment(environment);
    program.start(QStringLiteral(FIXUP_PROGRAM), arguments);
    if (!program.waitForFinished(30000))
        return {};
    // After a crash QProcess's exit code has no meaning, so -1 replaces it.
    return {program.exitStatus() == QProcess::NormalExit ? program.exitCode() : -1,
            linesOf(program.readAllStandardOutput()), linesOf(program.readAllStandardError())};
}

} // namespace

// Answers that were asked for go to standard output with code 0, refusals to standard error with
// code 2; the other stream has to stay empty.
TEST(CommandLineProgram, AnswersOnTheTerminalWithoutADisplay)
{
    struct Row {
        const char *name;
        QStringList arguments;
        int exitCode;
        QString out;        // a part of standard output; empty: nothing at all
        QString err;        // a part of standard error; empty: nothing at all
    };
    const QString version = QStringLiteral("fixup " FIXUP_VERSION "\n");
    const Row rows[] = {
        {"--help", {"--help"}, 0, QStringLiteral("--check-settings"), {}},
        {"--help names both modes", {"--help"}, 0, QStringLiteral("--repair"), {}},
        {"--help names the exit code of a check", {"--help"}, 0, QStringLiteral("3 когато --check"), {}},
        {"-h", {"-h"}, 0, QStringLiteral("Показва тази помощ."), {}},
        {"--version", {"--version"}, 0, version, {}},
        {"-v", {"-v"}, 0, version, {}},
        {"an unknown option", {"--colour"}, 2, {}, QStringLiteral("fixup: Непозната опция: --colour.\n")},
        {"a missing value, in Qt's Bulgarian", {"--set-passwords", "--system", "--group"}, 2, {},
         QStringLiteral("Липсва стойност")},
        {"two paths", {"/a/sys", "/b/sys"}, 2, {}, QStringLiteral("Вижте fixup --help.")},
        {"--check with an option of --set-passwords", {"--check", "--system", "/a/sys"}, 2, {},
         QStringLiteral("fixup: --system се използва само със --set-passwords.\n")},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.name);
        const Answer answer = runWithoutDisplay(r.arguments);
        EXPECT_EQ(answer.exitCode, r.exitCode) << answer.err.toStdString();
        // An empty expectation needs a comparison of its own: any text contains the empty string,
        // so contains() would let stray output pass.
        if (r.out.isEmpty())
            EXPECT_EQ(answer.out, QString());
        else
            EXPECT_TRUE(answer.out.contains(r.out)) << answer.out.toStdString();
        if (r.err.isEmpty())
            EXPECT_EQ(answer.err, QString());
        else
            EXPECT_TRUE(answer.err.contains(r.err)) << answer.err.toStdString();
    }
    // The rows above look only for a part of the output, so extra lines around the version would
    // pass there; here the output must be equal to it.
    EXPECT_EQ(runWithoutDisplay({QStringLiteral("--version")}).out, version); // the whole line, nothing else
}
