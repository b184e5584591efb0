// Its own process: the client library is loaded once per process and never unloaded.
#include <ibclient/ClientApi.h>
#include <ibclient/ClientLibraryError.h>
#include <ibclient/Database.h>

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <langinfo.h>

#include <clocale>
#include <string>

namespace {

TEST(MissingLibrary, DatabaseCreationFailsWithTheInstallMessageAndLoadingCanBeRetried)
{
    ASSERT_TRUE(ibclient::ClientApi::setLibraryName("libfbclient-not-installed.so.2"));
    try {
        ibclient::Database database;
        FAIL() << "created a database without a client library";
    } catch (const ibclient::ClientLibraryError &e) {
        EXPECT_EQ(e.message(), QStringLiteral("InterBase library libfbclient.so.2 not found in the path. "
                                              "Please install InterBase to use this functionality"));
    }
    EXPECT_FALSE(ibclient::ClientApi::isLoaded());

    // A later creation tries again; once loaded, the library stays. Loading it leaves the
    // process's character type alone: that is the process frame's start-up step.
    ASSERT_NE(std::setlocale(LC_CTYPE, "C"), nullptr);
    const std::string codeset = nl_langinfo(CODESET);
    ASSERT_TRUE(ibclient::ClientApi::setLibraryName(QByteArray()));
    EXPECT_NO_THROW(ibclient::Database());
    EXPECT_TRUE(ibclient::ClientApi::isLoaded());
    EXPECT_EQ(nl_langinfo(CODESET), codeset);
    EXPECT_FALSE(ibclient::ClientApi::setLibraryName("libfbclient-not-installed.so.2"));
    EXPECT_NO_THROW(ibclient::Database());
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
