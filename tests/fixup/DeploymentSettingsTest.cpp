#include "QtPrinters.h"

#include <fixup/DeploymentSettings.h>
#include <fixup/Texts.h>

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using fixup::DeploymentSettings;
using fixup::SettingsError;

namespace {

class Settings : public testing::Test {
protected:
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

    static QString errorOf(const std::function<void()> &call)
    {
        try {
            call();
        } catch (const SettingsError &e) {
            return e.message();
        }
        return QString();
    }

    QTemporaryDir folder;
};

} // namespace

TEST_F(Settings, PasswordsKeepEveryCharacter)
{
    struct Row { QByteArray line; QString password; };
    const Row rows[] = {
        {"FirstPassword=masterk", QStringLiteral("masterk")},
        {"FirstPassword = a,b;c#d ", QStringLiteral("a,b;c#d")},
        {"FirstPassword=it's \"quoted\"", QStringLiteral("it's \"quoted\"")},
        {"FirstPassword=\"  spaced out \"", QStringLiteral("  spaced out ")},
        {"FirstPassword=\"a \\\"b\\\" \\\\c\"", QStringLiteral("a \"b\" \\c")},
        {"FirstPassword=парола с интервал", QStringLiteral("парола с интервал")},
        {"FirstPassword=x=y==z", QStringLiteral("x=y==z")},
        {"FirstPassword=", QString()},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.line.toStdString());
        const QString path = write(QStringLiteral("fixup.conf"),
                                   "; deployment\n[Other]\nFirstPassword=wrong\n\n[Connection]\r\n" + r.line
                                       + "\r\nFallbackPassword=fallback9\n[Tail]\nFallbackPassword=wrong\n");
        DeploymentSettings settings({path});
        EXPECT_EQ(settings.FirstPassword(), r.password);
        EXPECT_EQ(settings.FallbackPassword(), QStringLiteral("fallback9"));
    }
}

TEST_F(Settings, TheFirstExistingFileWins)
{
    const QString system = write(QStringLiteral("system.conf"), "[Connection]\nFirstPassword=system1\n");
    const QString user = write(QStringLiteral("user.conf"), "[Connection]\nFirstPassword=user123\n");
    EXPECT_EQ(DeploymentSettings({user, system}).FirstPassword(), QStringLiteral("user123"));
    EXPECT_EQ(DeploymentSettings({folder.filePath(QStringLiteral("none.conf")), system}).FirstPassword(),
              QStringLiteral("system1"));
}

TEST_F(Settings, DefaultFilesAreTheUsersThenTheSystemWideOne)
{
    const QStringList files = DeploymentSettings::defaultFiles();
    ASSERT_GE(files.size(), 2);
    EXPECT_TRUE(files.first().endsWith(QStringLiteral("/fixup/fixup.conf")));
    EXPECT_TRUE(files.contains(QStringLiteral("/etc/xdg/fixup/fixup.conf")));
}

TEST_F(Settings, RefusesWhatCannotHoldASecretWithAClearMessage)
{
    const QByteArray content = "[Connection]\nFirstPassword=secret7\nFallbackPassword=secret789\n";
    struct Row {
        const char *name;
        QFile::Permissions permissions;
    };
    const Row rows[] = {
        {"group may read", QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup},
        {"others may read", QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther},
        {"group may write", QFile::ReadOwner | QFile::WriteOwner | QFile::WriteGroup},
        {"others may write", QFile::ReadOwner | QFile::WriteOwner | QFile::WriteOther},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.name);
        const QString path = write(QStringLiteral("open.conf"), content, r.permissions);
        DeploymentSettings settings({path});
        const QString message = errorOf([&] { settings.FirstPassword(); });
        EXPECT_EQ(message, fixup::texts::settingsNotPrivate(path));
        EXPECT_TRUE(message.contains(QStringLiteral("chmod 600 ") + path));
        EXPECT_FALSE(message.contains(QStringLiteral("secret")));
    }

    const QStringList nowhere{folder.filePath(QStringLiteral("a.conf")), folder.filePath(QStringLiteral("b.conf"))};
    EXPECT_EQ(errorOf([&] { DeploymentSettings(nowhere).FirstPassword(); }),
              fixup::texts::settingsMissing(nowhere));

    const QString onlyFirst = write(QStringLiteral("first.conf"), "[Connection]\nFirstPassword=secret7\n");
    DeploymentSettings settings({onlyFirst});
    EXPECT_EQ(settings.FirstPassword(), QStringLiteral("secret7"));
    EXPECT_EQ(errorOf([&] { settings.FallbackPassword(); }),
              fixup::texts::settingsKeyMissing(onlyFirst, QStringLiteral("FallbackPassword")));
}
