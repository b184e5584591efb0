// What --check-settings says of the passwords' keeping on a system without DPAPI.
#include "QtPrinters.h"

#include <fixup/SettingsReport.h>
#include <fixup/SettingsTexts.h>

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

QString put(const QTemporaryDir &folder, const QByteArray &content)
{
    const QString path = folder.filePath(QStringLiteral("fixup.conf"));
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(content);
    file.close();
    EXPECT_TRUE(file.setPermissions(QFile::ReadOwner | QFile::WriteOwner));
    return path;
}

} // namespace

TEST(UnixCheckSettings, ClearTextIsThePlainCaseAndAProtectedFileFails)
{
    QTemporaryDir folder;
    const QString clear = put(folder, "[Connection]\nFirstPassword=secret7\nFallbackPassword=secret9\n");
    const fixup::SettingsReport plain = fixup::inspectSettings({clear});
    EXPECT_TRUE(plain.passed());
    // The file's rules and the two passwords: the owner and mode are the protection here.
    EXPECT_EQ(plain.rows.size(), 3);
    for (const fixup::SettingsReport::Row &row : plain.rows)
        EXPECT_FALSE(row.warning) << row.text.toStdString();

    const QString copied = put(folder, "[Connection]\nProtection=dpapi-machine\nFirstPassword=AQAAANCM\nFallbackPassword=AQAAANCN\n");
    const fixup::SettingsReport report = fixup::inspectSettings({copied});
    EXPECT_FALSE(report.passed());
    ASSERT_EQ(report.rows.size(), 1);
    EXPECT_EQ(report.rows[0].text, fixup::texts::settingsProtectedElsewhere(copied));
}
