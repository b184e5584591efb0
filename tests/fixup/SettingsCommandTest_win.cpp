// --set-passwords and --check-settings on Windows, always through the real console program:
// its input through a pipe, its files under an %APPDATA% and a %ProgramData% of the test's own,
// read back by the program's own reader.
#include "QtPrinters.h"

#include <fixup/DeploymentSettings.h>
#include <fixup/SettingsTexts.h>
#include <fixup/Texts.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

namespace {

struct Outcome {
    int exitCode = -1;  // -1: the program crashed, was killed or did not start
    QString out;
    QString err;
};

// Public, for the rows' own steps.
class WindowsSettingsCommand : public testing::Test {
public:
    void SetUp() override { ASSERT_TRUE(home.isValid()); }

    QString userFile() const { return QDir::toNativeSeparators(home.filePath(QStringLiteral("roaming/fixup/fixup.conf"))); }
    QString machineFile() const
    {
        return QDir::toNativeSeparators(home.filePath(QStringLiteral("programdata/fixup/fixup.conf")));
    }

    Outcome run(const QStringList &arguments, const QByteArray &input = {}) const
    {
        QProcess program;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("APPDATA"), QDir::toNativeSeparators(home.filePath(QStringLiteral("roaming"))));
        environment.insert(QStringLiteral("ProgramData"),
                           QDir::toNativeSeparators(home.filePath(QStringLiteral("programdata"))));
        program.setProcessEnvironment(environment);
        program.start(QStringLiteral(FIXUP_PROGRAM), arguments);
        if (!program.waitForStarted(30000))
            return {};
        program.write(input);
        program.closeWriteChannel();
        if (!program.waitForFinished(60000)) {
            program.kill();
            program.waitForFinished();
            return {};
        }
        // A console program's lines end in CR LF here; the texts are compared line by line.
        const auto text = [](const QByteArray &bytes) { return QString::fromUtf8(bytes).replace(QStringLiteral("\r\n"), QStringLiteral("\n")); };
        return {program.exitStatus() == QProcess::NormalExit ? program.exitCode() : -1,
                text(program.readAllStandardOutput()), text(program.readAllStandardError())};
    }

    static QByteArray contents(const QString &path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    static void put(const QString &path, const QByteArray &bytes)
    {
        ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    }
    static QStringList entriesBeside(const QString &path)
    {
        return QDir(QFileInfo(path).path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    }

    QTemporaryDir home;
};

const QString firstSecret = QStringLiteral("Тайна 7;\"x\"");
const QString fallbackSecret = QStringLiteral("fallback\\9 ");

} // namespace

TEST_F(WindowsSettingsCommand, ThePasswordsWrittenThroughAPipeAreEncryptedAndReadBack)
{
    struct Row {
        const char *name;
        QStringList arguments;
        bool machine;
        const char *protection;
    };
    const Row rows[] = {
        {"the user's file", {"--set-passwords"}, false, "dpapi-user"},
        {"the machine's file", {"--set-passwords", "--system"}, true, "dpapi-machine"},
        {"the machine's file for a group", {"--set-passwords", "--system", "--group", "Users"}, true, "dpapi-machine"},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.name);
        const QString path = r.machine ? machineFile() : userFile();
        // Lines as Windows' own tools pipe them, ending in CR LF.
        const Outcome outcome = run(r.arguments, (firstSecret + QStringLiteral("\r\n") + fallbackSecret + QStringLiteral("\r\n")).toUtf8());
        if (r.machine && outcome.err.contains(fixup::texts::systemSettingsNeedAdministrator()))
            GTEST_SKIP() << "the machine-wide file needs an administrator";
        ASSERT_EQ(outcome.exitCode, 0) << outcome.err.toStdString();
        EXPECT_EQ(outcome.out, fixup::texts::passwordsWritten(path) + QLatin1Char('\n'));

        const QByteArray onDisk = contents(path);
        EXPECT_TRUE(onDisk.contains(QByteArray("\nProtection=") + r.protection + "\n")) << onDisk.toStdString();
        for (const QString &secret : {firstSecret, fallbackSecret}) {
            EXPECT_FALSE(onDisk.contains(secret.toUtf8()));
            EXPECT_FALSE(onDisk.contains(QByteArray(reinterpret_cast<const char *>(secret.utf16()), secret.size() * 2)));
        }
        fixup::DeploymentSettings settings({path});
        EXPECT_EQ(settings.FirstPassword(), firstSecret);
        EXPECT_EQ(settings.FallbackPassword(), fallbackSecret);
        EXPECT_EQ(entriesBeside(path), QStringList{QStringLiteral("fixup.conf")});
    }
}

TEST_F(WindowsSettingsCommand, RefusesWhatCannotBeWrittenAndKeepsTheOldFile)
{
    const QByteArray old = "[Connection]\nFirstPassword=old7pwd\nFallbackPassword=oldfallbk\n";
    struct Row {
        const char *name;
        QStringList arguments;
        QByteArray input;
        QString message;
    };
    const Row rows[] = {
        {"an empty first password", {"--set-passwords"}, "\r\nfallback9\r\n", fixup::texts::passwordEmpty("FirstPassword")},
        {"a letter WIN1251 lacks", {"--set-passwords"}, "first7p\r\nfall日back\r\n",
         fixup::texts::passwordNotWin1251("FallbackPassword")},
        {"a group that does not exist", {"--set-passwords", "--system", "--group", "fxnogroup7"}, "first7p\r\nfallback9\r\n",
         fixup::texts::unknownGroup("fxnogroup7")},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.name);
        put(userFile(), old);
        put(machineFile(), old);
        const Outcome outcome = run(r.arguments, r.input);
        EXPECT_EQ(outcome.exitCode, 1);
        if (outcome.err.contains(fixup::texts::systemSettingsNeedAdministrator()))
            continue;
        EXPECT_TRUE(outcome.err.contains(r.message)) << outcome.err.toStdString();
        EXPECT_TRUE(outcome.err.contains(fixup::texts::nothingWritten())) << outcome.err.toStdString();
        EXPECT_FALSE(outcome.err.contains(QStringLiteral("first7p")) || outcome.err.contains(QStringLiteral("fallback9")));
        EXPECT_EQ(contents(userFile()), old);
        EXPECT_EQ(contents(machineFile()), old);
        EXPECT_EQ(entriesBeside(userFile()), QStringList{QStringLiteral("fixup.conf")});
    }
}

TEST_F(WindowsSettingsCommand, CheckSettingsSaysHowThePasswordsAreKeptNeverThePasswords)
{
    struct Row {
        const char *name;
        std::function<void(WindowsSettingsCommand &)> make;
        int exitCode;
        std::function<QString(const WindowsSettingsCommand &)> line;
    };
    const QByteArray pair = (firstSecret + QStringLiteral("\n") + fallbackSecret + QStringLiteral("\n")).toUtf8();
    const Row rows[] = {
        {"encrypted for this user",
         [&](WindowsSettingsCommand &t) { ASSERT_EQ(t.run({"--set-passwords"}, pair).exitCode, 0); }, 0,
         [](const WindowsSettingsCommand &) {
             return fixup::texts::checkRow(true, fixup::texts::protectedForUser(qEnvironmentVariable("USERNAME")));
         }},
        {"written by hand in clear text",
         [](WindowsSettingsCommand &t) { put(t.userFile(), "[Connection]\nFirstPassword=first7p\nFallbackPassword=fallback9\n"); },
         0, [](const WindowsSettingsCommand &) { return fixup::texts::checkNoticeRow(fixup::texts::passwordsInClearText()); }},
        {"a damaged blob",
         [&](WindowsSettingsCommand &t) {
             ASSERT_EQ(t.run({"--set-passwords"}, pair).exitCode, 0);
             QByteArray text = contents(t.userFile());
             // Inside the last value, the fallback password's.
             const qsizetype at = text.size() - 6;
             text[at] = text[at] == 'A' ? 'B' : 'A';
             put(t.userFile(), text);
         },
         1,
         [](const WindowsSettingsCommand &t) {
             return fixup::texts::checkRow(false, fixup::texts::settingsNotDecryptable(t.userFile(), "FallbackPassword"));
         }},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.name);
        QFile::remove(userFile());
        r.make(*this);
        const Outcome outcome = run({QStringLiteral("--check-settings")});
        EXPECT_EQ(outcome.exitCode, r.exitCode) << outcome.out.toStdString() << outcome.err.toStdString();
        EXPECT_TRUE(outcome.out.startsWith(fixup::texts::checkSettingsFile(userFile()) + QLatin1Char('\n')))
            << outcome.out.toStdString();
        EXPECT_TRUE(outcome.out.contains(r.line(*this) + QLatin1Char('\n'))) << outcome.out.toStdString();
        EXPECT_TRUE(outcome.out.endsWith(fixup::texts::checkVerdict(r.exitCode == 0) + QLatin1Char('\n')))
            << outcome.out.toStdString();
        for (const QString &secret : {firstSecret, fallbackSecret, QStringLiteral("first7p"), QStringLiteral("fallback9")})
            EXPECT_FALSE(outcome.out.contains(secret) || outcome.err.contains(secret)) << outcome.out.toStdString();
    }
}
