#include "fixup/BatchRun.h"

#include "fixup/BatchReport.h"
#include "fixup/BatchRunner.h"
#include "fixup/CommandLine.h"
#include "fixup/DatabaseCheck.h"
#include "fixup/ProcessFrame.h"
#include "fixup/TargetList.h"
#include "fixup/Texts.h"

#include <ibclient/ClientApi.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTextStream>

#include <atomic>
#include <csignal>
#include <cstdio>

#include <pthread.h>
#include <unistd.h>

namespace fixup {

namespace {

std::atomic<bool> interrupted{false};
static_assert(std::atomic<bool>::is_always_lock_free, "set from a signal handler");

extern "C" void onInterrupt(int)
{
    interrupted.store(true);
}

// The first Ctrl+C asks the runner to start nothing new; SA_RESETHAND gives the second one
// its usual effect, so that an impatient user can still end the process (the server then
// undoes what each running repair did since its last commit point).
class InterruptHandler {
public:
    InterruptHandler()
    {
        interrupted.store(false);
        struct sigaction action {};
        action.sa_handler = onInterrupt;
        action.sa_flags = SA_RESETHAND | SA_RESTART;
        sigemptyset(&action.sa_mask);
        ::sigaction(SIGINT, &action, &m_previous);
    }
    ~InterruptHandler() { ::sigaction(SIGINT, &m_previous, nullptr); }

private:
    struct sigaction m_previous {};
};

// The workers keep SIGINT blocked so that it always lands on the thread that reports, never
// in the middle of a client call's socket read.
class SigintBlockedForNewThreads {
public:
    SigintBlockedForNewThreads()
    {
        sigset_t set;
        sigemptyset(&set);
        sigaddset(&set, SIGINT);
        ::pthread_sigmask(SIG_BLOCK, &set, &m_previous);
    }
    ~SigintBlockedForNewThreads() { ::pthread_sigmask(SIG_SETMASK, &m_previous, nullptr); }

private:
    sigset_t m_previous;
};

int failWith(QTextStream &err, const QString &message, int code)
{
    err << QCoreApplication::applicationName() << QStringLiteral(": ") << message << '\n';
    err.flush();
    return code;
}

// Only a terminal gets the progress line: it is redrawn in place with a carriage return.
class ProgressLine {
public:
    ProgressLine(QTextStream &err) : m_err(err), m_shown(::isatty(STDERR_FILENO) == 1) {}
    bool shown() const { return m_shown; }
    void draw(const QString &text)
    {
        if (!m_shown)
            return;
        m_err << "\r\033[K" << text;
        m_err.flush();
    }
    void clear()
    {
        if (!m_shown)
            return;
        m_err << "\r\033[K";
        m_err.flush();
    }

private:
    QTextStream &m_err;
    bool m_shown;
};

} // namespace

int runBatch(const CommandLine &commandLine, const QStringList &settingsFiles)
{
    QTextStream out(stdout);
    QTextStream err(stderr);

    QStringList named = commandLine.targets();
    for (const QString &list : commandLine.targetLists()) {
        const std::optional<QString> text = readTargetList(list);
        if (!text)
            return failWith(err, texts::targetListUnreadable(list), CommandLine::WrongUsageExitCode);
        named << targetsFromText(*text);
    }
    QStringList targets;
    const QString folder = QDir::currentPath();
    for (const QString &target : named)
        targets << connectionStringForTarget(target, folder);
    targets = withoutRepeats(targets);
    if (targets.isEmpty())
        return failWith(err, texts::noTargets(), CommandLine::WrongUsageExitCode);

    useUtf8CharacterTypes();
    // Read once, here, so that the workers share nothing that changes.
    Passwords passwords;
    try {
        DeploymentSettings settings(settingsFiles);
        passwords = {settings.FirstPassword(), settings.FallbackPassword()};
        ibclient::ClientApi::library(); // loaded once, before any thread could race to load it
    } catch (const ibclient::Exception &e) {
        return failWith(err, e.message(), 1);
    }

    const bool repair = commandLine.request() == CommandLine::Request::Repair;
    BatchRunner::Work work = [repair, passwords](const QString &target) {
        return repair ? repairDatabase(target, passwords) : checkDatabase(target, passwords);
    };
    BatchReport report(repair ? BatchReport::Mode::Repair : BatchReport::Mode::Check, int(targets.size()),
                       commandLine.json());
    ProgressLine progress(err);
    QElapsedTimer clock;
    clock.start();

    const InterruptHandler handler;
    BatchRunner runner(targets, commandLine.jobs(), work, interrupted);
    {
        const SigintBlockedForNewThreads blocked;
        runner.start();
    }
    progress.draw(report.progress(0));
    bool told = false;
    // The wait is short only to keep the elapsed time of the progress line moving and to
    // notice Ctrl+C while every target is still running.
    const auto tick = std::chrono::milliseconds(progress.shown() ? 250 : 100);
    while (!runner.done()) {
        const std::optional<FinishedTarget> finished = runner.next(tick);
        if (interrupted.load() && !told) {
            told = true;
            progress.clear();
            err << texts::interrupting() << '\n';
            err.flush();
        }
        if (finished) {
            progress.clear();
            out << report.add(*finished) << '\n';
            out.flush();
        }
        progress.draw(report.progress(clock.elapsed()));
    }
    progress.clear();
    err << report.summary(clock.elapsed()) << '\n';
    err.flush();
    return report.exitCode(interrupted.load());
}

} // namespace fixup
