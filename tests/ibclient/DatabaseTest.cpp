/*
 * Checks how a database component turns its connection lines into the bytes the client receives,
 * and what happens when it attaches, fails to attach and is released. The parameter block tests
 * call the static builder alone and compare bytes, while the fixture's tests attach to the shared
 * server through one helper, some with a recorder of client calls started before the attach.
 * Expected bytes depend on the process's character set, which is asked for at run time. Error
 * texts are tested both from real failed attachments and from a status vector built by hand. The
 * last tests ask the compiler what the components' types allow and report the answers as ordinary
 * test results.
 */
#include <ClientCallRecorder.h>
#include <FirebirdServer.h>
#include <HostPath.h>
#include <ProcessCharset.h>
#include <TestDatabase.h>

#include <ibclient/Database.h>
#include <ibclient/DatabaseError.h>
#include <ibclient/LayerKey_p.h>
#include <ibclient/Query.h>
#include <ibclient/Transaction.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <memory>
#include <type_traits>

using testsupport::ClientCallRecorder;
using testsupport::FirebirdServer;
using testsupport::TestDatabase;
using testsupport::TestDatabaseOptions;

namespace {

// Takes numbers rather than a string literal, so a zero byte is kept and values above 127 need no
// escapes: {1, 29, 0} gives three bytes.
QByteArray bytes(std::initializer_list<int> values)
{
    QByteArray result;
    for (int v : values)
        result += char(v);
    return result;
}

// One entry of the block is its code, a single length byte, then the value: item(29, "p") gives 1d
// 01 70. The length is cast to one byte, so an expected value must not exceed 255 bytes; 256 would
// be written as 0.
QByteArray item(int code, const QByteArray &value)
{
    return bytes({code, int(value.size())}) + value;
}

// The client reads user names and passwords in the process's character set: UTF-8 on Linux, the
// ANSI code page on Windows, where the users' is Windows-1251.
bool processCharsetIsUtf8()
{
    const QString charset = testsupport::processCharset();
    // This check does not stop the caller: under a third character set the test is marked failed,
    // and the function goes on to answer false, as for Windows-1251.
    EXPECT_TRUE(charset == QLatin1String("UTF-8") || charset == QLatin1String("Windows-1251"))
        << "the Cyrillic cases expect UTF-8 or Windows-1251, not " << charset.toStdString();
    return charset == QLatin1String("UTF-8");
}

TEST(ParameterBlock, HoldsTheLinesInTheirOrderAfterTheVersionByte)
{
    const bool utf8 = processCharsetIsUtf8();
    struct Case {
        const char *name;
        QStringList lines;
        QByteArray expected;
    };
    // The first row, worked out: 01, then 1c 06 and the user name, 1d 07 and the password, 30 07
    // and the character set. Items follow the order of the lines, not of their codes, as the
    // second row shows. In the last row 3600 is 0x0e10, so its bytes are 10 0e 00 00.
    const Case cases[] = {
        {"theRunsLines", {"USER_NAME=sysdba", "PASSWORD=Secret7", "lc_ctype=WIN1251"},
         bytes({1}) + item(28, "sysdba") + item(29, "Secret7") + item(48, "WIN1251")},
        {"anyLetterCaseAndOrder", {"Lc_Ctype=WIN1251", "password=p", "User_Name=sysdba"},
         bytes({1}) + item(48, "WIN1251") + item(29, "p") + item(28, "sysdba")},
        {"valueKeepsSpacesAndEquals", {"PASSWORD= a=b; c "}, bytes({1}) + item(29, " a=b; c ")},
        {"emptyValue", {"PASSWORD="}, bytes({1, 29, 0})},
        {"cyrillicPasswordInTheProcessCharset", {"PASSWORD=пар"},
         bytes({1}) + item(29, utf8 ? "\xd0\xbf\xd0\xb0\xd1\x80" : "\xef\xe0\xf0")},
        {"cyrillicUserNameInTheProcessCharset", {"USER_NAME=Иван"},
         bytes({1}) + item(28, utf8 ? "\xd0\x98\xd0\xb2\xd0\xb0\xd0\xbd" : "\xc8\xe2\xe0\xed")},
        {"longestValue", {"PASSWORD=" + QString(255, QLatin1Char('x'))},
         bytes({1}) + item(29, QByteArray(255, 'x'))},
        {"noLines", {}, bytes({1})},
        // Seconds as four bytes, least significant first, whatever the host's byte order.
        {"connectTimeout", {"CONNECT_TIMEOUT=30"}, bytes({1, 57, 4, 30, 0, 0, 0})},
        {"connectTimeoutOverAByte", {"connect_timeout=3600"}, bytes({1, 57, 4, 0x10, 0x0e, 0, 0})},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Compared as spaced hex, so that a failure prints readable bytes, including the
        // unprintable ones.
        EXPECT_EQ(ibclient::Database::parameterBlock(c.lines).toHex(' '), c.expected.toHex(' '));
    }
}

TEST(ParameterBlock, RefusesWhatItCannotSendFaithfully)
{
    // Bytes a Cyrillic letter takes in the process's character set.
    const int letterBytes = processCharsetIsUtf8() ? 2 : 1;
    // Rounded down to whole letters: with two bytes each, 127 letters take 254 bytes and the block
    // is 257 long with its version, code and length bytes. One letter more makes 256, over the
    // limit. With one byte each, 255 letters fit exactly and the 256th is refused.
    const int mostLetters = 255 / letterBytes;
    struct Case {
        const char *name;
        QStringList lines;
        bool refused;
        // Stays 0 in the refused rows, where it is not looked at.
        qsizetype size = 0; // of the block, when accepted
    };
    const Case cases[] = {
        // One length byte: a longer value is refused, never truncated.
        {"256Bytes", {"PASSWORD=" + QString(256, QLatin1Char('x'))}, true},
        // The limit counts the bytes sent: two per Cyrillic letter in UTF-8, one in Windows-1251.
        {"mostCyrillicLetters", {"PASSWORD=" + QString(mostLetters, QChar(0x0431))}, false,
         1 + 2 + mostLetters * letterBytes},
        {"oneCyrillicLetterMore", {"PASSWORD=" + QString(mostLetters + 1, QChar(0x0431))}, true},
        {"unknownName", {"USER_NAME=sysdba", "ROLE_NAME=admin"}, true},
        {"noEquals", {"sysdba"}, true},
        {"timeoutNotANumber", {"CONNECT_TIMEOUT=soon"}, true},
        {"negativeTimeout", {"CONNECT_TIMEOUT=-1"}, true},
        // No substitute is ever sent in place of a character WIN1251 lacks, nor is such a
        // password sent in UTF-8, which could carry it.
        {"outsideWin1251", {"PASSWORD=пароль\u00e4\U0001F600"}, true},
        {"userNameOutsideWin1251", {"USER_NAME=J\u00f6rg"}, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        if (c.refused) {
            try {
                ibclient::Database::parameterBlock(c.lines);
                ADD_FAILURE() << "accepted";
            } catch (const ibclient::Exception &e) {
                // An error message may be shown or logged, so it must not repeat a password. The
                // three fragments come from the values of the rows above: the run of x, the
                // Cyrillic word and the repeated letter U+0431.
                EXPECT_FALSE(e.message().contains(QStringLiteral("xxx")) || e.message().contains(QStringLiteral("пароль"))
                             || e.message().contains(QStringLiteral("бб")))
                    << "a value reached the message";
            }
        }
        else
            EXPECT_EQ(ibclient::Database::parameterBlock(c.lines).size(), c.size);
    }
}

class DatabaseTest : public ::testing::Test {
protected:
    // The name and the lines are set before connecting, because connecting uses them and a
    // different name is refused once attached. Login comes from the lines alone, with the prompt
    // turned off so that a test cannot stop to wait for a user. Errors pass through to the caller.
    static void attach(ibclient::Database &database, const QString &name, const QStringList &params)
    {
        database.setLoginPrompt(false);
        database.setDatabaseName(name);
        database.Params() = params;
        database.setConnected(true);
    }
};

TEST_F(DatabaseTest, AttachSendsExactlyTheParameterBlockAndDetachesOnRelease)
{
    TestDatabase fixture;
    const FirebirdServer &server = FirebirdServer::instance();
    // Created once the fixture is ready, since the counts below are exact and are meant for the
    // component's own calls.
    ClientCallRecorder recorder;
    {
        ibclient::Database database;
        attach(database, fixture.connectionString(), server.sysdbaParams());
        EXPECT_TRUE(database.Connected());
        // The password in the client's character set: Qt's local 8-bit form on either system.
        EXPECT_EQ(recorder.lastParameterBlock(),
                  bytes({1}) + item(28, "sysdba") + item(29, server.sysdbaPassword().toLocal8Bit()) + item(48, "WIN1251"));
    }
    // Counted after the inner scope has ended: nothing there disconnects explicitly, so the one
    // detach must come from the component's destructor.
    EXPECT_EQ(recorder.count("isc_attach_database"), 1);
    EXPECT_EQ(recorder.count("isc_detach_database"), 1);
    EXPECT_EQ(recorder.liveAttachments(), 0);
}

TEST_F(DatabaseTest, EmptyNameFailsWithoutAClientCall)
{
    ClientCallRecorder recorder;
    ibclient::Database database;
    EXPECT_THROW(attach(database, QString(), FirebirdServer::instance().sysdbaParams()), ibclient::Exception);
    EXPECT_FALSE(database.Connected());
    // The name is rejected before the client library is asked anything, not by an error that the
    // client returns.
    EXPECT_TRUE(recorder.calls().isEmpty());
}

TEST_F(DatabaseTest, FailedAttachmentsCarryTheServersTextAndLeaveNoAttachment)
{
    TestDatabase fixture;
    const FirebirdServer &server = FirebirdServer::instance();
    struct Case {
        const char *name;
        QString databaseName;
        QStringList params;
        QString expectedStart; // the whole text when expectedCode is isc_login
        ISC_STATUS expectedCode;
    };
    // Each row fails at a different stage: the login, the opening of the file, and the network,
    // where port 1 is given as one with no server behind it. The unknown user is sent with the
    // real password, which gives the check for a leaked password something to find.
    const Case cases[] = {
        {"wrongPassword", fixture.connectionString(), server.sysdbaParams("not the password"),
         "Your user name and password are not defined. Ask your database administrator to set up a Firebird login",
         isc_login},
        {"unknownUser", fixture.connectionString(),
         {"USER_NAME=nobody_here", "PASSWORD=" + server.sysdbaPassword(), "lc_ctype=WIN1251"},
         "Your user name and password are not defined. Ask your database administrator to set up a Firebird login",
         isc_login},
        {"missingFile", server.connectionString(server.databaseDir() + "/no such file.gdb"), server.sysdbaParams(),
         "I/O error during \"open\" operation for file", isc_io_error},
        {"noServer", "127.0.0.1/1:" + fixture.path(), server.sysdbaParams(),
         "Unable to complete network request to host \"127.0.0.1\"", isc_network_error},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ClientCallRecorder recorder;
        ibclient::Database database;
        try {
            attach(database, c.databaseName, c.params);
            ADD_FAILURE() << "attached";
        } catch (const ibclient::DatabaseError &e) {
            EXPECT_EQ(e.errorCode(), c.expectedCode);
            // The login text is fixed and compared whole. The other texts go on with details such
            // as the path or the system's own error, so just their start is compared.
            if (c.expectedCode == isc_login)
                EXPECT_EQ(e.message(), c.expectedStart);
            else
                EXPECT_TRUE(e.message().startsWith(c.expectedStart)) << e.message().toStdString();
            EXPECT_FALSE(e.message().endsWith(QLatin1Char('.')));
            EXPECT_FALSE(e.message().contains(server.sysdbaPassword()));
        }
        // Outside the try block, so the state is checked whether the attach threw or not.
        EXPECT_FALSE(database.Connected());
        EXPECT_EQ(recorder.liveAttachments(), 0);
    }
}

TEST_F(DatabaseTest, MultiLineErrorsAreJoinedByCrLf)
{
    TestDatabase fixture;
    // Given the file is gone, the client reports the operation, the cause and the system error.
    ibclient::Database database;
    const FirebirdServer &server = FirebirdServer::instance();
    try {
        attach(database, server.connectionString(server.databaseDir() + "/gone.gdb"), server.sysdbaParams());
        FAIL() << "attached";
    } catch (const ibclient::DatabaseError &e) {
        const QStringList lines = e.message().split(QStringLiteral("\r\n"));
        // Fatal on purpose: with a single line the loop below would pass without having tested any
        // joining.
        ASSERT_GE(lines.size(), 2) << e.message().toStdString();
        for (const QString &line : lines) {
            // The split keeps empty parts, so a doubled separator, or one at either end of the
            // message, shows up here as an empty line. A lone CR or LF is not split on and is
            // caught by the next check.
            EXPECT_FALSE(line.isEmpty());
            EXPECT_FALSE(line.contains(QLatin1Char('\n')) || line.contains(QLatin1Char('\r')));
        }
    }
}

// The text of one error whose message is just its string argument (isc_random, "@1").
TEST(ErrorText, DropsTheFinalFullStopButKeepsTheMarkOfACutLine)
{
    struct Row { const char *name; QByteArray argument; QString message; };
    // 1020 letters and three dots are 1023 characters, which with a terminating zero fill 1 KiB.
    const QString cut = QString(1020, QLatin1Char('x')) + QStringLiteral("...");
    const Row rows[] = {
        {"full stop dropped", "Done.", QStringLiteral("Done")},
        {"no full stop", "Done", QStringLiteral("Done")},
        {"WIN1251 decoded", QByteArray("\xc3\xf0\xe5\xf8\xea\xe0."), QStringLiteral("Грешка")},
        // The client cuts a line over 1 KiB and ends it in "...", which is no full stop.
        {"line over 1 KiB", QByteArray(1500, 'x'), cut},
        {"line over 1 KiB ending in a stop", QByteArray(1500, 'x') + '.', cut},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // Laid out as the client fills it: a tag followed by its value, pair after pair, until the
        // end tag. The string travels as a bare address, so the row's byte array must stay alive
        // while the error is built from it.
        const ISC_STATUS status[] = {isc_arg_gds, isc_random, isc_arg_string,
                                     reinterpret_cast<ISC_STATUS>(row.argument.constData()), isc_arg_end};
        const ibclient::DatabaseError error(status);
        EXPECT_EQ(error.message(), row.message);
        EXPECT_EQ(error.errorCode(), isc_random);
    }
}

TEST_F(DatabaseTest, CyrillicPathWithSpaceAttaches)
{
    // The path is the server's view of the folder; file operations in the test itself go through
    // hostPath, which gives the path this process has to use. The folder is declared first because
    // the guard below keeps a pointer to it.
    const QString folder = FirebirdServer::instance().databaseDir() + QStringLiteral("/Данни на фирмата");
    ASSERT_TRUE(QDir().mkpath(testsupport::hostPath(folder)));
    // Removed after the database in it is dropped.
    const std::unique_ptr<const QString, void (*)(const QString *)> removeFolder(
        &folder, [](const QString *path) { QDir(testsupport::hostPath(*path)).removeRecursively(); });
    // The server runs as its own user and must be able to write here.
    QFile::setPermissions(testsupport::hostPath(folder), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                                      | QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup
                                      | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther);
    TestDatabaseOptions options;
    options.directory = folder;
    // The process id keeps the file names of test processes running at the same time apart.
    options.fileName = QStringLiteral("системна база %1.gdb").arg(QCoreApplication::applicationPid());
    // Declared after the folder's guard, and so destroyed before it: locals go in reverse order,
    // which lets the database be dropped while its folder still exists.
    TestDatabase fixture(options);

    ibclient::Database database;
    attach(database, fixture.connectionString(), FirebirdServer::instance().sysdbaParams());
    EXPECT_TRUE(database.Connected());
    database.setConnected(false);
    EXPECT_FALSE(database.Connected());
}

TEST_F(DatabaseTest, NameCannotChangeWhileAttachedButTheSameNameIsAccepted)
{
    TestDatabase fixture;
    ibclient::Database database;
    attach(database, fixture.connectionString(), FirebirdServer::instance().sysdbaParams());
    EXPECT_NO_THROW(database.setDatabaseName(fixture.connectionString()));
    EXPECT_THROW(database.setDatabaseName(fixture.connectionString() + "x"), ibclient::Exception);
    // The refused change must leave the old name in place, not just throw.
    EXPECT_EQ(database.DatabaseName(), fixture.connectionString());
}

} // namespace

namespace {

// Written as a template so that a call which does not compile makes the concept false instead of
// breaking the build. Access counts too: a private handle() gives false just like a missing one.
template <class T>
concept HandsOutItsHandle = requires(T &component) { component.handle(); };

// Empty braces would build the argument without naming its type, so this also catches a key that
// could be made implicitly from nothing.
template <class T>
concept HandsOutItsHandleForAKeyMadeHere = requires(T &component) { component.handle({}); };

// Only the layer detaches, drops, commits or frees what its components own: its key cannot be
// made here, though this file includes its header (the ibclient_layer_key_* tests show the
// compiler refusing it).
TEST(Layer, KeepsTheClientHandlesToItself)
{
    EXPECT_FALSE(HandsOutItsHandle<ibclient::Database>);
    EXPECT_FALSE(HandsOutItsHandle<ibclient::Transaction>);
    EXPECT_FALSE(std::is_default_constructible_v<ibclient::LayerKey>);
    EXPECT_FALSE(HandsOutItsHandleForAKeyMadeHere<ibclient::Database>);
    EXPECT_FALSE(HandsOutItsHandleForAKeyMadeHere<ibclient::Transaction>);
}

// Each component is counted by what it was made on (see ReleaseOrderTest.cpp): a copy or a move
// would leave the count wrong.
TEST(Layer, ComponentsAreNeitherCopiedNorMoved)
{
    // A type that can be copied from a const reference also counts as move constructible, since a
    // temporary binds to it. Likewise, an ordinary copy assignment would make the move assignable
    // check true, so copy assignment needs no line of its own.
    EXPECT_FALSE(std::is_copy_constructible_v<ibclient::Database>);
    EXPECT_FALSE(std::is_move_constructible_v<ibclient::Database>);
    EXPECT_FALSE(std::is_move_assignable_v<ibclient::Database>);
    EXPECT_FALSE(std::is_copy_constructible_v<ibclient::Transaction>);
    EXPECT_FALSE(std::is_move_constructible_v<ibclient::Transaction>);
    EXPECT_FALSE(std::is_move_assignable_v<ibclient::Transaction>);
    EXPECT_FALSE(std::is_copy_constructible_v<ibclient::Query>);
    EXPECT_FALSE(std::is_move_constructible_v<ibclient::Query>);
    EXPECT_FALSE(std::is_move_assignable_v<ibclient::Query>);
}

} // namespace
