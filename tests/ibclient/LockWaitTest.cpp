// A transaction that waits for other transactions' locks within a bound, and reserves tables for
// protected write: against the real server, with a second attachment as the other party.
#include <FirebirdServer.h>
#include <HeldTransaction.h>
#include <TestDatabase.h>

#include <ibclient/Database.h>
#include <ibclient/DatabaseError.h>
#include <ibclient/Query.h>
#include <ibclient/Transaction.h>

#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <thread>

using testsupport::FirebirdServer;
using testsupport::HeldTransaction;
using testsupport::TestDatabase;

namespace {

const QString writeUsers = QStringLiteral("update USERS set USER_NAME = 'other' where USER_ID = 1");

void attach(ibclient::Database &database, const TestDatabase &fixture)
{
    database.setLoginPrompt(false);
    database.setDatabaseName(fixture.connectionString());
    database.Params() = FirebirdServer::instance().sysdbaParams();
    database.setConnected(true);
}

// Another attachment runs sql, waiting at most a second for a lock, and commits; the error's code
// when it could not.
std::optional<ISC_STATUS> otherWrites(const TestDatabase &fixture, const QString &sql)
{
    ibclient::Database database;
    attach(database, fixture);
    ibclient::Transaction transaction(database);
    try {
        transaction.startWaitingAtMost(1);
        {
            ibclient::Query query(transaction);
            query.setSQL(sql);
            query.ExecSQL();
        }
        transaction.Commit();
        return std::nullopt;
    } catch (const ibclient::DatabaseError &e) {
        if (transaction.Active())
            transaction.Rollback();
        return e.errorCode();
    }
}

} // namespace

TEST(LockWaits, TheBlockAsksForTheWaitItsBoundAndEachReservation)
{
    const QByteArray head = QByteArray() + char(isc_tpb_version3) + char(isc_tpb_write) + char(isc_tpb_concurrency)
                            + char(isc_tpb_wait) + char(isc_tpb_lock_timeout) + char(4);
    EXPECT_EQ(ibclient::Transaction::waitingParameterBlock(30), head + QByteArray("\x1e\0\0\0", 4));
    EXPECT_EQ(ibclient::Transaction::waitingParameterBlock(32767, {QStringLiteral("USERS"), QStringLiteral("B")}),
              head + QByteArray("\xff\x7f\0\0", 4) + char(isc_tpb_lock_write) + "\x05USERS" + char(isc_tpb_protected)
                  + char(isc_tpb_lock_write) + "\x01" "B" + char(isc_tpb_protected));
    // The server would refuse these only when the transaction starts.
    for (int seconds : {0, -1, 32768})
        EXPECT_THROW(ibclient::Transaction::waitingParameterBlock(seconds), ibclient::Exception) << seconds;
}

// No other transaction writes a reserved table while the reserving one runs, also after its commit
// points; reading it stays open to them, and once it ends they write again.
TEST(LockWaits, AReservedTableIsWrittenByNoOtherUntilTheReservingTransactionEnds)
{
    TestDatabase fixture;
    ibclient::Database database;
    attach(database, fixture);
    ibclient::Transaction transaction(database);
    transaction.startWaitingAtMost(5, {QStringLiteral("USERS")});

    for (const char *moment : {"after the start", "after a commit point"}) {
        SCOPED_TRACE(moment);
        QElapsedTimer clock;
        clock.start();
        EXPECT_EQ(otherWrites(fixture, writeUsers), std::optional<ISC_STATUS>(isc_lock_timeout));
        EXPECT_LT(clock.elapsed(), 1000 + 1500) << "the other's own bound of a second";
        EXPECT_EQ(fixture.rows(QStringLiteral("select count(*) from USERS")), QStringList{"2"});
        transaction.CommitRetaining();
    }
    // Tables that are not reserved are written as ever.
    EXPECT_EQ(otherWrites(fixture, QStringLiteral("insert into SELFUPDATES (SU_ID) values (1)")), std::nullopt);
    transaction.Commit();
    EXPECT_EQ(otherWrites(fixture, writeUsers), std::nullopt);
}

// The start itself waits for a transaction that has written a table it reserves: at most the bound,
// or until that transaction ends, and then sees what it committed.
TEST(LockWaits, TheStartWaitsForAWriterOfTheReservedTableAtMostItsBound)
{
    struct Row {
        const char *name;
        int commitAfterMs; // the writer's commit; -1 never
    };
    for (const Row &r : {Row{"the writer holds on", -1}, Row{"the writer commits within the bound", 700}}) {
        SCOPED_TRACE(r.name);
        TestDatabase fixture;
        HeldTransaction writer(fixture, {writeUsers});
        std::thread committer;
        if (r.commitAfterMs >= 0)
            committer = std::thread([&] {
                std::this_thread::sleep_for(std::chrono::milliseconds(r.commitAfterMs));
                writer.commit();
            });
        ibclient::Database database;
        attach(database, fixture);
        ibclient::Transaction transaction(database);
        QElapsedTimer clock;
        clock.start();
        std::optional<ISC_STATUS> failed;
        try {
            transaction.startWaitingAtMost(3, {QStringLiteral("USERS")});
        } catch (const ibclient::DatabaseError &e) {
            failed = e.errorCode();
        }
        const qint64 ms = clock.elapsed();
        if (committer.joinable())
            committer.join();
        if (r.commitAfterMs < 0) {
            EXPECT_EQ(failed, std::optional<ISC_STATUS>(isc_lock_timeout));
            EXPECT_FALSE(transaction.Active());
            EXPECT_GE(ms, 3000 - 1500);
            EXPECT_LT(ms, 3000 + 1500);
            continue;
        }
        ASSERT_EQ(failed, std::nullopt);
        EXPECT_GE(ms, r.commitAfterMs - 100);
        ibclient::Query query(transaction);
        query.setSQL(QStringLiteral("select USER_NAME from USERS where USER_ID = 1"));
        query.Open();
        EXPECT_EQ(query.Fields(0).AsString(), QStringLiteral("other")) << "the snapshot began after the writer";
        query.Close();
        transaction.Commit();
    }
}

// A record another transaction holds is waited for within the bound too; the error is an update
// conflict that names the transaction, which is still running.
TEST(LockWaits, ARecordWaitedForInVainNamesTheTransactionThatHoldsIt)
{
    TestDatabase fixture;
    HeldTransaction writer(fixture, {writeUsers});
    ibclient::Database database;
    attach(database, fixture);
    ibclient::Transaction transaction(database);
    transaction.startWaitingAtMost(2);
    ibclient::Query query(transaction);
    query.setSQL(QStringLiteral("update USERS set USER_NAME = 'mine' where USER_ID = 1"));
    QElapsedTimer clock;
    clock.start();
    try {
        query.ExecSQL();
        ADD_FAILURE() << "wrote a record another transaction holds";
    } catch (const ibclient::DatabaseError &e) {
        EXPECT_TRUE(e.hasCode(isc_update_conflict)) << e.message().toStdString();
        EXPECT_GT(e.concurrentTransaction(), 0);
        ibclient::Transaction look(database);
        look.startReadOnly();
        ibclient::Query active(look);
        active.setSQL(QStringLiteral("select count(*) from mon$transactions where mon$transaction_id = :id"));
        active.ParamByName(QStringLiteral("id")).setAsString(QString::number(e.concurrentTransaction()));
        active.Open();
        EXPECT_EQ(active.Fields(0).AsInteger(), 1) << "the holder is named";
        active.Close();
        look.Commit();
    }
    EXPECT_LT(clock.elapsed(), 2000 + 1500);
    transaction.Rollback();
}

TEST(LockWaits, ReservingATableThatIsNotThereFailsTheStart)
{
    TestDatabase fixture;
    ibclient::Database database;
    attach(database, fixture);
    ibclient::Transaction transaction(database);
    try {
        transaction.startWaitingAtMost(1, {QStringLiteral("NO_SUCH_TABLE")});
        ADD_FAILURE() << "started";
    } catch (const ibclient::DatabaseError &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("NO_SUCH_TABLE"))) << e.message().toStdString();
    }
    EXPECT_FALSE(transaction.Active());
}
