// The parts of --check and --repair that need no server (the targets are in TargetListTest.cpp):
// the runner with work of the test's own, the logins per server, the lines and exit codes, the
// verdict rules.
#include "QtPrinters.h"

#include <fixup/BatchReport.h>
#include <fixup/BatchRunner.h>
#include <fixup/DatabaseCheck.h>
#include <fixup/ServerLogins.h>

#include <QJsonDocument>
#include <QJsonObject>
#include <QOperatingSystemVersion>
#include <QScopeGuard>
#include <QRegularExpression>

#include <atomic>
#include <condition_variable>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <stdexcept>
#include <thread>

#include <gtest/gtest.h>

using fixup::FinishedTarget;
using fixup::Findings;
using fixup::TargetResult;
using fixup::Verdict;

namespace {

// numbered(3) gives t0, t1, t2. The tests rely on the number after the letter: they compare it
// with positions, and the stop test parses it back.
QStringList numbered(int count)
{
    QStringList targets;
    for (int i = 0; i < count; ++i)
        targets << QStringLiteral("t%1").arg(i);
    return targets;
}

// Drains the runner on the calling thread, in the order the targets finish. An empty answer from
// next() means that nothing finished within five seconds and does not end the loop; only done()
// does, so the work a test hands in must come to an end by itself.
std::vector<FinishedTarget> collect(fixup::BatchRunner &runner)
{
    std::vector<FinishedTarget> all;
    while (!runner.done())
        if (std::optional<FinishedTarget> finished = runner.next(std::chrono::seconds(5)))
            all.push_back(*finished);
    return all;
}

} // namespace

TEST(BatchRunner, RunsEveryTargetOnceAndNoMoreAtOnceThanAsked)
{
    // From one job up to more jobs than the seven targets.
    for (int jobs : {1, 2, 4, 9}) {
        SCOPED_TRACE(jobs);
        // The workers use these variables by reference, so they are declared before the runner and
        // outlive it.
        std::atomic<int> running{0};
        std::atomic<int> most{0};
        std::mutex mutex;
        // A multiset, because a set would hide a target that ran twice.
        std::multiset<QString> seen;
        const std::atomic<bool> stop{false};
        fixup::BatchRunner runner(numbered(7), jobs, [&](const QString &target) {
            const int now = ++running;
            int previous = most.load();
            // Raises most to now without ever lowering it. With most at 1 and now at 3, the
            // exchange stores 3; if another worker has stored 4 meanwhile, the exchange fails,
            // previous becomes 4 and the loop ends.
            while (previous < now && !most.compare_exchange_weak(previous, now)) {
            }
            {
                const std::lock_guard lock(mutex);
                seen.insert(target);
            }
            --running;
            return TargetResult{Verdict::UpToDate, target};
        }, stop);
        runner.start();
        const std::vector<FinishedTarget> all = collect(runner);
        EXPECT_EQ(all.size(), 7u);
        // Read without the lock: all seven results are in, and each target was inserted before its
        // result was returned.
        EXPECT_EQ(seen, (std::multiset<QString>{"t0", "t1", "t2", "t3", "t4", "t5", "t6"}));
        for (const FinishedTarget &finished : all)
            EXPECT_EQ(finished.result.message, finished.target) << "a result belongs to its own target";
        // An upper bound only, since how many workers really overlap depends on the scheduler.
        EXPECT_LE(most.load(), jobs);
        EXPECT_EQ(runner.started(), 7);
    }
}

// Workers that match patterns, as the runs' own do, end cleanly: on Windows a thread that had run
// a just-in-time compiled pattern could crash the process as it ended.
TEST(BatchRunner, WorkersThatMatchPatternsEndCleanly)
{
    // Each round builds and destroys its own runner, so the end of the workers is exercised eight
    // times.
    for (int round = 0; round < 8; ++round) {
        const std::atomic<bool> stop{false};
        fixup::BatchRunner runner(numbered(16), 4, [](const QString &target) {
            // oneLine() turns each line break into "; " and takes \r\n as a single break:
            // "t0\r\nline\nend" becomes "t0; line; end".
            return TargetResult{Verdict::UpToDate, fixup::oneLine(target + QStringLiteral("\r\nline\nend"))};
        }, stop);
        runner.start();
        const std::vector<FinishedTarget> all = collect(runner);
        ASSERT_EQ(all.size(), 16u);
        for (const FinishedTarget &finished : all)
            EXPECT_EQ(finished.result.message, finished.target + QStringLiteral("; line; end"));
    }
}

TEST(BatchRunner, OneJobRunsInOrderAndAFailureStopsNothing)
{
    const std::atomic<bool> stop{false};
    // The return type is spelled out because a lambda cannot deduce it from the braced list it
    // returns.
    fixup::BatchRunner runner(numbered(5), 1, [](const QString &target) -> TargetResult {
        if (target == QLatin1String("t1"))
            throw std::runtime_error("boom");
        // Not a std::exception, so there is no what() to take a message from; the runner must
        // still turn it into an error result.
        if (target == QLatin1String("t3"))
            throw 42;
        return {Verdict::Repaired, QString()};
    }, stop);
    runner.start();
    const std::vector<FinishedTarget> all = collect(runner);
    ASSERT_EQ(all.size(), 5u);
    const Verdict expected[] = {Verdict::Repaired, Verdict::Error, Verdict::Repaired, Verdict::Error, Verdict::Repaired};
    for (int i = 0; i < 5; ++i) {
        // Comparing by position works because a single job finishes the targets in list order;
        // with more jobs the results could come in another order.
        EXPECT_EQ(all[i].target, QStringLiteral("t%1").arg(i));
        EXPECT_EQ(all[i].result.verdict, expected[i]);
    }
    EXPECT_EQ(all[1].result.message, QStringLiteral("boom"));
    // The wording for an unknown exception is the runner's own; what matters is that the user gets
    // some message.
    EXPECT_FALSE(all[3].result.message.isEmpty());
}

TEST(BatchRunner, AfterStopNoNewTargetStartsAndTheRunningOnesFinish)
{
    struct Row {
        const char *name;
        int jobs;
        int stopAt;       // the target during whose work the stop comes
    };
    const Row rows[] = {{"one job", 1, 2}, {"three jobs", 3, 4}, {"stop at the first", 2, 0}};
    for (const Row &r : rows) {
        SCOPED_TRACE(r.name);
        std::atomic<bool> stop{false};
        std::atomic<int> startedAfterStop{0};
        fixup::BatchRunner runner(numbered(20), r.jobs, [&](const QString &target) {
            // Read on entry, before this target may set the stop itself, so the stopping target is
            // not counted.
            if (stop.load())
                ++startedAfterStop;
            const int number = target.mid(1).toInt();
            if (number == r.stopAt)
                stop.store(true);
            // A target after the stopping one waits for the stop (bounded): else another job
            // could run through the whole list before the stopping target's work even begins.
            for (int i = 0; number > r.stopAt && !stop.load() && i < 5000; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            return TargetResult{Verdict::Repaired, QString()};
        }, stop);
        runner.start();
        // Ends although most targets never ran: after a stop, done() waits just for those already
        // started.
        const std::vector<FinishedTarget> all = collect(runner);
        // Every target that started has its result, and no more started than could be running.
        EXPECT_EQ(int(all.size()), runner.started());
        EXPECT_LT(runner.started(), 20);
        // Targets are taken in list order, so a stop during t4 means that t0 to t4, at least five,
        // have started.
        EXPECT_GE(runner.started(), r.stopAt + 1);
        // One job is busy with the stopping target, so at most the others can hold a target that
        // sees the stop on entry: two with three jobs, none with one.
        EXPECT_LE(startedAfterStop.load(), r.jobs - 1) << "only those already taken when the stop came";
    }
}

TEST(BatchRunner, NoTargetsIsDoneAtOnce)
{
    const std::atomic<bool> stop{false};
    fixup::BatchRunner runner({}, 4, [](const QString &) { return TargetResult{}; }, stop);
    runner.start();
    EXPECT_TRUE(runner.done());
    // With a wait of zero, next() answers at once that there is nothing.
    EXPECT_EQ(runner.next(std::chrono::milliseconds(0)), std::nullopt);
}

// A target put back holds no job: with one job the next target runs meanwhile, and the one put
// back comes first once tryAgain() says it may.
TEST(BatchRunner, ATargetPutBackHoldsNoJobAndComesFirstWhenToldToTryAgain)
{
    const std::atomic<bool> stop{false};
    std::mutex mutex;
    QStringList tries;
    // Makes t0 ask to be put back until t1 has run. The workers read and change it under mutex.
    bool t0Waits = true;
    // The work needs the runner that is being constructed around it, so the pointer is filled in
    // afterwards, before start() lets any work run.
    fixup::BatchRunner *self = nullptr;
    fixup::BatchRunner runner(numbered(4), 1, [&](const QString &target) {
        bool putBack = false;
        {
            // Covers just the test's own state; it is released before the throw and before
            // tryAgain(), so the runner is not entered with this mutex held.
            const std::lock_guard lock(mutex);
            tries << target;
            putBack = target == QLatin1String("t0") && t0Waits;
            if (target == QLatin1String("t1"))
                t0Waits = false;
        }
        // Throwing NotYet is how work asks to be put back: the target gives no result for this try
        // and is run again later.
        if (putBack)
            throw fixup::NotYet{};
        if (target == QLatin1String("t1"))
            self->tryAgain();
        return TargetResult{Verdict::UpToDate, target};
    }, stop);
    self = &runner;
    runner.start();
    const std::vector<FinishedTarget> all = collect(runner);
    EXPECT_EQ(all.size(), 4u);
    // With one job, t0 is put back, t1 runs and calls tryAgain(), and t0 then goes ahead of t2 and
    // t3, which were still waiting.
    EXPECT_EQ(tries, (QStringList{"t0", "t1", "t0", "t2", "t3"}));
    // Five tries, but t0 counts once: started() counts targets, not tries.
    EXPECT_EQ(runner.started(), 4);
}

// What a target put back waits for runs in another job; when none runs, nothing would wake it, so
// it is tried again rather than left waiting for ever.
TEST(BatchRunner, ATargetPutBackWithNothingRunningIsTriedAgain)
{
    const std::atomic<bool> stop{false};
    std::atomic<int> tries{0};
    fixup::BatchRunner runner({QStringLiteral("t0")}, 2, [&](const QString &target) {
        // The first two tries are put back and the third succeeds. Nothing here calls tryAgain(),
        // so the runner has to retry by itself.
        if (++tries < 3)
            throw fixup::NotYet{};
        return TargetResult{Verdict::UpToDate, target};
    }, stop);
    runner.start();
    // A single bounded wait instead of collect(), which would loop for ever if the target were
    // never tried again.
    const std::optional<FinishedTarget> finished = runner.next(std::chrono::seconds(5));
    ASSERT_TRUE(finished) << "the target put back was never tried again";
    EXPECT_EQ(tries.load(), 3);
    EXPECT_TRUE(runner.next(std::chrono::seconds(5)) == std::nullopt && runner.done());
}

namespace {

// Work that takes its turn at server "a" when the target's first letter names it, as the
// attachment does; the first target to get that turn keeps it until released. Targets on other
// servers take none: the end of their turn would let a2 be tried again just as the test sets the
// stop, and whether a2 then starts before the stop is seen would be a race.
class TurnTaking {
public:
    TargetResult operator()(const QString &target)
    {
        // The constructor throws NotYet while another target has the server's first turn, so a
        // target put back leaves before it is counted in tries. The turn is declared before the
        // lock and therefore ends after the mutex is released, so the callback that ends it runs
        // without this mutex.
        std::optional<fixup::ServerLogins::Turn> turn;
        if (target.startsWith(QLatin1Char('a')))
            turn.emplace(logins, target.left(1));
        std::unique_lock lock(mutex);
        ++tries[target.left(1)];
        // Keeps the first target on "a" inside its turn. The wait gives up the mutex, so b and
        // triesAt() can go on meanwhile, and the condition also covers a release() that came
        // before the wait.
        if (target.startsWith(QLatin1Char('a')) && tries[target.left(1)] == 1)
            released.wait(lock, [this] { return isReleased; });
        return {Verdict::UpToDate, target};
    }
    // May be called more than once, as the test and its scope guard both do. The flag is set under
    // the mutex so that a worker about to wait cannot miss it.
    void release()
    {
        {
            const std::lock_guard lock(mutex);
            isReleased = true;
        }
        released.notify_all();
    }
    // How many targets on the server have had their turn.
    int triesAt(const QString &server)
    {
        const std::lock_guard lock(mutex);
        // A server with no turn yet counts as 0, because operator[] creates the entry.
        return tries[server];
    }

    fixup::ServerLogins logins;

private:
    // Tries that got past the turn, by the first letter of the target. Guarded by mutex, like
    // isReleased.
    std::map<QString, int> tries;
    std::mutex mutex;
    std::condition_variable released;
    bool isReleased = false;
};

} // namespace

// While the first target on a server is finding out what it takes, the others on it are put back
// and a target on another server gets their job; they go on once the first has finished, unless
// the run was stopped meanwhile: then they count as never started.
TEST(BatchRunner, TargetsWaitingForTheirServerLeaveTheJobsToOtherServers)
{
    for (const bool stopped : {false, true}) {
        SCOPED_TRACE(stopped ? "stopped meanwhile" : "not stopped");
        std::atomic<bool> stop{false};
        TurnTaking work;
        // Passed by reference: TurnTaking holds a mutex and cannot be copied, and the test must
        // release the very object the workers wait on.
        fixup::BatchRunner runner({"a1", "a2", "b"}, 2, std::ref(work), stop);
        // Connects the two parts: when a1's turn ends, the runner is told that a2 may be tried
        // again. Set before start(), so no turn can end unheard.
        work.logins.onTurnEnded([&runner] { runner.tryAgain(); });
        // Declared after the runner, so it fires first when an ASSERT leaves the test early;
        // otherwise a1 would still be waiting while the runner is destroyed.
        const auto release = qScopeGuard([&] { work.release(); });
        runner.start();
        // Bounded: with a job held by the second on server "a", b would wait for the release.
        const std::optional<FinishedTarget> other = runner.next(std::chrono::seconds(5));
        ASSERT_TRUE(other) << "the target on another server did not run while the first one held its server";
        EXPECT_EQ(other->target, QStringLiteral("b"));
        EXPECT_EQ(work.triesAt(QStringLiteral("a")), 1) << "the second on the server did not wait";
        // Set before the release, so that the stop is already there when the end of a1's turn
        // allows a2 to be tried again.
        if (stopped)
            stop = true;
        work.release();
        const std::vector<FinishedTarget> rest = collect(runner);
        // b was taken above. What remains is a1 alone after a stop, or a1 and a2 otherwise.
        EXPECT_EQ(rest.size(), stopped ? 1u : 2u);
        EXPECT_EQ(work.triesAt(QStringLiteral("a")), stopped ? 1 : 2);
        // After a stop a2 is not counted, although it had been taken and put back: just a1 and b
        // started.
        EXPECT_EQ(runner.started(), stopped ? 2 : 3);
    }
}

TEST(ServerLogins, OthersOnTheServerArePutBackUntilTheFirstHasTriedAndThenGoAsItLearned)
{
    using fixup::ServerLogins;
    using Order = ServerLogins::Order;
    struct Row {
        const char *name;
        // Plays what the first attachment on the server found out, by calling the turn's own
        // methods.
        void (*learn)(ServerLogins::Turn &);
        // The order in which later turns on the same server are told to try the two logins.
        Order later;
        bool silent = false;
    };
    const Row rows[] = {
        {"the first rejected, the fallback taken",
         [](ServerLogins::Turn &t) { t.firstRejected(); t.accepted(true); }, Order::FallbackThenFirst},
        {"the first taken", [](ServerLogins::Turn &t) { t.accepted(false); }, Order::FirstThenFallback},
        {"the first rejected, the fallback failed otherwise", [](ServerLogins::Turn &t) { t.firstRejected(); },
         Order::FallbackThenFirst},
        {"no attachment at all: nothing learned", [](ServerLogins::Turn &) {}, Order::FirstThenFallback},
        {"no answer in time: nobody tries again", [](ServerLogins::Turn &t) { t.timedOut(); },
         Order::FirstThenFallback, true},
    };
    const QString server = QStringLiteral("db7/3050");
    for (const Row &r : rows) {
        SCOPED_TRACE(r.name);
        ServerLogins logins;
        int ended = 0;
        logins.onTurnEnded([&ended] { ++ended; });
        // Optional, so that reset() can end the turn at a chosen point, after learn() has run.
        std::optional<ServerLogins::Turn> first;
        first.emplace(logins, server);
        EXPECT_EQ(first->order(), Order::FirstThenFallback) << "the first on a server goes as usual";
        EXPECT_FALSE(first->knownSilent());
        // The second turn does not block; its constructor throws. Its destructor therefore never
        // runs, and it adds nothing to ended.
        EXPECT_THROW({ const ServerLogins::Turn later(logins, server); }, fixup::NotYet);
        {
            const ServerLogins::Turn other(logins, QStringLiteral("db8/3050"));
            EXPECT_EQ(other.order(), Order::FirstThenFallback) << "another server waits for nobody";
        }
        EXPECT_EQ(ended, 1) << "the other server's first turn";
        r.learn(*first);
        first.reset();
        EXPECT_EQ(ended, 2);
        // Nobody is put back once one has tried.
        for (int i = 0; i < 2; ++i) {
            // Taken twice, to show that what was learned stays and is not used up by the first
            // later turn. Each of these turns ends within its round, yet ended stays at 2.
            const ServerLogins::Turn again(logins, server);
            EXPECT_EQ(again.order(), r.later);
            EXPECT_EQ(again.knownSilent(), r.silent);
        }
        EXPECT_EQ(ended, 2) << "only a first turn lets others go on";
    }
}

TEST(BatchReport, EachVerdictHasItsLineAndItsJsonObject)
{
    struct Row {
        const char *name;
        // The target, its verdict with the raw message, and the milliseconds it took.
        FinishedTarget finished;
        QString line;
        QString status;
    };
    const QString target = QStringLiteral("127.0.0.1/3050:/srv/клиент/sys.gdb");
    const Row rows[] = {
        {"up to date", {target, {Verdict::UpToDate, {}}, 12}, target + QStringLiteral(": актуална"),
         "up-to-date"},
        {"needs repair", {target, {Verdict::NeedsRepair, "ще даде"}, 3},
         target + QStringLiteral(": нуждае се от поправка — ще даде"), "needs-repair"},
        {"repaired", {target, {Verdict::Repaired, "дадени"}, 0}, target + QStringLiteral(": поправена — дадени"),
         "repaired"},
        {"an error of several lines stays on one", {target, {Verdict::Error, "unsuccessful metadata update\r\n"
                                                                             "ALTER TABLE USERS failed\r\n"}, 7},
         target + QStringLiteral(": грешка — unsuccessful metadata update; ALTER TABLE USERS failed"), "error"},
        {"a full stop before a joint goes", {target, {Verdict::Error, "Причина: Unable to complete network request "
                                                                     "to host \"127.0.0.1\".\r\n"
                                                                     "Failed to establish a connection."}, 7},
         target + QStringLiteral(": грешка — Причина: Unable to complete network request to host \"127.0.0.1\"; "
                                 "Failed to establish a connection."), "error"},
        {"a cut line keeps its ellipsis", {target, {Verdict::Error, "a long line...\nnext"}, 1},
         target + QStringLiteral(": грешка — a long line...; next"), "error"},
        {"quotes and a backslash", {QStringLiteral("h:/a \"b\"\\c"), {Verdict::Error, "\"x\"\t"}, 1},
         QStringLiteral("h:/a \"b\"\\c: грешка — \"x\""), "error"},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(fixup::textLine(r.finished), r.line);
        const QString json = fixup::jsonLine(r.finished);
        EXPECT_FALSE(json.contains(QLatin1Char('\n'))) << "one object, one line";
        QJsonParseError error;
        const QJsonDocument document = QJsonDocument::fromJson(json.toUtf8(), &error);
        ASSERT_EQ(error.error, QJsonParseError::NoError) << json.toStdString();
        const QJsonObject object = document.object();
        // QJsonObject returns its keys sorted, hence the alphabetical list. Comparing the whole
        // list also rules out an extra key.
        EXPECT_EQ(object.keys(), (QStringList{"message", "ms", "status", "target"}));
        EXPECT_EQ(object.value(QStringLiteral("target")).toString(), r.finished.target);
        EXPECT_EQ(object.value(QStringLiteral("status")).toString(), r.status);
        // The same words as the text line, after its verdict.
        const QString message = object.value(QStringLiteral("message")).toString();
        EXPECT_TRUE(r.line.endsWith(message)) << message.toStdString();
        // Every line ends with an empty string, so the check above would pass for a lost message;
        // this one catches it.
        EXPECT_EQ(message.isEmpty(), r.finished.result.message.isEmpty());
        // A lone full stop before a joint; an ellipsis may stand there.
        static const QRegularExpression stopAtJoint(QStringLiteral("[^.]\\.;"));
        EXPECT_FALSE(message.contains(QLatin1Char('\n')) || message.contains(stopAtJoint)) << message.toStdString();
        EXPECT_TRUE(object.value(QStringLiteral("ms")).isDouble());
        // The default of -1 tells a missing or fractional number from a true 0, which the repaired
        // row has.
        EXPECT_EQ(object.value(QStringLiteral("ms")).toInteger(-1), r.finished.ms);
    }
}

TEST(BatchReport, ExitCodeFollowsTheWorstVerdict)
{
    using Mode = fixup::BatchReport::Mode;
    using fixup::StopReason;
    // What Windows gives a console program that Ctrl+C ended, for every stop there.
    const int stoppedOnWindows = int(0xC000013A);
    struct Row {
        const char *name;
        Mode mode;
        std::vector<Verdict> verdicts;
        StopReason stop;
        // For a stop this is 128 plus the signal's number: 130 for SIGINT (2), 143 for SIGTERM
        // (15), 129 for SIGHUP (1). A stop outranks the verdicts; without one, an error (1)
        // outranks work found (3).
        int exitCode;
        int onWindows;
    };
    const Row rows[] = {
        {"all up to date", Mode::Check, {Verdict::UpToDate, Verdict::UpToDate}, StopReason::None, 0, 0},
        {"a check finds work", Mode::Check, {Verdict::UpToDate, Verdict::NeedsRepair}, StopReason::None, 3, 3},
        {"an error beats work found", Mode::Check, {Verdict::NeedsRepair, Verdict::Error}, StopReason::None, 1, 1},
        {"repaired and up to date", Mode::Repair, {Verdict::Repaired, Verdict::UpToDate}, StopReason::None, 0, 0},
        {"a repair with an error", Mode::Repair, {Verdict::Repaired, Verdict::Error}, StopReason::None, 1, 1},
        {"Ctrl+C, all fine", Mode::Repair, {Verdict::Repaired}, StopReason::Interrupt, 130, stoppedOnWindows},
        {"Ctrl+C beats an error", Mode::Check, {Verdict::Error}, StopReason::Interrupt, 130, stoppedOnWindows},
        {"SIGTERM", Mode::Repair, {Verdict::Repaired}, StopReason::Terminate, 143, stoppedOnWindows},
        {"SIGHUP beats work found", Mode::Check, {Verdict::NeedsRepair}, StopReason::HangUp, 129, stoppedOnWindows},
    };
    const bool windows = QOperatingSystemVersion::currentType() == QOperatingSystemVersion::Windows;
    for (const Row &r : rows) {
        SCOPED_TRACE(r.name);
        // The total is one more than the verdicts added, so each report has a target that never
        // started. That alone does not change the exit code: the row with all up to date still
        // expects 0.
        fixup::BatchReport report(r.mode, int(r.verdicts.size()) + 1, false);
        for (Verdict verdict : r.verdicts)
            report.add({QStringLiteral("t"), {verdict, {}}, 0});
        EXPECT_EQ(report.exitCode(r.stop), windows ? r.onWindows : r.exitCode);
        EXPECT_EQ(report.done(), int(r.verdicts.size()));
        // 61000 ms is one minute and one second.
        EXPECT_TRUE(report.summary(61000).contains(QStringLiteral("1:01")));
        EXPECT_TRUE(report.summary(0).contains(QStringLiteral("не бяха започнати"))) << "one was never started";
    }
}

namespace {

const QStringList threeColumns = {"USER_DOMAINNAME", "USER_DOMAINUSER", "USER_DOMAINSID"};
// The full names in the order S, I, U, D, R, which is also the order lackingPrivileges() must
// report them in.
const QStringList all = {"SELECT", "INSERT", "UPDATE", "DELETE", "REFERENCES"};

} // namespace

TEST(DatabaseCheck, VerdictAsTheFindingsSay)
{
    struct Row {
        const char *name;
        // In order: what ADMNACCOUNT lacks, what SYSCREAT lacks, whether the marker is there, and
        // which of the three columns exist.
        Findings findings;
        // With the marker, columns never call for work. Without it, no columns are fine, all three
        // are to be dropped by a repair, and one or two are an error, even when privileges are
        // lacking as well. Otherwise any lacking privilege means a repair.
        Verdict verdict;
        QStringList saying;     // parts of the message
        QString repairedSaying; // a part of what a repair reports, empty: nothing at all
    };
    const Row rows[] = {
        {"complete, marker, columns", {{}, {}, true, threeColumns}, Verdict::UpToDate, {}, {}},
        {"complete, no marker, no column", {{}, {}, false, {}}, Verdict::UpToDate, {}, {}},
        {"complete, marker, no column", {{}, {}, true, {}}, Verdict::UpToDate, {}, {}},
        {"complete, marker, one column", {{}, {}, true, {"USER_DOMAINSID"}}, Verdict::UpToDate, {}, {}},
        {"complete, no marker, columns", {{}, {}, false, threeColumns}, Verdict::NeedsRepair,
         {"ще премахне колоните"}, "са премахнати"},
        {"nothing granted, marker", {all, all, true, threeColumns}, Verdict::NeedsRepair,
         {"на ADMNACCOUNT липсват всички", "на SYSCREAT липсват всички"}, "дадени отново"},
        {"some lacking, no column", {{"DELETE"}, {}, false, {}}, Verdict::NeedsRepair,
         {"на ADMNACCOUNT липсват DELETE"}, "ADMNACCOUNT липсваха DELETE"},
        {"lacking and columns to drop", {{}, {"INSERT", "UPDATE"}, false, threeColumns}, Verdict::NeedsRepair,
         {"на SYSCREAT липсват INSERT, UPDATE", "ще премахне колоните"}, "са премахнати"},
        {"no marker, two columns", {{}, {}, false, {"USER_DOMAINNAME", "USER_DOMAINUSER"}}, Verdict::Error,
         {"USER_DOMAINNAME, USER_DOMAINUSER", "би се провалила"}, {}},
        {"no marker, one column, lacking too", {all, all, false, {"USER_DOMAINSID"}}, Verdict::Error,
         {"само USER_DOMAINSID"}, {}},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.name);
        const TargetResult result = fixup::checkVerdict(r.findings);
        EXPECT_EQ(result.verdict, r.verdict);
        // An empty list demands an empty message; it does not just skip the check.
        if (r.saying.isEmpty()) {
            EXPECT_EQ(result.message, QString());
        }
        for (const QString &part : r.saying)
            EXPECT_TRUE(result.message.contains(part)) << result.message.toStdString();
        // changesMade() words the same findings as done work, so it is compared only where a
        // repair has something to do.
        if (r.verdict == Verdict::NeedsRepair) {
            EXPECT_TRUE(fixup::changesMade(r.findings).contains(r.repairedSaying))
                << fixup::changesMade(r.findings).toStdString();
        }
    }
}

TEST(DatabaseCheck, APrivilegeCountsOnlyForTheTableWithGrantOption)
{
    using Row = fixup::PrivilegeRow;
    // Rows giving the user all five privileges on the whole table with grant option. The cases
    // below spoil a copy by position: index 2 is U, index 3 is D.
    const auto full = [](const QString &user) {
        QList<Row> rows;
        for (const char *letter : {"S", "I", "U", "D", "R"})
            rows.append({user, QString::fromLatin1(letter), true, false});
        return rows;
    };
    struct Case {
        const char *name;
        QList<Row> rows;
        QStringList lacks;
    };
    QList<Row> noGrantOption = full("ADMNACCOUNT");
    noGrantOption[2].grantOption = false;
    QList<Row> columnOnly = full("ADMNACCOUNT");
    // A privilege held for a single column does not count for the table, so DELETE is reported as
    // lacking.
    columnOnly[3].column = true;
    QList<Row> twice = full("ADMNACCOUNT");
    // The weaker row comes last, so a later row without grant option must not cancel an earlier
    // one that has it.
    twice.append({"ADMNACCOUNT", "U", false, false});
    const Case cases[] = {
        {"all five with grant option", full("ADMNACCOUNT"), {}},
        {"the user's name in another case", full("admnaccount"), {}},
        {"nothing", {}, all},
        {"another user's", full("SYSCREAT"), all},
        {"one without grant option", noGrantOption, {"UPDATE"}},
        {"one only for a column", columnOnly, {"DELETE"}},
        {"held twice, once with grant option", twice, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The name asked for is in capitals and must also match the rows of "admnaccount", while
        // rows of SYSCREAT count for nothing and leave all five lacking.
        EXPECT_EQ(fixup::lackingPrivileges(c.rows, QStringLiteral("ADMNACCOUNT")), c.lacks);
    }
}
