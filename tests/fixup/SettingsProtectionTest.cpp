// How the passwords are kept in the settings file: the writer's form read back by the real
// reader, the Protection key that alone marks a protected file, and protected values that
// cannot be read here refused with the file and the key named, never a password.
#include "QtPrinters.h"

#include <fixup/DeploymentSettings.h>
#include <fixup/SettingsProtection.h>
#include <fixup/SettingsTexts.h>
#include <fixup/SettingsWriter.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

namespace {

using fixup::SettingsError;
using fixup::SettingsProtection;

const QString first = QStringLiteral("FirstPassword");
const QString fallback = QStringLiteral("FallbackPassword");
const QString firstSecret = QStringLiteral("Тайна-7 \"x\"");
const QString fallbackSecret = QStringLiteral("Vtora;9\\");

QString errorOf(const std::function<void()> &call)
{
    try {
        call();
    } catch (const SettingsError &e) {
        return e.message();
    }
    return QString();
}

// This system keeps the passwords in clear text, guarded by the file's owner and mode.
bool clearTextHere()
{
    return fixup::writtenProtection(false) == SettingsProtection::ClearText;
}

class SettingsFile : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(folder.isValid()); }

    QString path() const { return folder.filePath(QStringLiteral("fixup.conf")); }

    // The file as --set-passwords writes it, for the user or for the machine; skips where the
    // machine's file needs rights this test lacks.
    fixup::SettingsTarget written(bool system)
    {
        fixup::SettingsTarget target;
        const QString message = errorOf([&] { target = fixup::settingsTarget(system, QString(), {path(), path()}); });
        if (!message.isEmpty())
            return target;
        fixup::writeSettingsFile(target, fixup::settingsFileText(firstSecret, fallbackSecret, target.protection));
        return target;
    }

    QByteArray bytes() const
    {
        QFile file(path());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    void put(const QByteArray &content) const
    {
        QFile file(path());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(content);
        file.close();
        ASSERT_TRUE(file.setPermissions(QFile::ReadOwner | QFile::WriteOwner));
    }

    QTemporaryDir folder;
};

void expectNoSecretIn(const QString &text)
{
    for (const QString &secret : {firstSecret, fallbackSecret})
        EXPECT_FALSE(text.contains(secret)) << "a password reached: " << text.toStdString();
}

} // namespace

class SettingsScope : public SettingsFile, public testing::WithParamInterface<bool> {};

TEST_P(SettingsScope, WhatTheWriterWritesTheReaderGivesBackAndNoPasswordIsOnDisk)
{
    const bool system = GetParam();
    const fixup::SettingsTarget target = written(system);
    if (target.file.isEmpty())
        GTEST_SKIP() << "the machine-wide file needs root's or an administrator's rights";
    EXPECT_EQ(target.protection, fixup::writtenProtection(system));

    const fixup::SettingsContents contents = fixup::readSettings(path());
    EXPECT_EQ(contents.protection, target.protection);
    EXPECT_EQ(contents.values.value(first), firstSecret);
    EXPECT_EQ(contents.values.value(fallback), fallbackSecret);
    EXPECT_EQ(contents.values.size(), 2) << "the key Protection is not a value of the settings";

    const QByteArray onDisk = bytes();
    ASSERT_TRUE(onDisk.contains("[Connection]\n"));
    if (target.protection == SettingsProtection::ClearText) {
        EXPECT_FALSE(onDisk.contains("Protection="));
        return;
    }
    // The mark comes before the values, and neither password is there in any encoding.
    const qsizetype mark = onDisk.indexOf("\nProtection=" + fixup::protectionWord(target.protection).toLatin1() + "\n");
    ASSERT_GE(mark, 0) << onDisk.toStdString();
    EXPECT_LT(mark, onDisk.indexOf("\nFirstPassword="));
    for (const QString &secret : {firstSecret, fallbackSecret}) {
        EXPECT_FALSE(onDisk.contains(secret.toUtf8()));
        EXPECT_FALSE(onDisk.contains(QByteArray(reinterpret_cast<const char *>(secret.utf16()), secret.size() * 2)));
    }
}

INSTANTIATE_TEST_SUITE_P(UserAndMachine, SettingsScope, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool> &info) {
                             return std::string(info.param ? "machine" : "user");
                         });

// Only the key marks a protected file: a hand-written password that looks like the mark or
// like a protected value is a password like any other.
TEST_F(SettingsFile, AClearPasswordIsNeverTakenForAProtectedOne)
{
    struct Row {
        const char *name;
        QByteArray value;
        QString password;
    };
    const Row rows[] = {
        {"the protection's word", "dpapi-user", QStringLiteral("dpapi-user")},
        {"the mark itself", "Protection=dpapi-machine", QStringLiteral("Protection=dpapi-machine")},
        {"base64 like a blob", "AQAAANCMnd8BFdERjHoAwE/Cl+sBAAAA", QStringLiteral("AQAAANCMnd8BFdERjHoAwE/Cl+sBAAAA")},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.name);
        put("[Other]\nProtection=dpapi-user\n[Connection]\nFirstPassword=" + r.value + "\nFallbackPassword=" + r.value
            + "\n");
        const fixup::SettingsContents contents = fixup::readSettings(path());
        EXPECT_EQ(contents.protection, SettingsProtection::ClearText);
        EXPECT_EQ(contents.values.value(first), r.password);
        EXPECT_EQ(contents.values.value(fallback), r.password);
    }
}

TEST_F(SettingsFile, AProtectionNoWriterGivesOrGivenTwiceIsRefused)
{
    put("[Connection]\nProtection=rot13\nFirstPassword=secret7\nFallbackPassword=secret9\n");
    EXPECT_EQ(errorOf([&] { fixup::readSettings(path()); }), fixup::texts::settingsUnknownProtection(path()));
    put("[Connection]\nProtection=dpapi-user\nProtection=dpapi-user\nFirstPassword=secret7\n");
    EXPECT_EQ(errorOf([&] { fixup::readSettings(path()); }),
              fixup::texts::settingsDuplicateKey(path(), QStringLiteral("Protection")));
}

namespace {

// A protected file changed after the writer made it, as another user's, another machine's or
// a damaged copy would reach the reader here. Another account's blob itself cannot be made
// under Wine: its DPAPI has no key of the user's or the prefix's own, and a blob made in another
// prefix decrypts there (Windows refuses one); the rows are what every DPAPI refuses.
struct ForeignRow {
    const char *name;
    bool system;                                // written for the machine
    std::function<QByteArray(QByteArray)> edit; // the file's bytes, changed
    QString key;                                // the value refused
};

void PrintTo(const ForeignRow &row, std::ostream *out)
{
    *out << row.name;
}

// The base64 value of key in a settings text.
QByteArray valueOf(const QByteArray &text, const QString &key)
{
    const QByteArray start = "\n" + key.toLatin1() + "=";
    const qsizetype from = text.indexOf(start) + start.size();
    return text.mid(from, text.indexOf('\n', from) - from);
}

QByteArray withValue(QByteArray text, const QString &key, const QByteArray &value)
{
    return text.replace("\n" + key.toLatin1() + "=" + valueOf(text, key) + "\n",
                        "\n" + key.toLatin1() + "=" + value + "\n");
}

// One bit changed, counted from the blob's end: its signature and its ciphertext, which every
// DPAPI checks (Wine's passes over changes in some header fields).
QByteArray flipped(const QByteArray &base64, qsizetype fromEnd)
{
    QByteArray blob = QByteArray::fromBase64(base64);
    const qsizetype at = blob.size() - fromEnd;
    blob[at] = char(blob[at] ^ 0x01);
    return blob.toBase64();
}

const ForeignRow foreignRows[] = {
    {"a damaged signature", false, [](QByteArray t) { return withValue(t, first, flipped(valueOf(t, first), 1)); },
     first},
    {"a damaged ciphertext", false, [](QByteArray t) { return withValue(t, fallback, flipped(valueOf(t, fallback), 30)); },
     fallback},
    {"a cut blob", false,
     [](QByteArray t) { return withValue(t, fallback, QByteArray::fromBase64(valueOf(t, fallback)).left(40).toBase64()); },
     fallback},
    {"the two keys' blobs swapped", false,
     [](QByteArray t) {
         const QByteArray a = valueOf(t, first), b = valueOf(t, fallback);
         return withValue(withValue(t, first, b), fallback, a);
     },
     first},
    {"the machine's blobs where the user's are expected", true,
     [](QByteArray t) { return t.replace("Protection=dpapi-machine", "Protection=dpapi-user"); }, first},
    {"a clear password under the mark", false, [](QByteArray t) { return withValue(t, first, "secret7"); }, first},
    {"not base64", false, [](QByteArray t) { return withValue(t, fallback, "AQAA*ANCM"); }, fallback},
};

class ForeignBlob : public SettingsFile, public testing::WithParamInterface<ForeignRow> {};

} // namespace

TEST_P(ForeignBlob, IsRefusedNamingTheFileAndTheKeyNeverAPassword)
{
    if (clearTextHere())
        GTEST_SKIP() << "DPAPI is Windows': here every protected file is refused as a whole";
    const ForeignRow &row = GetParam();
    if (written(row.system).file.isEmpty())
        GTEST_SKIP() << "the machine-wide file needs an administrator's rights";
    put(row.edit(bytes()));

    const QString message = errorOf([&] { fixup::readSettings(path()); });
    EXPECT_EQ(message, fixup::texts::settingsNotDecryptable(path(), row.key));
    expectNoSecretIn(message);
    // The program's own reading says the same.
    EXPECT_EQ(errorOf([&] {
                  fixup::DeploymentSettings settings({path()});
                  settings.FirstPassword();
                  settings.FallbackPassword();
              }),
              message);
}

INSTANTIATE_TEST_SUITE_P(Rows, ForeignBlob, testing::ValuesIn(foreignRows),
                         [](const testing::TestParamInfo<ForeignRow> &info) {
                             std::string name;
                             for (const char c : std::string(info.param.name))
                                 name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                             return name;
                         });

// A file protected on Windows and copied to a system without DPAPI: refused whole, rather than
// its blobs sent to the server as passwords.
TEST_F(SettingsFile, AProtectedFileIsRefusedWhereThereIsNoDpapi)
{
    if (!clearTextHere())
        GTEST_SKIP() << "this system has DPAPI: ForeignBlob covers what it cannot read";
    put("[Connection]\nProtection=dpapi-user\nFirstPassword=AQAAANCMnd8B\nFallbackPassword=AQAAANCMnd8C\n");
    EXPECT_EQ(errorOf([&] { fixup::readSettings(path()); }), fixup::texts::settingsProtectedElsewhere(path()));
    EXPECT_EQ(errorOf([&] { fixup::DeploymentSettings({path()}).FirstPassword(); }),
              fixup::texts::settingsProtectedElsewhere(path()));
}
