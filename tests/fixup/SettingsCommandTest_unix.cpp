// --set-passwords and --check-settings, always through the real program: its
// input through a pipe or a terminal, its file read back by its own reader.
#include "QtPrinters.h"

#include <fixup/DeploymentSettings.h>
#include <fixup/Texts.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <random>

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <pty.h>
#include <pwd.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// run() also returns these defaults when the program did not start or ran past its time limit, so
// -1 with empty texts covers those cases as well as a crash.
struct Outcome {
    int exitCode = -1;      // -1: the program crashed or was killed
    QString out;
    QString err;
};

// The effective user decides what chown, setuid and writing root's files allow, so the cases that
// need those skip themselves when this is false.
bool asRoot()
{
    return ::geteuid() == 0;
}

// The program is run under this id in one test and a file is given to it in another, where the
// expected message names the owner as "nobody", so the id must belong to that name on the machine.
const uid_t nobodyUid = 65534;
const gid_t nogroupGid = 65534;

// A home of its own for each case: the user's file and a system-wide folder
// the program reads instead of the real ones.
class SettingsCommand : public testing::Test {
protected:
    // A failed ASSERT here keeps the test body from running. QTemporaryDir makes its folder
    // accessible to its owner alone. The chmod to 0755 lets a program running as nobody pass
    // through it, so that the refusal it meets comes from the folders below and not from the path
    // to them.
    void SetUp() override
    {
        ASSERT_TRUE(home.isValid());
        ASSERT_TRUE(QDir().mkpath(userFolder()));
        ASSERT_TRUE(QDir().mkpath(systemFolder()));
        ::chmod(QFile::encodeName(home.path()).constData(), 0755);
    }

    // The part before "fixup" must stay the same as the XDG_CONFIG_HOME that run() and
    // onTerminal() set, and likewise for systemFolder() and XDG_CONFIG_DIRS. Otherwise the tests
    // would look at other files than the program does.
    QString userFolder() const { return home.filePath(QStringLiteral("config/fixup")); }
    QString systemFolder() const { return home.filePath(QStringLiteral("etc/fixup")); }
    QString userFile() const { return userFolder() + QStringLiteral("/fixup.conf"); }
    QString systemFile() const { return systemFolder() + QStringLiteral("/fixup.conf"); }

    // Runs the program to its end with input as the whole of its standard input. inChild runs in
    // the forked child before the program replaces it, so it may change that process's user,
    // limits or signals without touching the test itself. It should keep to plain system calls.
    Outcome run(const QStringList &arguments, const QByteArray &input = {},
                std::function<void()> inChild = {}) const
    {
        QProcess program;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
        environment.insert(QStringLiteral("XDG_CONFIG_DIRS"), home.filePath(QStringLiteral("etc")));
        // Without these two the result does not depend on the desktop session the tests are
        // started from.
        environment.remove(QStringLiteral("DISPLAY"));
        environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
        program.setProcessEnvironment(environment);
        if (inChild)
            program.setChildProcessModifier(inChild);
        program.start(QStringLiteral(FIXUP_PROGRAM), arguments);
        if (!program.waitForStarted())
            return {};
        program.write(input);
        // The channel closes once the pending input is written. The program then sees the end of
        // its input, which the rows with too few lines depend on.
        program.closeWriteChannel();
        if (!program.waitForFinished(30000)) {
            // The second wait collects the killed process, so that QProcess is not destroyed while
            // its program still runs.
            program.kill();
            program.waitForFinished();
            return {};
        }
        // exitCode() means something after a normal exit alone, so an end by a signal is turned
        // into -1 here. AnInterruptedWriteLeavesTheOldFileWhole relies on that.
        return {program.exitStatus() == QProcess::NormalExit ? program.exitCode() : -1,
                QString::fromUtf8(program.readAllStandardOutput()),
                QString::fromUtf8(program.readAllStandardError())};
    }

    // A file that cannot be opened reads as empty. The callers compare with non-empty earlier
    // contents, so a file that has vanished still fails the comparison.
    static QByteArray contents(const QString &path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // A failed ASSERT returns from this function and not from the test that called it, though the
    // test is still marked as failed.
    static void put(const QString &path, const QByteArray &bytes, mode_t mode = 0600)
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
        file.close();
        // The mode is set explicitly because the umask would narrow the one given at creation, and
        // because truncating an existing file keeps its old mode.
        ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), mode), 0);
    }

    // Everything in a folder but the files named: a temporary file left behind shows up here.
    static QStringList othersIn(const QString &folder, const QStringList &expected)
    {
        // Hidden entries are listed too, so a temporary file whose name begins with a dot is also
        // found.
        QStringList found = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        for (const QString &name : expected)
            found.removeAll(name);
        return found;
    }

    // Each test has a fixture object and so a folder of its own, removed at its end. The rows
    // looped over inside one test share it, which is why they put the old file back or tidy up
    // between rounds.
    QTemporaryDir home;
};

// Characters a deployment's passwords may hold, the awkward ones for an INI
// line over-represented.
QString randomPassword(std::mt19937 &random)
{
    // Every character here has to exist in WIN1251 and none may be a line break, because the
    // program refuses such passwords and the round trip expects exit code 0. All of them are
    // single UTF-16 units, so picking by index cannot split a character.
    static const QString alphabet = QStringLiteral(
        " \t\"\\,;#=[]'`$%@!&*(){}:/|<>?~^+-_.абвгдежзийклмнопрстуфхцчшщъьюяАБВЮЯ€№\u00a0"
        "azAZ09");
    // Both bounds are inclusive: at least one character, since an empty password is refused, and
    // for the index below at most size() - 1.
    std::uniform_int_distribution<int> length(1, 24);
    std::uniform_int_distribution<qsizetype> pick(0, alphabet.size() - 1);
    QString password;
    for (int i = length(random); i > 0; --i)
        password += alphabet[pick(random)];
    // Values that look quoted, or begin with what a comment or a group begins with.
    switch (random() % 8) {
    // Four of the eight remainders decorate the password and the other four leave it as drawn. For
    // example, ab becomes "ab" with its quotes for 0, #ab for 1, [ab] for 2 and ;ab for 3. The
    // reader must give these marks back as part of the value.
    case 0: return QLatin1Char('"') + password + QLatin1Char('"');
    case 1: return QLatin1Char('#') + password;
    case 2: return QLatin1Char('[') + password + QLatin1Char(']');
    case 3: return QLatin1Char(';') + password;
    default: return password;
    }
}

} // namespace

TEST_F(SettingsCommand, EveryPasswordWrittenThroughAPipeIsReadBackExactly)
{
    // A fixed seed repeats the same run with the same standard library. The distributions may draw
    // differently in another one, so the trace prints both passwords as well as the seed and the
    // round.
    const unsigned seed = 20261215;
    std::mt19937 random(seed);
    // All rounds write the same file, so from the second one on this also covers replacing an
    // existing file.
    for (int round = 0; round < 60; ++round) {
        const QString first = randomPassword(random);
        const QString fallback = randomPassword(random);
        SCOPED_TRACE(testing::Message() << "seed " << seed << ", round " << round << ": [" << first.toStdString()
                                        << "] [" << fallback.toStdString() << "]");
        const Outcome written = run({QStringLiteral("--set-passwords")}, (first + '\n' + fallback + '\n').toUtf8());
        ASSERT_EQ(written.exitCode, 0) << written.err.toStdString();
        // The file is read by the product's own reader, so what is tested is that writer and
        // reader agree on quoting, whatever form the line takes in the file.
        const QHash<QString, QString> values = fixup::readSettingsFile(userFile());
        EXPECT_EQ(values.value(QStringLiteral("FirstPassword")), first);
        EXPECT_EQ(values.value(QStringLiteral("FallbackPassword")), fallback);
        // Exactly two keys: a password that spilled over into a further line or key would show up
        // here.
        EXPECT_EQ(values.size(), 2);
        // One fixed line and nothing else: no password is ever shown.
        EXPECT_EQ(written.out, QStringLiteral("Паролите са записани в %1.\n").arg(userFile()));
        EXPECT_EQ(written.err, QString());
    }
    // The same pair without the last line's end.
    ASSERT_EQ(run({QStringLiteral("--set-passwords")}, "first7p\nfallback9").exitCode, 0);
    fixup::DeploymentSettings settings({userFile()});
    EXPECT_EQ(settings.FirstPassword(), QStringLiteral("first7p"));
    EXPECT_EQ(settings.FallbackPassword(), QStringLiteral("fallback9"));
}

TEST_F(SettingsCommand, RefusesWhatCannotBeAPasswordAndWritesNothing)
{
    struct Row {
        const char *name;
        QByteArray input;
        QString message;
    };
    // The inputs differ in small ways that must lead to different messages. "first7p\n" is one
    // line, while "first7p\n\n" is two with the second empty. With "\r\n" the carriage return
    // stays at the end of the password. The byte \xff cannot occur in UTF-8 at all, and its escape
    // ends at the backslash after it; a letter from a to f there would be taken as another hex
    // digit.
    const Row rows[] = {
        {"an empty first password", "\nfallback9\n", QStringLiteral("Първата парола (FirstPassword) е празна.")},
        {"an empty fallback password", "first7p\n\n", QStringLiteral("Резервната парола (FallbackPassword) е празна.")},
        {"a letter WIN1251 lacks", "first7p\nfall日back\n", QStringLiteral("WIN1251")},
        {"a Latin letter WIN1251 lacks", "Müller7\nfallback9\n", QStringLiteral("Първата парола")},
        {"a carriage return", "first7p\r\nfallback9\r\n", QStringLiteral("нов ред")},
        {"one line only", "first7p\n", QStringLiteral("две пароли")},
        {"nothing", "", QStringLiteral("две пароли")},
        {"three lines", "first7p\nfallback9\nthird\n", QStringLiteral("точно два реда")},
        {"not UTF-8", "first\xff\nfallback9\n", QStringLiteral("UTF-8")},
    };
    const QByteArray old = "[Connection]\nFirstPassword=old7pwd\nFallbackPassword=oldfallbk\n";
    for (const Row &r : rows) {
        SCOPED_TRACE(r.name);
        // Written anew for each row, so that a row which wrongly changed the file does not make
        // the next ones fail too.
        put(userFile(), old);
        const Outcome outcome = run({QStringLiteral("--set-passwords")}, r.input);
        EXPECT_EQ(outcome.exitCode, 1);
        EXPECT_TRUE(outcome.err.contains(r.message)) << outcome.err.toStdString();
        EXPECT_TRUE(outcome.err.contains(QStringLiteral("Нищо не е записано."))) << outcome.err.toStdString();
        // All the secrets are looked for in every row, in both output streams, including the ones
        // that row did not send.
        for (const char *secret : {"first7p", "fallback9", "fall日back", "Müller7"})
            EXPECT_FALSE(outcome.err.contains(QString::fromUtf8(secret)) || outcome.out.contains(QString::fromUtf8(secret)));
        EXPECT_EQ(contents(userFile()), old);
        EXPECT_EQ(othersIn(userFolder(), {QStringLiteral("fixup.conf")}), QStringList());
    }
}

TEST_F(SettingsCommand, TheWrittenFileHasTheOwnerAndModeTheReaderAccepts)
{
    struct Row {
        const char *name;
        QStringList arguments;
        bool system;
        mode_t mode;
        const char *group;    // nullptr: the writer's own group
    };
    // The row for the user's file must stay first: GTEST_SKIP leaves the whole test at the first
    // system-wide row, so an ordinary user still gets the first row checked.
    const Row rows[] = {
        {"the user's file", {"--set-passwords"}, false, 0600, nullptr},
        {"the system-wide file", {"--set-passwords", "--system"}, true, 0600, "root"},
        {"the system-wide file for a group", {"--set-passwords", "--system", "--group", "nogroup"}, true, 0640,
         "nogroup"},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.name);
        if (r.system && !asRoot())
            GTEST_SKIP() << "needs root: only root can write a file that belongs to root";
        const QString path = r.system ? systemFile() : userFile();
        // A file the old way, readable by all: the new one must not inherit that.
        put(path, "[Connection]\nFirstPassword=old\n", 0644);
        const Outcome outcome = run(r.arguments, "first7p\nfallback9\n");
        ASSERT_EQ(outcome.exitCode, 0) << outcome.err.toStdString();
        EXPECT_TRUE(outcome.out.contains(path)) << outcome.out.toStdString();
        struct stat info {};
        // lstat does not follow a symbolic link, so a link put in the file's place would fail the
        // S_ISREG check instead of being judged by its target.
        ASSERT_EQ(::lstat(QFile::encodeName(path).constData(), &info), 0);
        EXPECT_TRUE(S_ISREG(info.st_mode));
        // The mask drops the file type and keeps the permission bits together with setuid, setgid
        // and sticky, so none of those may be set either. The 0644 of the old file must be gone.
        EXPECT_EQ(info.st_mode & 07777, r.mode);
        EXPECT_EQ(info.st_uid, r.system ? 0 : ::geteuid());
        EXPECT_EQ(info.st_gid, r.group ? ::getgrnam(r.group)->gr_gid : ::getegid());
        EXPECT_EQ(fixup::readSettingsFile(path).value(QStringLiteral("FallbackPassword")), QStringLiteral("fallback9"));
        EXPECT_EQ(othersIn(QFileInfo(path).path(), {QStringLiteral("fixup.conf")}), QStringList());
    }
}

TEST_F(SettingsCommand, AGroupThatDoesNotExistEndsWithItsMessageAndWritesNothing)
{
    if (!asRoot())
        GTEST_SKIP() << "needs root: as another user --system is refused before the group is looked up";
    // The process id makes the name unlikely to exist, and the next line makes sure of it, since
    // with an existing group the test would prove nothing.
    const QString group = QStringLiteral("fxnogroup%1").arg(::getpid());
    ASSERT_EQ(::getgrnam(QFile::encodeName(group).constData()), nullptr);
    const QByteArray old = "[Connection]\nFirstPassword=old7pwd\nFallbackPassword=oldfallbk\n";
    put(systemFile(), old);
    const Outcome outcome =
        run({QStringLiteral("--set-passwords"), QStringLiteral("--system"), QStringLiteral("--group"), group},
            "first7p\nfallback9\n");
    EXPECT_EQ(outcome.exitCode, 1) << outcome.err.toStdString();
    EXPECT_TRUE(outcome.err.contains(fixup::texts::unknownGroup(group))) << outcome.err.toStdString();
    EXPECT_EQ(contents(systemFile()), old);
    EXPECT_EQ(othersIn(systemFolder(), {QStringLiteral("fixup.conf")}), QStringList());
    // The refused system-wide write must not end up in the user's own file instead.
    EXPECT_FALSE(QFileInfo::exists(userFile()));
}

TEST_F(SettingsCommand, WithoutTheRightsToWriteNothingIsAskedOrWritten)
{
    if (!asRoot())
        GTEST_SKIP() << "needs root: the rows run the program as the user nobody";
    struct Row {
        const char *name;
        QStringList arguments;
        QString message;
    };
    const Row rows[] = {
        {"the user's folder belongs to root", {"--set-passwords"}, QStringLiteral("Нямате право да запишете")},
        {"the system-wide file as an ordinary user", {"--set-passwords", "--system"},
         QStringLiteral("трябва да е на root")},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.name);
        // The group is changed first, because after setuid has given up root the process may no
        // longer change it. If either call fails the child ends with 99, which cannot be mistaken
        // for the expected 1.
        const Outcome outcome = run(r.arguments, "first7p\nfallback9\n", [] {
            if (::setgid(nogroupGid) != 0 || ::setuid(nobodyUid) != 0)
                ::_exit(99);
        });
        EXPECT_EQ(outcome.exitCode, 1) << outcome.err.toStdString();
        EXPECT_TRUE(outcome.err.contains(r.message)) << outcome.err.toStdString();
        // No file is put in place beforehand, and SetUp() made both folders as root, so any file
        // found here was created by the refused run.
        EXPECT_FALSE(QFileInfo::exists(userFile()));
        EXPECT_FALSE(QFileInfo::exists(systemFile()));
        EXPECT_EQ(othersIn(userFolder(), {}), QStringList());
    }
}

TEST_F(SettingsCommand, AnInterruptedWriteLeavesTheOldFileWhole)
{
    struct Row {
        const char *name;
        bool killed;      // by the signal, before it can tidy up; else the write fails and it ends with 1
    };
    const Row rows[] = {{"killed in the middle of the write", true}, {"the write fails", false}};
    const QByteArray old = "[Connection]\nFirstPassword=old7pwd\nFallbackPassword=oldfallbk\n";
    for (const Row &r : rows) {
        SCOPED_TRACE(r.name);
        put(userFile(), old);
        // Not one byte may go into any file: the write into the temporary file is where it stops.
        const Outcome outcome = run({QStringLiteral("--set-passwords")}, "first7p\nfallback9\n", [killed = r.killed] {
            // With a limit of 0 the first byte written to a regular file raises SIGXFSZ, which
            // ends the process by default. With the signal ignored, the write fails with an error
            // instead. Both the limit and the ignored signal survive the exec. Pipes are not
            // subject to the limit, so the error text still reaches run().
            const struct rlimit none {0, 0};
            ::setrlimit(RLIMIT_FSIZE, &none);
            if (!killed)
                std::signal(SIGXFSZ, SIG_IGN);
        });
        EXPECT_EQ(outcome.exitCode, r.killed ? -1 : 1) << outcome.err.toStdString();
        EXPECT_EQ(contents(userFile()), old);
        fixup::DeploymentSettings settings({userFile()});
        EXPECT_EQ(settings.FirstPassword(), QStringLiteral("old7pwd"));
        // A killed program has no chance to remove its temporary file, so the clean folder and the
        // message are asked of the failing write alone.
        if (!r.killed) {
            EXPECT_TRUE(outcome.err.contains(userFile())) << outcome.err.toStdString();
            EXPECT_EQ(othersIn(userFolder(), {QStringLiteral("fixup.conf")}), QStringList());
        }
        // What the killed run left is removed here. Otherwise the next row would find it and blame
        // its own run for it.
        for (const QString &left : othersIn(userFolder(), {QStringLiteral("fixup.conf")}))
            QFile::remove(userFolder() + QLatin1Char('/') + left);
    }
}

namespace {

// The program on a terminal of its own: what it shows there, and its exit code.
struct TerminalRun {
    // The raw bytes from the terminal: the program's prompts and also whatever the terminal itself
    // echoes of the typed lines, which is how a password shown by mistake would be noticed.
    QByteArray screen;
    int exitCode = -1;
};

// Types the lines one at a time, each after the screen has gone quiet. The pause gives the program
// time to show its prompt and switch the echo off; a line sent too early could be echoed by the
// terminal and look like a shown password.
TerminalRun onTerminal(const QString &home, const QList<QByteArray> &lines)
{
    int master = -1;
    // The child gets the new terminal as its standard input, output and error, and the parent
    // talks to it through master. If the program cannot be executed, the child ends with 127.
    const pid_t pid = ::forkpty(&master, nullptr, nullptr, nullptr);
    if (pid == 0) {
        ::setenv("XDG_CONFIG_HOME", QFile::encodeName(home + QStringLiteral("/config")).constData(), 1);
        ::setenv("XDG_CONFIG_DIRS", QFile::encodeName(home + QStringLiteral("/etc")).constData(), 1);
        ::execl(FIXUP_PROGRAM, "fixup", "--set-passwords", static_cast<char *>(nullptr));
        ::_exit(127);
    }
    TerminalRun run;
    if (pid < 0)
        return run;
    // Reads what the terminal shows until it has been quiet for a while.
    const auto drain = [&](int quietMs) {
        char buffer[1024];
        struct pollfd ready {master, POLLIN, 0};
        // The time counts anew after every piece read, so drain(300) ends 300 ms after the last
        // output and not 300 ms after the call. A read that gives nothing or fails, as on Linux
        // once the program has closed its side, ends it at once.
        while (::poll(&ready, 1, quietMs) > 0) {
            const ssize_t n = ::read(master, buffer, sizeof buffer);
            if (n <= 0)
                return;
            run.screen.append(buffer, n);
        }
    };
    for (const QByteArray &line : lines) {
        drain(300);
        ::write(master, line.constData(), size_t(line.size()));
        ::write(master, "\n", 1);
    }
    // The output is read before waiting for the process, so that the program cannot hang on a full
    // terminal buffer while the test waits for it to end.
    drain(1000);
    int status = 0;
    ::waitpid(pid, &status, 0);
    // Picks up, without waiting, what was shown between the last quiet moment and the program's
    // end.
    drain(0);
    ::close(master);
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

} // namespace

TEST_F(SettingsCommand, OnATerminalEachPasswordIsAskedTwiceAndNeverShown)
{
    // The order of the lines is the order of the questions: the first password, its repetition,
    // the fallback, its repetition. The Cyrillic letters and the space must come through the
    // terminal unchanged.
    const TerminalRun written = onTerminal(home.path(), {"Тайна 7", "Тайна 7", "fallback9", "fallback9"});
    EXPECT_EQ(written.exitCode, 0) << written.screen.toStdString();
    EXPECT_TRUE(written.screen.contains("Първа парола (още веднъж): ")) << written.screen.toStdString();
    EXPECT_TRUE(written.screen.contains("Резервна парола (още веднъж): ")) << written.screen.toStdString();
    EXPECT_FALSE(written.screen.contains("Тайна")) << written.screen.toStdString();
    EXPECT_FALSE(written.screen.contains("fallback9")) << written.screen.toStdString();
    fixup::DeploymentSettings settings({userFile()});
    EXPECT_EQ(settings.FirstPassword(), QStringLiteral("Тайна 7"));
    EXPECT_EQ(settings.FallbackPassword(), QStringLiteral("fallback9"));

    // A typing mistake in the repetition: nothing is written.
    const QByteArray before = contents(userFile());
    // Two lines are enough, because the program has to stop at the first mismatch and not go on to
    // ask for the fallback.
    const TerminalRun mistyped = onTerminal(home.path(), {"first7p", "first7q"});
    EXPECT_EQ(mistyped.exitCode, 1);
    EXPECT_TRUE(mistyped.screen.contains("се различават")) << mistyped.screen.toStdString();
    // "first7" is the common beginning of both entries, so this one check covers the right and the
    // mistyped one.
    EXPECT_FALSE(mistyped.screen.contains("first7")) << mistyped.screen.toStdString();
    EXPECT_EQ(contents(userFile()), before);
}

namespace {

// One state of the user's file and what the check must say about it. make and says are functions
// because the table is built before any test runs, when the temporary folder and so the file's
// path do not exist yet.
struct CheckRow {
    const char *name;
    std::function<void(const QString &file)> make;   // puts what the row needs at the user's file
    bool needsRoot;
    int exitCode;
    std::function<QString(const QString &file)> says; // the row the program prints for the file
};

using namespace fixup::texts;
const QString first = QStringLiteral("FirstPassword");
const QString fallback = QStringLiteral("FallbackPassword");

// The secrets the test looks for are the beginnings "Secret" and "Другa", which cover the
// passwords in checkRows as well. A new row should use a password that begins with one of them, or
// a leak of it would go unnoticed.
const QByteArray goodFile = "[Connection]\nFirstPassword=Secret7\nFallbackPassword=\"Другa 9\"\n";

// Does the same as SettingsCommand::put(), which is protected and so out of reach for the lambdas
// in the table below.
void putFile(const QString &path, const QByteArray &bytes, mode_t mode = 0600)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
    file.close();
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), mode), 0);
}

// Each faulty row breaks one rule and keeps the rest in order, so the expected message can come
// from that rule alone. The oversized file, for instance, is the good one followed by 65536 '#'
// characters, over the limit by the length of the good part. The FIFO has no writer: a program
// that opened it for ordinary reading would hang until run() gives up on it.
const CheckRow checkRows[] = {
    {"in order", [](const QString &f) { putFile(f, goodFile); }, false, 0,
     [](const QString &) { return checkPasswordPassed(fallback); }},
    {"missing", [](const QString &) {}, false, 1, [](const QString &) { return checkSettingsFile(QString()); }},
    {"mode: readable by others", [](const QString &f) { putFile(f, goodFile, 0644); }, false, 1,
     [](const QString &f) { return settingsNotPrivate(f); }},
    {"owner: another user", [](const QString &f) {
         putFile(f, goodFile);
         // The owner changes after the file is written with mode 0600, so the owner is the one
         // thing wrong with it.
         ASSERT_EQ(::chown(QFile::encodeName(f).constData(), nobodyUid, nogroupGid), 0);
     }, true, 1,
     [](const QString &f) { return settingsForeignOwner(f, QStringLiteral("nobody")); }},
    {"file type: a FIFO", [](const QString &f) { ASSERT_EQ(::mkfifo(QFile::encodeName(f).constData(), 0600), 0); },
     false, 1, [](const QString &f) { return settingsNotRegularFile(f); }},
    {"file type: a folder", [](const QString &f) { ASSERT_TRUE(QDir().mkdir(f)); }, false, 1,
     [](const QString &f) { return settingsNotRegularFile(f); }},
    {"size: over 64 KiB", [](const QString &f) { putFile(f, goodFile + QByteArray(64 * 1024, '#')); }, false, 1,
     [](const QString &f) { return settingsTooLarge(f); }},
    {"a key twice", [](const QString &f) { putFile(f, goodFile + "FirstPassword=Secret8\n"); }, false, 1,
     [](const QString &f) { return settingsDuplicateKey(f, first); }},
    {"a key missing", [](const QString &f) { putFile(f, "[Connection]\nFirstPassword=Secret7\n"); }, false, 1,
     [](const QString &f) { return settingsKeyMissing(f, fallback); }},
    {"an empty password", [](const QString &f) { putFile(f, "[Connection]\nFirstPassword=\nFallbackPassword=Secret9\n"); },
     false, 1, [](const QString &) { return passwordEmpty(first); }},
    {"a password WIN1251 cannot carry", [](const QString &f) {
         putFile(f, "[Connection]\nFirstPassword=Secret7\nFallbackPassword=Secret日\n");
     }, false, 1, [](const QString &) { return passwordNotWin1251(fallback); }},
};

// Takes the temporary home, SetUp() and run() from SettingsCommand and adds the row as the
// parameter, so each row is a test with a folder of its own and can be skipped by itself.
class CheckSettings : public SettingsCommand, public testing::WithParamInterface<CheckRow> {};

} // namespace

TEST_P(CheckSettings, NamesTheFileAndTheRuleAndNeverAPassword)
{
    const CheckRow &r = GetParam();
    if (r.needsRoot && !asRoot())
        GTEST_SKIP() << "needs root: the file must belong to another user";
    r.make(userFile());
    const Outcome outcome = run({QStringLiteral("--check-settings")});
    EXPECT_EQ(outcome.exitCode, r.exitCode) << outcome.out.toStdString() << outcome.err.toStdString();
    // The expected text may stand in a row marked as passed or failed, anywhere in the output, or
    // be the very first line without a mark. Either way the line's end is part of the comparison,
    // so text added after it fails.
    EXPECT_TRUE(outcome.out.contains(checkRow(r.exitCode == 0, r.says(userFile())) + QLatin1Char('\n'))
                || outcome.out.startsWith(r.says(userFile()) + QLatin1Char('\n')))
        << outcome.out.toStdString();
    // This holds for the FIFO and the folder too, as they also exist under that path. In the
    // missing row there is no file to name.
    if (QFileInfo::exists(userFile())) {
        EXPECT_TRUE(outcome.out.startsWith(QStringLiteral("Файл с настройки: ") + userFile())) << outcome.out.toStdString();
    }
    EXPECT_TRUE(outcome.out.endsWith(checkVerdict(r.exitCode == 0) + QLatin1Char('\n'))) << outcome.out.toStdString();
    for (const char *secret : {"Secret", "Другa"})
        EXPECT_FALSE(outcome.out.contains(QString::fromUtf8(secret)) || outcome.err.contains(QString::fromUtf8(secret)))
            << outcome.out.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Rules, CheckSettings, testing::ValuesIn(checkRows),
                         [](const testing::TestParamInfo<CheckRow> &info) {
                             // Test names may hold letters, digits and underscores, so every other
                             // character is replaced: "mode: readable by others" becomes
                             // mode__readable_by_others. The names of the rows must still differ
                             // after that. The cast is needed because isalnum is undefined for
                             // negative char values.
                             std::string name;
                             for (const char c : std::string(info.param.name))
                                 name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                             return name;
                         });
