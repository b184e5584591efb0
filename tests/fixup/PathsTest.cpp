// Paths on Unix and on Windows: which targets are paths of this machine, what they become, which
// spellings name one database, and the character set a name reaches the client in. One table for
// both systems, each row saying what each gives; the Windows rows run in the Windows build.
#include "QtPrinters.h"

#include <fixup/TargetList.h>
#include <ibclient/SystemCharset.h>

#include <QDir>
#include <QFile>
#include <QOperatingSystemVersion>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

bool onWindows()
{
    return QOperatingSystemVersion::currentType() == QOperatingSystemVersion::Windows;
}

// Where a relative target is read from.
QString currentFolder()
{
    return onWindows() ? QStringLiteral("C:\\Users\\op") : QStringLiteral("/home/op");
}

} // namespace

TEST(Paths, ATargetOnTheCommandLineBecomesAConnectionString)
{
    struct Row {
        const char *name;
        QString target;
        QString onWindows;
        QString onUnix;
    };
    const QString same; // the target itself: a connection string, passed as written
    const Row rows[] = {
        {"a drive letter", "C:\\Data\\sys.gdb", "127.0.0.1/3050:C:\\Data\\sys.gdb", same},
        {"a drive letter with slashes", "C:/Data/sys", "127.0.0.1/3050:C:\\Data\\sys.gdb", same},
        {"a drive letter in lower case, kept", "d:\\data\\Sys", "127.0.0.1/3050:d:\\data\\Sys.gdb", same},
        {"Cyrillic and spaces", "C:\\Бази данни\\sys", "127.0.0.1/3050:C:\\Бази данни\\sys.gdb", same},
        {"relative to the current folder's drive", "C:data\\sys", "127.0.0.1/3050:C:\\Users\\op\\data\\sys.gdb",
         same},
        {"from the root of the current drive", "\\Data\\sys", "127.0.0.1/3050:C:\\Data\\sys.gdb",
         "127.0.0.1/3050:/home/op/\\Data\\sys.gdb"},
        {"a relative path", "клиент 1\\sys", "127.0.0.1/3050:C:\\Users\\op\\клиент 1\\sys.gdb",
         "127.0.0.1/3050:/home/op/клиент 1\\sys.gdb"},
        {"a share", "\\\\srv\\share\\app\\sys", "127.0.0.1/3050:\\\\srv\\share\\app\\sys.gdb", same},
        {"a share with slashes", "//srv/share/app/sys.gdb", "127.0.0.1/3050:\\\\srv\\share\\app\\sys.gdb",
         "127.0.0.1/3050://srv/share/app/sys.gdb"},
        {"host:path on a Windows server", "db7:C:\\Data\\sys.gdb", same, same},
        {"host/port:path on a Windows server", "db7/3051:C:/Data/sys.gdb", same, same},
        {"an IPv6 host and a Windows path", "[::1]/3050:C:\\Data\\sys.gdb", same, same},
        {"named pipes to a drive", "\\\\srv\\C:\\db\\a.fdb", same, same},
        {"named pipes with a port", "\\\\srv@fb\\share\\db\\a.fdb", same, same},
        {"named pipes to an alias", "\\\\srv\\mydb", same, same},
        {"a Unix path", "/srv/app/sys", "127.0.0.1/3050:C:\\srv\\app\\sys.gdb", "127.0.0.1/3050:/srv/app/sys.gdb"},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.name);
        const QString expected = onWindows() ? r.onWindows : r.onUnix;
        EXPECT_EQ(fixup::connectionStringForTarget(r.target, currentFolder()), expected.isNull() ? r.target : expected);
        EXPECT_EQ(fixup::isConnectionString(r.target), expected.isNull());
    }
}

// On Windows the drive letter names no host: the server is this machine's.
TEST(Paths, ADriveLetterIsNoHost)
{
    const QString server = fixup::serverKey(fixup::connectionStringForTarget(QStringLiteral("C:\\db\\a.gdb"),
                                                                             currentFolder()));
    EXPECT_EQ(server, onWindows() ? QStringLiteral("127.0.0.1/3050") : QStringLiteral("c/3050"));
    EXPECT_EQ(fixup::serverKey(QStringLiteral("db7:C:\\db\\a.gdb")), QStringLiteral("db7/3050"));
}

TEST(Paths, TheDialogsFileIsOfferedInTheSystemsOwnForm)
{
    struct Row {
        const char *name;
        QString chosen; // as Qt's file dialog gives it
        QString onWindows;
        QString onUnix;
    };
    const Row rows[] = {
        {"a drive", "C:/Data/sys.gdb", "127.0.0.1/3050:C:\\Data\\sys.gdb", "127.0.0.1/3050:C:/Data/sys.gdb"},
        {"a share", "//srv/share/sys.gdb", "127.0.0.1/3050:\\\\srv\\share\\sys.gdb",
         "127.0.0.1/3050://srv/share/sys.gdb"},
        {"Wine's view of /", "Z:/srv/Бази/sys.gdb", "127.0.0.1/3050:Z:\\srv\\Бази\\sys.gdb",
         "127.0.0.1/3050:Z:/srv/Бази/sys.gdb"},
        {"a Unix path", "/data/Бази данни/sys.gdb", "127.0.0.1/3050:\\data\\Бази данни\\sys.gdb",
         "127.0.0.1/3050:/data/Бази данни/sys.gdb"},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(fixup::connectionStringForFile(r.chosen), onWindows() ? r.onWindows : r.onUnix);
    }
}

TEST(Paths, SpellingsOfOneWindowsPathAreOneDatabase)
{
    struct Row {
        const char *name;
        QString first;
        QString second;
        bool oneOnWindows;
        bool oneOnUnix;
    };
    const Row rows[] = {
        {"letter case", "C:\\Data\\Sys.gdb", "c:\\DATA\\sys.GDB", true, false},
        {"slashes", "C:\\Data\\sys.gdb", "C:/Data/sys.gdb", true, false},
        {"a path and its connection string", "C:\\Data\\sys", "127.0.0.1/3050:c:/data/SYS.gdb", true, false},
        {"a share in both separators and cases", "\\\\srv\\share\\sys.gdb", "//SRV/Share/SYS.gdb", true, false},
        {"a share and its connection string", "\\\\srv\\share\\sys.gdb", "127.0.0.1/3050:\\\\SRV\\share\\sys.gdb",
         true, false},
        // The server's paths are Windows' whatever this system is.
        {"a Windows server", "db7:C:\\Data\\sys.gdb", "DB7/3050:c:/data/SYS.gdb", true, true},
        {"Cyrillic capitals", "db7:C:\\Бази\\sys.gdb", "db7:c:\\БАЗИ\\SYS.GDB", true, true},
        {"doubled separators and a dot", "db7:C:\\Data\\\\.\\sys.gdb", "db7:C:/Data/sys.gdb", true, true},
        {"another drive", "db7:C:\\sys.gdb", "db7:D:\\sys.gdb", false, false},
        {"another server", "db7:C:\\sys.gdb", "db8:C:\\sys.gdb", false, false},
        {"\"..\" is left to the server", "db7:C:\\a\\..\\sys.gdb", "db7:C:\\sys.gdb", false, false},
        {"\"ß\" is not \"SS\"", "db7:C:\\ß.gdb", "db7:C:\\SS.gdb", false, false},
        {"a Unix server's letter case counts", "db7:/d/Sys.gdb", "db7:/d/sys.gdb", false, false},
        {"named pipes are not a share", "\\\\srv\\C:\\db\\a.fdb", "\\\\srv\\share\\db\\a.fdb", false, false},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.name);
        const QStringList distinct = fixup::distinctTargets({r.first, r.second}, currentFolder());
        const bool one = onWindows() ? r.oneOnWindows : r.oneOnUnix;
        // What runs is the first spelling, as written.
        const QString first = fixup::connectionStringForTarget(r.first, currentFolder());
        const QStringList expected =
            one ? QStringList{first} : QStringList{first, fixup::connectionStringForTarget(r.second, currentFolder())};
        EXPECT_EQ(distinct, expected);
    }
}

// A file that is there counts as the file it is; on Windows its name in any letter case and
// separators is that file.
TEST(Paths, AnExistingFileInAnotherSpelling)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("Data")));
    QFile file(folder.filePath(QStringLiteral("Data/Sys.gdb")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    const QString asCreated = QDir::toNativeSeparators(file.fileName());
    const QString otherSpelling = QDir::fromNativeSeparators(folder.path()).toUpper() + QStringLiteral("\\data/SYS");
    // The last is the file itself on both systems; the second only where letter case does not count.
    const QStringList distinct = fixup::distinctTargets({asCreated, otherSpelling, QStringLiteral("Data/Sys")},
                                                        folder.path());
    EXPECT_EQ(distinct.size(), onWindows() ? 1 : 2) << distinct.join(QLatin1Char(' ')).toStdString();
    EXPECT_EQ(distinct.value(0), fixup::connectionStringForTarget(asCreated, folder.path()));
}

// Unix: UTF-8, in which only half of a surrogate pair has no form. Windows: the ANSI code page,
// Windows-1251 here (the tests run under a Bulgarian locale), which must not put "?" or a
// look-alike in the place of what it lacks.
TEST(Paths, ANameReachesTheClientInTheSystemsCharacterSetOrNotAtAll)
{
    if (onWindows())
        ASSERT_EQ(ibclient::SystemCharset::name(), QStringLiteral("Windows-1251"))
            << "the Windows tests expect the ANSI code page of a Bulgarian system (LANG=bg_BG.UTF-8 under Wine)";
    else
        ASSERT_EQ(ibclient::SystemCharset::name(), QStringLiteral("UTF-8"));
    struct Row {
        const char *name;
        QString text;
        std::optional<QByteArray> onWindows;
        std::optional<QByteArray> onUnix;
        char32_t missing; // when refused
    };
    const QString loneHalf = QStringLiteral("C:\\a") + QChar(0xd800) + QStringLiteral(".gdb");
    const Row rows[] = {
        {"ASCII", "127.0.0.1/3050:C:\\Data\\sys.gdb", QByteArray("127.0.0.1/3050:C:\\Data\\sys.gdb"),
         QByteArray("127.0.0.1/3050:C:\\Data\\sys.gdb"), 0},
        {"Cyrillic", "C:\\Бази\\sys.gdb", QByteArray("C:\\\xc1\xe0\xe7\xe8\\sys.gdb"),
         QByteArray("C:\\\xd0\x91\xd0\xb0\xd0\xb7\xd0\xb8\\sys.gdb"), 0},
        {"the euro sign, which Windows-1251 has", "C:\\€\\sys.gdb", QByteArray("C:\\\x88\\sys.gdb"),
         QByteArray("C:\\\xe2\x82\xac\\sys.gdb"), 0},
        // Windows' best fit would send "u": another file.
        {"a letter Windows-1251 has only a look-alike for", "C:\\Müller\\sys.gdb", std::nullopt,
         QByteArray("C:\\M\xc3\xbcller\\sys.gdb"), U'ü'},
        {"a letter Windows-1251 lacks", "C:\\Łódź\\sys.gdb", std::nullopt,
         QByteArray("C:\\\xc5\x81\xc3\xb3\x64\xc5\xba\\sys.gdb"), U'Ł'},
        {"a character beyond 16 bits", "C:\\\U0001F600.gdb", std::nullopt, QByteArray("C:\\\xf0\x9f\x98\x80.gdb"),
         U'\U0001F600'},
        {"half a surrogate pair", loneHalf, std::nullopt, std::nullopt, 0xd800},
        {"half a pair at the end", QStringLiteral("C:\\a.gdb") + QChar(0xdc00), std::nullopt, std::nullopt, 0xdc00},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.name);
        const std::optional<QByteArray> &expected = onWindows() ? r.onWindows : r.onUnix;
        char32_t missing = 0;
        EXPECT_EQ(ibclient::SystemCharset::encode(r.text, &missing), expected);
        if (!expected) {
            EXPECT_EQ(missing, r.missing);
            // Said before any attempt, in the run's words, naming the character and the code page.
            try {
                fixup::requireClientCanRead(r.text);
                ADD_FAILURE() << "not refused";
            } catch (const ibclient::CharsetError &error) {
                EXPECT_TRUE(error.message().contains(QStringLiteral("U+%1").arg(uint(r.missing), 4, 16, QLatin1Char('0')),
                                                     Qt::CaseInsensitive))
                    << error.message().toStdString();
                EXPECT_TRUE(error.message().contains(ibclient::SystemCharset::name())) << error.message().toStdString();
                EXPECT_TRUE(error.message().contains(QStringLiteral("кодовата таблица")))
                    << error.message().toStdString();
            }
        } else {
            EXPECT_NO_THROW(fixup::requireClientCanRead(r.text));
        }
    }
}
