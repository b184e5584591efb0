// Which client library the layer loads on Windows, each case in a process of its own (the library
// is loaded once per process): ctest runs them one by one with the bridge's Linux halves in
// WINEDLLPATH and its folder in FIXUP_CLIENT_BRIDGE. The program's own folder holds no client DLL.
#include <DatabaseFolderCheck.h>
#include <FirebirdServer.h>
#include <HostPath.h>
#include <TestDatabase.h>

#include <ibclient/ClientApi.h>
#include <ibclient/ClientLibraryError.h>
#include <ibclient/Database.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <windows.h>

namespace {

bool isLoaded(const wchar_t *module)
{
    return GetModuleHandleW(module) != nullptr;
}

class ClientLibrary : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (ibclient::ClientApi::isLoaded())
            GTEST_SKIP() << "the client library is loaded already: run each case in a process of its own";
        ASSERT_FALSE(isLoaded(L"gds32.dll") || isLoaded(L"fbclient.dll"));
        // Wine copies every builtin it finds through WINEDLLPATH into System32 when it makes or
        // updates a prefix; the cases need one made without it.
        wchar_t system[MAX_PATH];
        const UINT length = GetSystemDirectoryW(system, MAX_PATH);
        ASSERT_TRUE(length > 0 && length < MAX_PATH);
        for (const QString &name : {QStringLiteral("gds32.dll"), QStringLiteral("fbclient.dll")}) {
            const QString installed = QString::fromWCharArray(system, int(length)) + QLatin1Char('\\') + name;
            ASSERT_FALSE(QFile::exists(installed))
                << installed.toStdString() << " is installed: use a Wine prefix made without WINEDLLPATH";
        }
        ASSERT_TRUE(m_folder.isValid());
    }

    // A folder holding the bridge's DLLs of these names.
    QString folderWith(const QStringList &names)
    {
        const QString bridge = testsupport::hostPath(qEnvironmentVariable("FIXUP_CLIENT_BRIDGE"));
        for (const QString &name : names) {
            const QString from = bridge + QStringLiteral("/x86_64-windows/") + name;
            EXPECT_TRUE(QFile::copy(from, m_folder.filePath(name))) << from.toStdString();
        }
        return QDir::toNativeSeparators(m_folder.path());
    }

    static void prependToPath(const QStringList &folders)
    {
        qputenv("PATH", (folders.join(QLatin1Char(';')) + QLatin1Char(';')).toLocal8Bit() + qgetenv("PATH"));
    }

    QTemporaryDir m_folder;
};

// Windows' order would take a DLL from the current folder (or a relative entry of PATH); whoever
// can write there must not choose the client library.
TEST_F(ClientLibrary, NoneFromTheCurrentFolderGivesTheInstallMessageNamingGds32)
{
    const QString folder = folderWith({QStringLiteral("gds32.dll"), QStringLiteral("fbclient.dll")});
    ASSERT_TRUE(QDir::setCurrent(folder));
    prependToPath({QStringLiteral("."), QStringLiteral("lib"), QStringLiteral("\"\"")});
    try {
        ibclient::Database database;
        FAIL() << "created a database from the current folder's client library";
    } catch (const ibclient::ClientLibraryError &e) {
        EXPECT_EQ(e.message(), QStringLiteral("InterBase library gds32.dll not found in the path. "
                                              "Please install InterBase to use this functionality"));
    }
    EXPECT_FALSE(ibclient::ClientApi::isLoaded());
    EXPECT_FALSE(isLoaded(L"gds32.dll") || isLoaded(L"fbclient.dll"));
}

TEST_F(ClientLibrary, Gds32FirstWhenAFolderOfThePathHasBoth)
{
    prependToPath({folderWith({QStringLiteral("fbclient.dll"), QStringLiteral("gds32.dll")})});
    EXPECT_NO_THROW(ibclient::Database());
    EXPECT_TRUE(isLoaded(L"gds32.dll"));
    EXPECT_FALSE(isLoaded(L"fbclient.dll"));
}

// Through the one that loaded, the real server is reached.
TEST_F(ClientLibrary, FbclientWhenGds32IsNowhereAndItAttaches)
{
    prependToPath({QStringLiteral("C:\\no such folder"), folderWith({QStringLiteral("fbclient.dll")})});
    testsupport::TestDatabase fixture;
    EXPECT_TRUE(isLoaded(L"fbclient.dll"));
    EXPECT_FALSE(isLoaded(L"gds32.dll"));
    ibclient::Database database;
    database.setLoginPrompt(false);
    database.setDatabaseName(fixture.connectionString());
    database.Params() = testsupport::FirebirdServer::instance().sysdbaParams();
    database.setConnected(true);
    EXPECT_TRUE(database.Connected());
}

// A file asked for by name alone, missing: the message still names the product's library.
TEST_F(ClientLibrary, AnotherNameAskedForAndMissingGivesTheSameMessage)
{
    ASSERT_TRUE(ibclient::ClientApi::setLibraryName("fbclient-not-installed.dll"));
    prependToPath({folderWith({QStringLiteral("gds32.dll")})});
    EXPECT_THROW(ibclient::Database(), ibclient::ClientLibraryError);
    EXPECT_FALSE(isLoaded(L"gds32.dll"));
    // The defaults again: the next creation loads.
    ASSERT_TRUE(ibclient::ClientApi::setLibraryName(QByteArray()));
    EXPECT_NO_THROW(ibclient::Database());
    EXPECT_TRUE(isLoaded(L"gds32.dll"));
    EXPECT_FALSE(ibclient::ClientApi::setLibraryName("fbclient-not-installed.dll"));
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::AddGlobalTestEnvironment(new testsupport::DatabaseFolderCheck);
    return RUN_ALL_TESTS();
}
