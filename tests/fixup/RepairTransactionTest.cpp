// The headless repair's transaction beside another attachment's: how long it waits for that one's
// locks and what it says when it gives up, and that the values it keeps are the values it drops.
#include "QtPrinters.h"

#include <ClientCallRecorder.h>
#include <HeldTransaction.h>
#include "RepairedState.h"
#include "ServerTestEnvironment.h"
#include <FirebirdServer.h>
#include <TestDatabase.h>

#include <fixup/DatabaseCheck.h>
#include <fixup/DroppedValues.h>
#include <fixup/Repair.h>
#include <fixup/RepairTexts.h>

#include <ibclient/ClientApiOverride.h>
#include <ibclient/Database.h>
#include <ibclient/DatabaseError.h>
#include <ibclient/Query.h>
#include <ibclient/Transaction.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <chrono>
#include <functional>
#include <future>
#include <map>
#include <optional>
#include <thread>

#include <gtest/gtest.h>

using fixup::Verdict;
using testsupport::ClientCallRecorder;
using testsupport::FirebirdServer;
using testsupport::HeldTransaction;
using testsupport::TestDatabase;
using testsupport::TestDatabaseOptions;

namespace {

fixup::BatchLogin login(int timeoutSeconds)
{
    const QString password = FirebirdServer::instance().sysdbaPassword();
    return {{password, password}, timeoutSeconds};
}

const QString dropSql = QStringLiteral("ALTER TABLE USERS DROP USER_DOMAINNAME, DROP USER_DOMAINUSER, DROP USER_DOMAINSID");
const QString revokeSql = QString::fromUtf16(fixup::script::RevokeAdmnaccount);

// Runs work on a thread of its own and waits for it at most bound. Past that the test fails, and
// release() ends what the work waits for, so that it returns and the test ends by its own bound.
fixup::TargetResult bounded(const std::function<fixup::TargetResult()> &work, std::chrono::seconds bound,
                            const std::function<void()> &release, qint64 *ms)
{
    QElapsedTimer clock;
    clock.start();
    std::future<fixup::TargetResult> running = std::async(std::launch::async, work);
    if (running.wait_for(bound) != std::future_status::ready) {
        ADD_FAILURE() << "the repair still waited for the other transaction after " << bound.count() << " s";
        release();
    }
    fixup::TargetResult result = running.get();
    *ms = clock.elapsed();
    return result;
}

// USER_ID to USER_DOMAINNAME of every row of a kept file (an empty text for null).
std::map<QString, QString> keptNames(const QString &folder)
{
    std::map<QString, QString> kept;
    for (const QString &name : QDir(folder).entryList(QDir::Files)) {
        QFile file(QDir(folder).filePath(name));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        for (const QByteArray &line : file.readAll().split('\n')) {
            if (line.isEmpty())
                continue;
            const QJsonObject row = QJsonDocument::fromJson(line).object();
            kept[row.value(QStringLiteral("USER_ID")).toString()] = row.value(QStringLiteral("USER_DOMAINNAME")).toString();
        }
    }
    return kept;
}

} // namespace

// Another transaction holds what the repair must change and never ends: the repair waits for it no
// longer than --timeout, says so in its own words, changes nothing that is not committed, and does
// not try again (which would only wait again).
TEST(RepairTransaction, AnotherTransactionsLockEndsTheRepairWithinItsBoundAndSaysSo)
{
    struct Row {
        const char *name;
        QStringList held;
        bool kept; // the values were kept before the wait
    };
    const Row rows[] = {
        {"a writer of USERS that does not end: the start waits", {"update USERS set USER_NAME = 'busy' where USER_ID = 1"},
         false},
        {"another run's revokes, not committed: the revoke waits", {revokeSql}, false},
        {"another run's drop, not committed: the drop waits", {dropSql}, true},
    };
    constexpr int timeout = 2;
    for (const Row &r : rows) {
        SCOPED_TRACE(r.name);
        TestDatabaseOptions options;
        options.extraSql = {QStringLiteral("grant select on SELFUPDATES to admnaccount")};
        TestDatabase database(options);
        QTemporaryDir folder;
        ASSERT_TRUE(folder.isValid());
        const fixup::DroppedValues keeper(folder.path());
        HeldTransaction held(database, r.held);
        ClientCallRecorder recorder;

        qint64 ms = 0;
        const fixup::TargetResult result = bounded(
            [&] { return fixup::repairDatabase(database.connectionString(), login(timeout), &keeper); },
            std::chrono::seconds(15), [&] { held.rollback(); }, &ms);

        EXPECT_EQ(result.verdict, Verdict::Error) << result.message.toStdString();
        EXPECT_TRUE(result.message.startsWith(fixup::texts::databaseBusyFor(timeout))) << result.message.toStdString();
        // The server counts whole seconds: up to about one either side.
        EXPECT_GE(ms, timeout * 1000 - 1200);
        EXPECT_LT(ms, timeout * 1000 + 2000);
        // Tried once: the check, the script, the question whether the holder still runs, the check after.
        EXPECT_LE(recorder.count(QStringLiteral("isc_dsql_prepare"), revokeSql), 1);
        EXPECT_LE(recorder.count(QStringLiteral("isc_start_multiple")), 4);
        const QStringList files = QDir(folder.path()).entryList(QDir::Files);
        EXPECT_EQ(files.size(), r.kept ? 1 : 0);
        if (r.kept && !files.isEmpty()) {
            EXPECT_TRUE(result.message.contains(fixup::texts::keptButNotDropped({QDir::toNativeSeparators(folder.filePath(files[0]))})))
                << result.message.toStdString();
        }
        held.rollback();
        EXPECT_EQ(database.usersColumns(), testsupport::allColumns);
    }
}

namespace {

// Run by the drop's prepare, once the values are kept: another attachment writes USERS then.
std::function<void()> beforeDropPrepared;

ISC_STATUS preparing(ISC_STATUS *status, isc_tr_handle *transaction, isc_stmt_handle *statement, unsigned short length,
                     const ISC_SCHAR *sql, unsigned short dialect, XSQLDA *descriptor)
{
    if (beforeDropPrepared && QByteArray(sql, length ? length : qsizetype(qstrlen(sql))).startsWith("ALTER TABLE USERS")) {
        const std::function<void()> once = std::move(beforeDropPrepared);
        beforeDropPrepared = nullptr;
        once();
    }
    return ibclient::ClientApi::library().isc_dsql_prepare(status, transaction, statement, length, sql, dialect,
                                                           descriptor);
}

} // namespace

// Another attachment writes USERS while the repair runs: it is kept out until the repair ends, or
// the repair waits for it to end and keeps what it wrote. Never is a value dropped that the kept
// file lacks.
TEST(RepairTransaction, WhatIsKeptIsWhatIsDropped)
{
    enum class When { BetweenKeepingAndDrop, HeldAtTheStartThenCommitted };
    struct Row {
        const char *name;
        When when;
    };
    const Row rows[] = {
        {"a write between the keeping and the drop", When::BetweenKeepingAndDrop},
        {"a write not committed when the repair starts, committed while it waits", When::HeldAtTheStartThenCommitted},
    };
    const QString write = QStringLiteral("update USERS set USER_DOMAINNAME = 'LATE' where USER_ID = 2");
    for (const Row &r : rows) {
        SCOPED_TRACE(r.name);
        TestDatabase database;
        QTemporaryDir folder;
        ASSERT_TRUE(folder.isValid());
        const fixup::DroppedValues keeper(folder.path());
        bool written = false; // the other attachment committed its value
        std::optional<HeldTransaction> held;
        std::thread committer;
        std::optional<ibclient::ClientApiOverride> seam;

        if (r.when == When::BetweenKeepingAndDrop) {
            ibclient::ClientApi table = ibclient::ClientApi::library();
            table.isc_dsql_prepare = preparing;
            seam.emplace(table);
            beforeDropPrepared = [&] {
                // Its own bound: a second, so that a repair that kept it out still ends.
                ibclient::Database other;
                other.setLoginPrompt(false);
                other.setDatabaseName(database.connectionString());
                other.Params() = FirebirdServer::instance().sysdbaParams();
                other.setConnected(true);
                ibclient::Transaction transaction(other);
                try {
                    transaction.startWaitingAtMost(1);
                    {
                        ibclient::Query query(transaction);
                        query.setSQL(write);
                        query.ExecSQL();
                    }
                    transaction.Commit();
                    written = true;
                } catch (const ibclient::DatabaseError &e) {
                    EXPECT_TRUE(e.hasCode(isc_lock_timeout)) << e.message().toStdString();
                    transaction.Rollback();
                }
            };
        } else {
            held.emplace(database, QStringList{write});
            committer = std::thread([&] {
                std::this_thread::sleep_for(std::chrono::milliseconds(700));
                held->commit();
            });
            written = true;
        }

        const fixup::TargetResult result = fixup::repairDatabase(database.connectionString(), login(5), &keeper);
        if (committer.joinable())
            committer.join();
        seam.reset();
        beforeDropPrepared = nullptr;

        EXPECT_EQ(result.verdict, Verdict::Repaired) << result.message.toStdString();
        EXPECT_EQ(database.usersColumns(), testsupport::droppedColumns);
        const std::map<QString, QString> kept = keptNames(folder.path());
        // Every row there is now, kept; and the other's value, when it was written.
        QStringList keptIds;
        for (const auto &[id, name] : kept)
            keptIds << id;
        EXPECT_EQ(keptIds, database.rows(QStringLiteral("select USER_ID from USERS order by 1")));
        if (written) {
            EXPECT_EQ(kept.count(QStringLiteral("2")) ? kept.at(QStringLiteral("2")) : QString(), QStringLiteral("LATE"))
                << "a value written before the drop was dropped without being kept";
        }
    }
}
