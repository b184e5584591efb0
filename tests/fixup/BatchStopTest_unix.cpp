// Stopping --check and --repair by Linux's signals, from inside the suite: the program's own
// process gets SIGINT, SIGTERM or SIGHUP. On Windows a test program under Wine has no console to
// send a control event from; there the scripts stop-by-signal and repair-interrupted do the same
// from outside (BatchStopTest_win.cpp says so).
#include "BatchProgram.h"
#include "RepairedState.h"

#include <HungListener.h>

#include <fixup/Texts.h>

#include <QElapsedTimer>
#include <QScopeGuard>
#include <QThread>

#include <memory>
#include <vector>

#include <signal.h>

using namespace batchtest;
using testsupport::droppedColumns;
using testsupport::HungListener;
using testsupport::repairedGrants;
using testsupport::TestDatabaseOptions;

// Ctrl+C, or SIGTERM as cron's timeout and systemd send it, while many repairs run: what
// started ends by the script's own rules and has its line; what did not start is untouched.
TEST(BatchProgram, InterruptedRepairLeavesEachDatabaseRepairedOrUntouched)
{
    struct Stop {
        const char *name;
        int signal;
        int exitCode;
    };
    const Stop stops[] = {{"Ctrl+C", SIGINT, 130}, {"SIGTERM", SIGTERM, 143}};
    for (const Stop &stop : stops) {
        SCOPED_TRACE(stop.name);
        Program program;
        std::vector<std::unique_ptr<TestDatabase>> databases;
        std::vector<QStringList> before;
        QStringList targets;
        for (int i = 0; i < 24; ++i) {
            databases.push_back(std::make_unique<TestDatabase>(TestDatabaseOptions{}));
            before.push_back(snapshot(*databases.back()));
            targets << databases.back()->connectionString();
        }

        QProcess running;
        program.start(running, QStringList{"--repair", "--json", "--jobs", "2"} + targets);
        ASSERT_TRUE(running.waitForStarted());
        QByteArray firstLines;
        while (!firstLines.contains('\n') && running.waitForReadyRead(120000))
            firstLines += running.readAllStandardOutput();
        ASSERT_TRUE(firstLines.contains('\n')) << "no target finished";
        ASSERT_EQ(::kill(pid_t(running.processId()), stop.signal), 0);
        const Outcome outcome = Program::finish(running, true, firstLines);

        EXPECT_EQ(outcome.exitCode, stop.exitCode) << outcome.err.toStdString();
        EXPECT_LT(outcome.lineCount, 24) << "the interruption started no new target";
        EXPECT_TRUE(outcome.err.contains(QStringLiteral("не бяха започнати"))) << outcome.err.toStdString();
        for (size_t i = 0; i < databases.size(); ++i) {
            SCOPED_TRACE(i);
            if (outcome.lines.contains(targets[i])) {
                EXPECT_EQ(outcome.lines.value(targets[i]).verdict, Verdict::Repaired)
                    << outcome.lines.value(targets[i]).message.toStdString();
                EXPECT_EQ(databases[i]->selfUpdatesGrants(), repairedGrants());
                EXPECT_EQ(databases[i]->usersColumns(), droppedColumns);
            } else {
                EXPECT_EQ(snapshot(*databases[i]), before[i]) << "changed without a line";
            }
        }
    }
}

// SIGTERM and SIGHUP while a target waits for a server that never answers: the run starts
// nothing new, the waiting target ends by its timeout with its line, and the exit code is the
// one a shell reports for the signal. A second signal ends the process at once.
TEST(UnattendedRun, ASignalWhileAttachingStopsTheRunAsCtrlCDoes)
{
    struct Row {
        const char *name;
        int signal;
        bool twice;
        int timeout;
        // A second database on the same server waits for the first's login, and is then not tried.
        bool secondOnTheServer = false;
    };
    const Row rows[] = {
        {"SIGTERM", SIGTERM, false, 2},
        {"SIGHUP", SIGHUP, false, 2},
        {"a second SIGTERM ends it at once", SIGTERM, true, 30},
        {"SIGTERM while another target waits for the server", SIGTERM, false, 2, true},
    };
    HungListener hung;
    TestDatabase healthy;
    // Under the leak checker, its own tracer crashes at the exit of these runs on a loaded machine
    // (exit 1, "Tracer caught signal 11", no leak report) while the client library's threads
    // wind down after attempts that timed out; the runs that end by themselves check the same
    // code for leaks.
    const QByteArray sanitizerOptions = qgetenv("ASAN_OPTIONS");
    if (leakCheckerBuilt)
        qputenv("ASAN_OPTIONS", sanitizerOptions + ":detect_leaks=0");
    const auto restore = qScopeGuard([&] {
        if (leakCheckerBuilt)
            qputenv("ASAN_OPTIONS", sanitizerOptions);
    });
    for (const Row &r : rows) {
        SCOPED_TRACE(r.name);
        Program program;
        QProcess running;
        QElapsedTimer clock;
        clock.start();
        const QString second = r.secondOnTheServer ? hung.connectionString(QStringLiteral("/srv/hung/other.gdb"))
                                                   : healthy.connectionString();
        program.start(running, {"--check", "--json", "--jobs", r.secondOnTheServer ? "2" : "1", "--timeout",
                                QString::number(r.timeout), hung.connectionString(), second});
        ASSERT_TRUE(running.waitForStarted());
        // Long enough for the program to be attaching, far less than one timeout.
        QThread::msleep(1000);
        ASSERT_EQ(::kill(pid_t(running.processId()), r.signal), 0);
        if (r.twice) {
            QThread::msleep(300);
            ASSERT_EQ(::kill(pid_t(running.processId()), r.signal), 0);
            ASSERT_TRUE(running.waitForFinished(10000)) << "the second signal did not end it";
            EXPECT_EQ(running.exitStatus(), QProcess::CrashExit) << "ended by the signal itself";
            EXPECT_LT(clock.elapsed(), qint64(r.timeout) * 1000) << "it waited for the server";
            continue;
        }
        const Outcome outcome = Program::finish(running, true, QByteArray(), 2 * r.timeout + 10);
        EXPECT_LE(clock.elapsed(), 2 * r.timeout * 1000 + 3000);
        EXPECT_EQ(outcome.exitCode, 128 + r.signal) << outcome.err.toStdString();
        ASSERT_EQ(outcome.lineCount, 1) << outcome.out.toStdString();
        // On one server either database may be the one tried first; the other is never tried.
        const QString tried = r.secondOnTheServer ? outcome.lines.keys().value(0) : hung.connectionString();
        EXPECT_TRUE(tried == hung.connectionString() || tried == second) << tried.toStdString();
        EXPECT_EQ(outcome.lines.value(tried).verdict, Verdict::Error);
        EXPECT_TRUE(outcome.lines.value(tried).message.contains(fixup::texts::serverDidNotAnswer(r.timeout)))
            << outcome.lines.value(tried).message.toStdString();
        EXPECT_TRUE(outcome.err.contains(QStringLiteral("не бяха започнати"))) << outcome.err.toStdString();
    }
}
