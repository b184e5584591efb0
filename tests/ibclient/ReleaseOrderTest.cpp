#include <ibclient/Database.h>
#include <ibclient/Query.h>
#include <ibclient/Transaction.h>

#include <gtest/gtest.h>

#include <memory>

// A component released before what was made on it (a database before its transactions, a
// transaction before its queries) stops a build with assertions on, naming what was left; no
// attachment is needed for that. Release builds (NDEBUG) check nothing, as before.
namespace {

#ifdef NDEBUG
constexpr bool assertionsOn = false;
#else
constexpr bool assertionsOn = true;
#endif

class ReleaseOrderDeathTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!assertionsOn)
            GTEST_SKIP() << "built with NDEBUG: the release order is checked only with assertions on";
        // The child runs this test alone in a fresh process: the client library and Qt have threads.
        GTEST_FLAG_SET(death_test_style, "threadsafe");
    }
};

TEST_F(ReleaseOrderDeathTest, ADatabaseReleasedBeforeItsTransactionsStopsTheProgram)
{
    EXPECT_DEATH(
        {
            auto database = std::make_unique<ibclient::Database>();
            ibclient::Transaction first(*database);
            ibclient::Transaction second(*database);
            database.reset();
        },
        "ibclient: a Database was released before its 2 transactions");
}

TEST_F(ReleaseOrderDeathTest, ATransactionReleasedBeforeItsQueryStopsTheProgram)
{
    EXPECT_DEATH(
        {
            ibclient::Database database;
            auto transaction = std::make_unique<ibclient::Transaction>(database);
            ibclient::Query query(*transaction);
            transaction.reset();
        },
        "ibclient: a Transaction was released before its 1 query");
}

// Released in order, whatever was released and made again before, nothing is left.
TEST(ReleaseOrder, ComponentsReleasedInOrderStopNothing)
{
    ibclient::Database database;
    {
        ibclient::Transaction transaction(database);
        auto first = std::make_unique<ibclient::Query>(transaction);
        ibclient::Query second(transaction);
        first.reset();
        first = std::make_unique<ibclient::Query>(transaction);
    }
    ibclient::Transaction again(database);
    ibclient::Query query(again);
}

} // namespace
