/*
 * Checks transactions, queries, result sets and the release of client handles against a real
 * Firebird server. Most tests build a fixture database, do their work through a Session, and then
 * look at the outcome from the fixture's side or in the client calls noted by a recorder. The
 * place where a recorder is made matters: before the Session it sees the attach and the start of
 * the transaction, after it only the work that follows. The Session usually sits in an inner
 * block, so that its release is finished before the final checks.
 */
#include <ClientCallRecorder.h>
#include <FirebirdServer.h>
#include <TestDatabase.h>

#include <ibclient/Database.h>
#include <ibclient/DatabaseError.h>
#include <ibclient/Query.h>
#include <ibclient/Transaction.h>

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

using testsupport::ClientCallRecorder;
using testsupport::FirebirdServer;
using testsupport::Privilege;
using testsupport::TestDatabase;
using testsupport::TestDatabaseOptions;

namespace {

const QString revokeAdmn = QStringLiteral("revoke all on SELFUPDATES from admnaccount");
const QString revokeSys = QStringLiteral("revoke all on SELFUPDATES from syscreat");
const QString grantAdmn = QStringLiteral("grant all on SELFUPDATES to admnaccount with grant option;");
const QString grantSys = QStringLiteral("grant all on SELFUPDATES to syscreat with grant option;");
// The operator containing ignores letter case, which the letter-case rows of the marker test
// depend on. The parameter reaches the server as a question mark.
const QString countMarker = QStringLiteral("select count(*) from SELFUPDATES where (su_blob containing :su_blob)");
// One statement drops all three columns, so a single missing column makes the whole of it fail.
const QString dropColumns =
    QStringLiteral("ALTER TABLE USERS DROP USER_DOMAINNAME, DROP USER_DOMAINUSER, DROP USER_DOMAINSID");

// The three components made as the run makes them, attached and with the transaction started.
struct Session {
    // Each component is built on the one before it, so the initialisers follow the order of the
    // members. If attaching or starting throws, the members already built are released in reverse,
    // the query first.
    explicit Session(const TestDatabase &fixture)
        : database(std::make_unique<ibclient::Database>()),
          transaction(std::make_unique<ibclient::Transaction>(*database)),
          query(std::make_unique<ibclient::Query>(*transaction))
    {
        database->setLoginPrompt(false);
        database->setDatabaseName(fixture.connectionString());
        database->Params() = FirebirdServer::instance().sysdbaParams();
        database->setConnected(true);
        transaction->StartTransaction();
    }

    // Replaces the query's previous statement and runs the new one in the session's current
    // transaction. Nothing is committed here; the caller decides when.
    void exec(const QString &sql)
    {
        query->setSQL(sql);
        query->ExecSQL();
    }

    // Returns with the result still open. The next setSQL or the end of the transaction closes it,
    // and several tests use this call to get an open result.
    qint64 countMarkerRows(const QString &marker)
    {
        query->setSQL(countMarker);
        query->ParamByName(QStringLiteral("su_blob")).setAsString(marker);
        query->Open();
        return query->Fields(0).AsInteger();
    }

    // The order of these three members is a rule: they are destroyed from the bottom up, so the
    // query goes before its transaction and the transaction before its database. Another order
    // trips the release assertions.
    std::unique_ptr<ibclient::Database> database;
    std::unique_ptr<ibclient::Transaction> transaction;
    std::unique_ptr<ibclient::Query> query;
};

// The letters are Firebird's codes for delete, insert, references, select and update, which
// together are what grant all gives on a table. Lists compare element by element, so the order
// here has to match the order in which the fixture returns its rows.
QList<Privilege> allPrivileges(const QString &user)
{
    QList<Privilege> result;
    for (const char *p : {"D", "I", "R", "S", "U"})
        result.append(Privilege{user, QString::fromLatin1(p), 1});
    return result;
}

TEST(Statements, RevokingWhatWasNeverGrantedIsNotAnErrorAndGrantsTakeATrailingSemicolon)
{
    TestDatabase fixture;
    {
        // The block ends the session before the grants are read, so the comparison sees committed
        // work only.
        Session s(fixture);
        EXPECT_NO_THROW(s.exec(revokeAdmn));
        EXPECT_NO_THROW(s.exec(revokeSys));
        s.transaction->CommitRetaining();
        s.exec(grantAdmn);
        s.exec(grantSys);
        s.transaction->Commit();
    }
    // The account names are in capitals because the server stores unquoted identifiers in upper
    // case.
    EXPECT_EQ(fixture.selfUpdatesGrants(), allPrivileges("ADMNACCOUNT") + allPrivileges("SYSCREAT"));
}

TEST(Statements, AFailedDropIsReportedLineByLineAndDropsNothing)
{
    TestDatabaseOptions options;
    // Leaves out the last column named in the drop statement, so the parts before it are valid and
    // only the third one fails.
    options.withDomainSid = false;
    TestDatabase fixture(options);
    const QStringList before = fixture.usersColumns();
    {
        Session s(fixture);
        try {
            s.exec(dropColumns);
            FAIL() << "dropped a column that does not exist";
        } catch (const ibclient::DatabaseError &e) {
            EXPECT_EQ(e.message(), QStringLiteral("unsuccessful metadata update\r\n"
                                                  "ALTER TABLE USERS failed\r\n"
                                                  "column USER_DOMAINSID does not exist in table/view USERS"));
        }
        s.transaction->Rollback();
    }
    // The columns that could have been dropped must still be there too: the failed statement
    // leaves no partial effect.
    EXPECT_EQ(fixture.usersColumns(), before);
}

TEST(Statements, MarkerIsCountedWhateverItsLetterCase)
{
    struct Case {
        const char *name;
        QStringList texts;
        qint64 expected;
    };
    // The number expected is one of rows, not of matches in a text. The absent case shares the
    // beginning USER_DOMAIN with the marker, so a search for a mere prefix would wrongly count 1.
    const Case cases[] = {
        {"present", {"ALTER TABLE USERS ADD USER_DOMAINNAME VARCHAR(100)"}, 1},
        {"otherLetterCase", {"alter table users add user_domainname varchar(100)"}, 1},
        {"amongCyrillicText", {"Обновление: добавя USER_DOMAINNAME", "нищо"}, 1},
        {"inTwoRows", {"USER_DOMAINNAME", "x user_DomainName y"}, 2},
        {"absent", {"ALTER TABLE USERS ADD USER_DOMAINUSER VARCHAR(100)"}, 0},
        {"emptyTable", {}, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TestDatabaseOptions options;
        options.selfUpdateTexts = c.texts;
        // A fresh database for each case, so that the texts of one do not add to the count of the
        // next.
        TestDatabase fixture(options);
        Session s(fixture);
        EXPECT_EQ(s.countMarkerRows(QStringLiteral("USER_DOMAINNAME")), c.expected);
        s.transaction->Commit();
    }
}

TEST(Statements, QuotedColonsAreNotParameters)
{
    TestDatabaseOptions options;
    options.selfUpdateTexts = {"USER_DOMAINNAME"};
    TestDatabase fixture(options);
    Session s(fixture);
    // Three colons stand in this text: one in a comment, one in a string, and :SU_BLOB, the only
    // one that is a parameter.
    s.query->setSQL(QStringLiteral("select count(*) from SELFUPDATES /* :not_one */ "
                                   "where su_name <> ':neither' and su_blob containing :SU_BLOB"));
    EXPECT_EQ(s.query->paramNames(), QStringList{"SU_BLOB"});
    EXPECT_THROW(s.query->ParamByName(QStringLiteral("neither")), ibclient::Exception);
    // The name was written in capitals and is asked for in small letters: paramNames keeps the
    // spelling of the text, while the lookup ignores case.
    s.query->ParamByName(QStringLiteral("su_blob")).setAsString(QStringLiteral("user_domainname"));
    s.query->Open();
    EXPECT_EQ(s.query->Fields(0).AsInteger(), 1);
    s.transaction->Commit();
}

TEST(Transactions, CommitRetainingKeepsTheHandleAndRollbackUndoesOnlyWhatFollowedIt)
{
    TestDatabase fixture;
    {
        Session s(fixture);
        // Made after the session has started its transaction, so the expected zero starts further
        // down means that CommitRetaining began no new one.
        ClientCallRecorder recorder;
        s.exec(QStringLiteral("insert into SELFUPDATES (SU_ID, SU_NAME) values (1, 'kept')"));
        s.transaction->CommitRetaining();
        EXPECT_TRUE(s.transaction->Active());
        // Another attachment sees the work of the commit point while the transaction runs.
        EXPECT_EQ(fixture.rows(QStringLiteral("select SU_NAME from SELFUPDATES")), QStringList{"kept"});

        s.exec(QStringLiteral("insert into SELFUPDATES (SU_ID, SU_NAME) values (2, 'undone')"));
        // The work before and after the commit point went through the one handle.
        QList<isc_tr_handle> handles;
        for (const ClientCallRecorder::Call &call : recorder.calls())
            if (call.name == "isc_dsql_execute" || call.name == "isc_commit_retaining")
                handles << call.transaction;
        // The three calls are the first insert, the retaining commit and the second insert. A
        // different count would make the comparison of handles below meaningless, so the test
        // stops here.
        ASSERT_EQ(handles.size(), 3);
        EXPECT_NE(handles[0], isc_tr_handle(0));
        EXPECT_EQ(handles, QList<isc_tr_handle>(3, handles[0]));
        EXPECT_EQ(recorder.count("isc_start_multiple"), 0);
        // Only row 2 is undone; row 1 became permanent at the commit point and is the one row left
        // at the end.
        s.transaction->Rollback();
        EXPECT_FALSE(s.transaction->Active());
    }
    EXPECT_EQ(fixture.rows(QStringLiteral("select SU_NAME from SELFUPDATES order by SU_ID")), QStringList{"kept"});
}

TEST(Transactions, ReleasingAnActiveTransactionRollsItBack)
{
    TestDatabase fixture;
    {
        Session s(fixture);
        s.exec(QStringLiteral("insert into SELFUPDATES (SU_ID, SU_NAME) values (1, 'unfinished')"));
        // The query has to go first, as it was made on the transaction released next. The insert
        // is never committed, so the row can survive only if the release commits instead of
        // rolling back.
        s.query.reset();
        s.transaction.reset();
        // Ending the transaction this way must leave the attachment as it was.
        EXPECT_TRUE(s.database->Connected());
    }
    EXPECT_TRUE(fixture.rows(QStringLiteral("select SU_NAME from SELFUPDATES")).isEmpty());
}

TEST(Transactions, AReadOnlyTransactionKeepsOneSnapshotAndWritesNothing)
{
    struct Row {
        const char *name;
        bool readOnly;
        QByteArray block; // as sent
    };
    // The expected parameter block, byte by byte. An empty block leaves the choice to the server;
    // the other asks for read access, a snapshot (concurrency) and an error instead of a wait on a
    // lock conflict.
    const Row rows[] = {
        // The run's transaction: no parameters, the server's default.
        {"default", false, QByteArray()},
        {"readOnly", true, QByteArray() + char(isc_tpb_version3) + char(isc_tpb_read) + char(isc_tpb_concurrency)
                                + char(isc_tpb_nowait)},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.name);
        TestDatabaseOptions options;
        options.selfUpdateTexts = {"USER_DOMAINNAME"};
        TestDatabase fixture(options);
        ClientCallRecorder recorder;
        ibclient::Database database;
        database.setLoginPrompt(false);
        database.setDatabaseName(fixture.connectionString());
        database.Params() = FirebirdServer::instance().sysdbaParams();
        database.setConnected(true);
        ibclient::Transaction transaction(database);
        ibclient::Query query(transaction);
        if (r.readOnly)
            transaction.startReadOnly();
        else
            transaction.StartTransaction();
        // Compared as hex text so that a mismatch prints readable bytes.
        EXPECT_EQ(recorder.lastTransactionBlock().toHex(' ').toStdString(), r.block.toHex(' ').toStdString());

        // Runs the statement again on every call, so the second count is a new read in the same
        // transaction and not a value kept from the first.
        const auto count = [&] {
            query.setSQL(QStringLiteral("select count(*) from SELFUPDATES"));
            query.Open();
            return query.Fields(0).AsInteger();
        };
        ASSERT_EQ(count(), 1);
        // Another attachment's commit after the start is not seen: the reads agree.
        fixture.execute({QStringLiteral("insert into SELFUPDATES (SU_ID, SU_NAME) values (2, 'later')")});
        EXPECT_EQ(count(), 1);

        query.setSQL(QStringLiteral("insert into SELFUPDATES (SU_ID, SU_NAME) values (3, 'mine')"));
        try {
            query.ExecSQL();
            // Reached only if the insert succeeded, which is right for the default transaction
            // alone. The read-only one must arrive in the handler with the server's own error
            // code.
            EXPECT_FALSE(r.readOnly) << "wrote in a read-only transaction";
        } catch (const ibclient::DatabaseError &e) {
            EXPECT_TRUE(r.readOnly) << e.message().toStdString();
            EXPECT_EQ(e.errorCode(), isc_read_only_trans);
        }
        transaction.Commit();
        // One row from the fixture and one from the other attachment make 2; the default
        // transaction adds its own insert and gives 3.
        EXPECT_EQ(fixture.rows(QStringLiteral("select count(*) from SELFUPDATES")),
                  QStringList{r.readOnly ? "2" : "3"});
    }
}

TEST(Results, NewSqlTextOrTheEndOfTheTransactionClosesAnOpenResult)
{
    TestDatabaseOptions options;
    options.selfUpdateTexts = {"a", "USER_DOMAINNAME"};
    TestDatabase fixture(options);
    enum class Ender { SetSql, Commit, Rollback };
    for (Ender ender : {Ender::SetSql, Ender::Commit, Ender::Rollback}) {
        SCOPED_TRACE(int(ender));
        // The fixture is shared by the three rounds, which works because none of them changes the
        // rows that are counted.
        Session s(fixture);
        ClientCallRecorder recorder;
        ASSERT_EQ(s.countMarkerRows(QStringLiteral("USER_DOMAINNAME")), 1);
        ASSERT_TRUE(s.query->isOpen());
        switch (ender) {
        case Ender::SetSql:
            s.query->setSQL(revokeSys);
            // New text discards the prepared statement together with its open result.
            EXPECT_FALSE(s.query->isPrepared());
            s.query->ExecSQL(); // the new statement runs on the same transaction
            EXPECT_TRUE(s.transaction->Active());
            break;
        case Ender::Commit:
            s.transaction->Commit();
            break;
        case Ender::Rollback:
            s.transaction->Rollback();
            break;
        }
        EXPECT_FALSE(s.query->isOpen());
        // Exactly one close whichever way the result ended: none would mean the cursor was left
        // open, two that it was closed again after it had gone.
        EXPECT_EQ(recorder.count("isc_dsql_free_statement", "close"), 1);
    }
}

TEST(Results, FieldsOfACountAndOfText)
{
    TestDatabase fixture;
    Session s(fixture);
    // The text literal has five characters and is padded to six by the cast, hence the two spaces
    // expected at its end. The other columns cover a count, a null and a value with decimals.
    s.query->setSQL(QStringLiteral("select count(*), cast('Иван ' as char(6)), cast(null as integer), "
                                   "cast(12.5 as numeric(9,2)) from rdb$database"));
    s.query->Open();
    EXPECT_EQ(s.query->FieldCount(), 4);
    EXPECT_EQ(s.query->Fields(0).AsInteger(), 1);
    EXPECT_EQ(s.query->Fields(1).AsString(), QStringLiteral("Иван  "));
    EXPECT_TRUE(s.query->Fields(2).isNull());
    // A null reads as 0, so only isNull tells it apart from a real zero.
    EXPECT_EQ(s.query->Fields(2).AsInteger(), 0);
    // 12.5 is rounded up to 13, neither cut to 12 nor rounded to the even neighbour.
    EXPECT_EQ(s.query->Fields(3).AsInteger(), 13);
    // Fields are numbered from 0, so with four of them index 4 is the first one out of range.
    EXPECT_THROW(s.query->Fields(4), ibclient::Exception);
    s.query->Next();
    EXPECT_TRUE(s.query->Eof());
    s.transaction->Commit();
}

// The run's sequence of client work, released in a given order.
void runRepairLikeWork(Session &s)
{
    s.exec(revokeAdmn);
    s.exec(revokeSys);
    s.transaction->CommitRetaining();
    s.exec(grantAdmn);
    s.exec(grantSys);
    s.transaction->CommitRetaining();
    // The columns are dropped only when no row holds the marker. Fixtures without texts take this
    // branch; those with USER_DOMAINNAME skip it, and the commit then closes the open count.
    if (s.countMarkerRows(QStringLiteral("USER_DOMAINNAME")) <= 0)
        s.exec(dropColumns);
    s.transaction->Commit();
}

// A component is released before what it was made on: the query, the transaction, the database.
TEST(Release, NoHandleOutlivesItsComponents)
{
    struct Case {
        const char *name;
        bool finishWork; // false: released while the transaction is active
    };
    const Case cases[] = {
        {"afterCommit", true},
        {"whileActiveWithAnOpenResult", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TestDatabaseOptions options;
        options.selfUpdateTexts = {"USER_DOMAINNAME"};
        TestDatabase fixture(options);
        // Made before the session so that the attach is recorded and can be matched with its
        // detach.
        ClientCallRecorder recorder;
        {
            Session s(fixture);
            if (c.finishWork) {
                runRepairLikeWork(s);
            } else {
                s.exec(revokeAdmn);
                s.countMarkerRows(QStringLiteral("USER_DOMAINNAME")); // an open result too
            }
        }
        EXPECT_EQ(recorder.liveAttachments(), 0);
        EXPECT_EQ(recorder.liveTransactions(), 0);
        EXPECT_EQ(recorder.liveStatements(), 0);
        EXPECT_EQ(recorder.count("isc_attach_database"), 1);
        EXPECT_EQ(recorder.count("isc_detach_database"), 1);
        // Every statement allocated must be dropped explicitly here, since the attachment is still
        // alive when the query is released.
        EXPECT_EQ(recorder.count("isc_dsql_allocate_statement"), recorder.count("isc_dsql_free_statement", "drop"));
        // Finished work leaves nothing to undo; an active transaction is rolled back once by its
        // release.
        EXPECT_EQ(recorder.count("isc_rollback_transaction"), c.finishWork ? 0 : 1);
        // Whatever order, the file can be dropped: no attachment is left on the server.
        EXPECT_TRUE(fixture.rows(QStringLiteral("select count(*) from mon$attachments "
                                                "where mon$attachment_id <> current_connection "
                                                "and mon$remote_protocol is not null"))
                        == QStringList{"0"});
    }
}

// The server frees the statements of an attachment that ends; the query must neither free nor
// reuse a handle that may since name another attachment's statement.
TEST(Release, AStatementGoesWithItsAttachmentAndIsPreparedAgainOnTheNext)
{
    TestDatabaseOptions options;
    options.selfUpdateTexts = {"USER_DOMAINNAME"};
    TestDatabase fixture(options);
    ClientCallRecorder recorder;
    {
        Session s(fixture);
        ASSERT_EQ(s.countMarkerRows(QStringLiteral("USER_DOMAINNAME")), 1);
        s.transaction->Commit();
        // Ends the attachment while the query still holds its text and the statement prepared from
        // it.
        s.database->setConnected(false);
        // Given another attachment's statement, which may take the freed handle's number.
        Session other(fixture);
        other.query->setSQL(QStringLiteral("select count(*) from rdb$database"));
        other.query->Open();

        s.database->setConnected(true);
        s.transaction->StartTransaction();
        s.query->Open(); // the same text: prepared anew on the new attachment
        EXPECT_EQ(s.query->Fields(0).AsInteger(), 1);
        s.transaction->Commit();
        // The other session's result must survive the work above. Had the first query freed or
        // closed its old handle, this result could have been hit instead.
        EXPECT_TRUE(other.query->isOpen());
        EXPECT_EQ(other.query->Fields(0).AsInteger(), 1);
        other.transaction->Commit();
    }
    // Three allocations: the first query, the other session's query, and the first query again
    // after it was attached anew.
    EXPECT_EQ(recorder.count("isc_dsql_allocate_statement"), 3);
    // The statement of the ended attachment is not freed again.
    EXPECT_EQ(recorder.count("isc_dsql_free_statement", "drop"), 2);
    EXPECT_EQ(recorder.liveAttachments(), 0);
    EXPECT_EQ(recorder.liveTransactions(), 0);
}

TEST(Release, TheRunsTransactionCallsAreOneStartTwoCommitRetainingOneCommit)
{
    TestDatabase fixture;
    ClientCallRecorder recorder;
    {
        Session s(fixture);
        runRepairLikeWork(s);
    }
    // The fixture holds no marker, so the work runs to its end, the dropping of the columns
    // included, and six statements are prepared in order.
    EXPECT_EQ(recorder.count("isc_start_multiple"), 1);
    EXPECT_EQ(recorder.count("isc_commit_retaining"), 2);
    EXPECT_EQ(recorder.count("isc_commit_transaction"), 1);
    EXPECT_EQ(recorder.count("isc_rollback_transaction"), 0);
    EXPECT_EQ(recorder.preparedSql(), (QStringList{revokeAdmn, revokeSys, grantAdmn, grantSys,
                                                   "select count(*) from SELFUPDATES where (su_blob containing ?)",
                                                   dropColumns}));
    EXPECT_EQ(fixture.usersColumns(), (QStringList{"USER_ID", "USER_NAME"}));
}

// Each thread with its own database, transaction and query: they share nothing in the layer but
// the client library's table.
TEST(Threads, DatabasesOnSeparateThreadsRunTheWorkSideBySide)
{
    constexpr int threads = 4;
    std::vector<std::unique_ptr<TestDatabase>> fixtures;
    // All databases are made on the main thread before any worker starts.
    for (int i = 0; i < threads; ++i)
        fixtures.push_back(std::make_unique<TestDatabase>());
    // Sized in advance and never resized: each thread writes only its own element, so no lock is
    // needed.
    std::vector<std::string> errors(threads);
    std::vector<std::thread> running;
    for (int i = 0; i < threads; ++i) {
        // The index is captured by value because the loop changes it while the threads run; the
        // rest is captured by reference and outlives them through the joins below.
        running.emplace_back([&, i] {
            // An exception that left the thread function would end the process, so its text is
            // kept for the main thread to check.
            try {
                // Three short rounds attach and detach repeatedly while the other threads do the
                // same. The full work comes last because it drops the columns and can succeed only
                // once on a database.
                for (int round = 0; round < 3; ++round) {
                    Session s(*fixtures[size_t(i)]);
                    s.exec(grantAdmn);
                    if (s.countMarkerRows(QStringLiteral("USER_DOMAINNAME")) != 0)
                        throw std::runtime_error("counted a marker that is not there");
                    s.transaction->Commit();
                }
                Session s(*fixtures[size_t(i)]);
                runRepairLikeWork(s);
            } catch (const std::exception &e) {
                errors[size_t(i)] = e.what();
            }
        });
    }
    // All threads are joined before the first check, so the error texts are complete when they are
    // read.
    for (std::thread &t : running)
        t.join();
    for (int i = 0; i < threads; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(errors[size_t(i)], "");
        EXPECT_EQ(fixtures[size_t(i)]->usersColumns(), (QStringList{"USER_ID", "USER_NAME"}));
        EXPECT_EQ(fixtures[size_t(i)]->selfUpdatesGrants(), allPrivileges("ADMNACCOUNT") + allPrivileges("SYSCREAT"));
    }
}

// Every call of the work fails once in turn: the error carries the injected text, and after a
// rollback and release nothing is left open.
TEST(Faults, EveryFailingCallIsReportedAndLeavesNothingOpen)
{
    TestDatabase fixture;
    QStringList made;
    {
        // A run without faults collects the names of the calls, each once. The list of faults thus
        // follows what the work really calls, and a call added to it later is covered without a
        // change here.
        ClientCallRecorder recorder;
        {
            Session s(fixture);
            runRepairLikeWork(s);
        }
        for (const auto &call : recorder.calls()) {
            if (!made.contains(call.name))
                made << call.name;
        }
    }
    for (const QString &name : std::as_const(made)) {
        SCOPED_TRACE(name.toStdString());
        // Given the columns the work drops (it dropped them on its last successful run).
        if (!fixture.usersColumns().contains("USER_DOMAINSID"))
            fixture.execute({"alter table USERS add USER_DOMAINNAME varchar(100), "
                             "add USER_DOMAINUSER varchar(100), add USER_DOMAINSID varchar(100)"});
        // The fault is set only after the fixture has restored the columns, so it falls on the
        // session's work.
        ClientCallRecorder recorder;
        recorder.failCall(name);
        bool reported = false;
        {
            // Declared outside the try block so that a session that was built survives the error
            // and can be rolled back below. If the attach or the start failed, the pointer is
            // still null.
            std::unique_ptr<Session> s;
            try {
                s = std::make_unique<Session>(fixture);
                runRepairLikeWork(*s);
            } catch (const ibclient::DatabaseError &e) {
                reported = true;
                EXPECT_EQ(e.message(), ClientCallRecorder::injectedMessage(name));
                EXPECT_EQ(e.errorCode(), isc_random);
            }
            // The faultless work makes no rollback, so the rollback itself is not among the calls
            // made to fail.
            if (s && s->transaction->Active())
                s->transaction->Rollback();
        }
        const bool releaseCall = name == "isc_detach_database" || name == "isc_dsql_free_statement";
        // Release calls fail silently where errors are ignored; the statement drop of setSQL reports.
        if (name != "isc_detach_database") {
            // The detach is left out because it happens when the session is released, after the
            // try block has ended.
            EXPECT_TRUE(reported);
        }
        if (!releaseCall) {
            EXPECT_EQ(recorder.liveAttachments(), 0);
            EXPECT_EQ(recorder.liveTransactions(), 0);
            EXPECT_EQ(recorder.liveStatements(), 0);
        }
    }
    // Guards against an empty or very short list, with which the loop above would pass while
    // testing almost nothing.
    EXPECT_GE(made.size(), 9);
}

} // namespace
