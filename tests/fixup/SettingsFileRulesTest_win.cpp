// The settings file's type, size and form, tried as the program meets them on Windows, where
// DPAPI rather than the file's access list guards the passwords.
#include "QtPrinters.h"

#include <fixup/DeploymentSettings.h>
#include <fixup/Texts.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

namespace {

QString errorOf(const std::function<void()> &call)
{
    try {
        call();
    } catch (const fixup::SettingsError &e) {
        return e.message();
    }
    return QString();
}

QString written(const QString &path, const QByteArray &content)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(content);
    return path;
}

} // namespace

TEST(WindowsSettingsRules, WhatTheReaderRefusesItSaysWithTheFileNamed)
{
    QTemporaryDir folder;
    const QByteArray good = "[Connection]\nFirstPassword=secret7\nFallbackPassword=secret9\n";
    const auto padded = [&](qint64 size) {
        QByteArray content = good;
        content += '#';
        content += QByteArray(size - content.size() - 1, '-');
        return content + '\n';
    };
    struct Row {
        const char *name;
        std::function<QString(const QString &)> make;
        std::function<QString(const QString &)> refusal; // empty: read
    };
    const Row rows[] = {
        {"exactly 64 KiB", [&](const QString &p) { return written(p, padded(fixup::MaxSettingsFileSize)); }, {}},
        {"one byte over 64 KiB", [&](const QString &p) { return written(p, padded(fixup::MaxSettingsFileSize + 1)); },
         fixup::texts::settingsTooLarge},
        {"a folder", [](const QString &p) { EXPECT_TRUE(QDir().mkpath(p)); return p; },
         fixup::texts::settingsNotRegularFile},
        {"not UTF-8", [&](const QString &p) { return written(p, good + "; \xef\xf0\n"); }, fixup::texts::settingsNotUtf8},
        {"CR LF lines", [](const QString &p) {
             return written(p, "[Connection]\r\nFirstPassword=secret7\r\nFallbackPassword=secret9\r\n");
         }, {}},
    };
    int n = 0;
    for (const Row &r : rows) {
        SCOPED_TRACE(r.name);
        const QString path = QDir::toNativeSeparators(r.make(folder.filePath(QStringLiteral("f%1.conf").arg(++n))));
        QString password;
        const QString message = errorOf([&] {
            fixup::DeploymentSettings settings({folder.filePath(QStringLiteral("none.conf")), path});
            password = settings.FallbackPassword();
        });
        EXPECT_EQ(message, r.refusal ? r.refusal(path) : QString());
        if (!r.refusal) {
            EXPECT_EQ(password, QStringLiteral("secret9"));
        }
    }
}
