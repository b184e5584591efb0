#include "QtPrinters.h"

#include <fixup/DeploymentSettings.h>
#include <fixup/SettingsProtection.h>
#include <fixup/Texts.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

using fixup::DeploymentSettings;
using fixup::SettingsError;

namespace {

// Turns a refusal into a text to compare: the message of a SettingsError, or an empty text when
// the call returned. Other exceptions pass through and fail the test.
QString errorOf(const std::function<void()> &call)
{
    try {
        call();
    } catch (const SettingsError &e) {
        return e.message();
    }
    return QString();
}

class Settings : public testing::Test {
protected:
    // The default mode is 0600, as a settings file others can read is refused and would hide what
    // the test is about. EXPECT is used because the ASSERT macros can't stand in a function that
    // returns a value.
    QString write(const QString &name, const QByteArray &content,
                  QFile::Permissions permissions = QFile::ReadOwner | QFile::WriteOwner)
    {
        const QString path = folder.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(content);
        file.close();
        EXPECT_TRUE(file.setPermissions(permissions));
        return path;
    }

    QTemporaryDir folder;
};

} // namespace

TEST_F(Settings, PasswordsKeepEveryCharacter)
{
    struct Row { QByteArray line; QString password; };
    // Unquoted values lose the spaces around them, so the second row is read without its last
    // space. Quotes keep spaces, and inside them a backslash followed by a quote or by another
    // backslash stands for that one character. An empty value is an empty password and not a
    // missing key.
    const Row rows[] = {
        {"FirstPassword=masterk", QStringLiteral("masterk")},
        {"FirstPassword = a,b;c#d ", QStringLiteral("a,b;c#d")},
        {"FirstPassword=it's \"quoted\"", QStringLiteral("it's \"quoted\"")},
        {"FirstPassword=\"  spaced out \"", QStringLiteral("  spaced out ")},
        {"FirstPassword=\"a \\\"b\\\" \\\\c\"", QStringLiteral("a \"b\" \\c")},
        {"FirstPassword=\"abc\\\\\"", QStringLiteral("abc\\")},
        {"FirstPassword=парола с интервал", QStringLiteral("парола с интервал")},
        {"FirstPassword=x=y==z", QStringLiteral("x=y==z")},
        {"FirstPassword=", QString()},
        // Unquoted, what another writer's escapes would be is taken literally.
        {"FirstPassword=ab\\\"cd", QStringLiteral("ab\\\"cd")},
        {"FirstPassword=tab\\there", QStringLiteral("tab\\there")},
        {"FirstPassword=@@x", QStringLiteral("@@x")},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.line.toStdString());
        // Decoy keys with the value wrong stand in a group before and a group after, so a reader
        // that ignores group headers fails. Some lines end in CR LF: the carriage return must not
        // become part of the password.
        const QString path = write(QStringLiteral("fixup.conf"),
                                   "; deployment\n[Other]\nFirstPassword=wrong\n\n[Connection]\r\n" + r.line
                                       + "\r\nFallbackPassword=fallback9\n[Tail]\nFallbackPassword=wrong\n");
        DeploymentSettings settings({path});
        EXPECT_EQ(settings.FirstPassword(), r.password);
        EXPECT_EQ(settings.FallbackPassword(), QStringLiteral("fallback9"));
    }
}

TEST_F(Settings, AWrittenValueIsReadBackExactly)
{
    // Some of these can't be written plainly: outer spaces would be trimmed and surrounding quotes
    // taken off on reading, so settingsValueText() has to choose a form that
    // parseConnectionGroup() undoes exactly.
    const QString values[] = {
        QStringLiteral("plain7"), QStringLiteral("ab\"cd"), QStringLiteral("ab\\cd"), QStringLiteral("tab\there"),
        QStringLiteral("@@x"), QStringLiteral("  outer spaces "), QStringLiteral("\"in quotes\""),
        QStringLiteral("\""), QStringLiteral("\\"), QStringLiteral("\"\\\""), QString(),
        QStringLiteral("Тайна, ключ; №7 — д'ок!"), QStringLiteral("a=b;c#d"),
    };
    for (const QString &value : values) {
        SCOPED_TRACE(value.toStdString());
        const QString text = QStringLiteral("[Connection]\nFirstPassword=") + fixup::settingsValueText(value) + u'\n';
        EXPECT_EQ(fixup::parseConnectionGroup(text).value(QStringLiteral("FirstPassword")), value);
    }
    EXPECT_EQ(errorOf([] { fixup::settingsValueText(QStringLiteral("two\nlines")); }),
              fixup::texts::settingsValueHasLineBreak());
}

TEST_F(Settings, TheFirstFileThatIsThereWins)
{
    const QString system = write(QStringLiteral("system.conf"), "[Connection]\nFirstPassword=system1\n");
    const QString user = write(QStringLiteral("user.conf"), "[Connection]\nFirstPassword=user123\n");
    EXPECT_EQ(DeploymentSettings({user, system}).FirstPassword(), QStringLiteral("user123"));
    EXPECT_EQ(DeploymentSettings({folder.filePath(QStringLiteral("none.conf")), system}).FirstPassword(),
              QStringLiteral("system1"));
}

TEST_F(Settings, NamesWhatIsMissing)
{
    const QStringList nowhere{folder.filePath(QStringLiteral("a.conf")), folder.filePath(QStringLiteral("b.conf"))};
    EXPECT_EQ(errorOf([&] { DeploymentSettings(nowhere).FirstPassword(); }),
              fixup::texts::settingsMissing(nowhere));

    const QString onlyFirst = write(QStringLiteral("first.conf"), "[Connection]\nFirstPassword=secret7\n");
    DeploymentSettings settings({onlyFirst});
    EXPECT_EQ(settings.FirstPassword(), QStringLiteral("secret7"));
    EXPECT_EQ(errorOf([&] { settings.FallbackPassword(); }),
              fixup::texts::settingsKeyMissing(onlyFirst, QStringLiteral("FallbackPassword")));
}

TEST_F(Settings, CheckNamesTheFileAndItsVerdictWithoutAPassword)
{
    const QByteArray both = "[Connection]\nFirstPassword=secret7\nFallbackPassword=secret789\n";
    const QString good = write(QStringLiteral("good.conf"), both);
    const QString open = write(QStringLiteral("open.conf"), both,
                               QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther);
    const QString half = write(QStringLiteral("half.conf"), "[Connection]\nFirstPassword=secret7\n");
    const QString none = folder.filePath(QStringLiteral("none.conf"));
    struct Row {
        const char *name;
        QStringList candidates;
        QString file;
        bool usable;
        QString verdict;
    };
    std::vector<Row> rows = {
        {"in order", {none, good}, good, true, fixup::texts::settingsInOrder(good)},
        {"a key missing", {half}, half, false,
         fixup::texts::settingsKeyMissing(half, QStringLiteral("FallbackPassword"))},
        {"no file", {none}, QString(), false, fixup::texts::settingsMissing({none})},
    };
    // Where the file's mode is what guards the passwords (on Windows DPAPI does).
    if (fixup::writtenProtection(false) == fixup::SettingsProtection::ClearText)
        rows.push_back({"open to others", {open, good}, open, false, fixup::texts::settingsNotPrivate(open)});
    for (const Row &r : rows) {
        SCOPED_TRACE(r.name);
        const fixup::SettingsCheck check = fixup::checkSettings(r.candidates);
        EXPECT_EQ(check.file, r.file);
        EXPECT_EQ(check.usable, r.usable);
        EXPECT_EQ(check.verdict, r.verdict);
        EXPECT_FALSE(check.verdict.contains(QStringLiteral("secret")));
    }
}
