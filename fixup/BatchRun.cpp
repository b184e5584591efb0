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
#include <thread>

#include <pthread.h>
#include <signal.h>
#include <unistd.h>

namespace fixup {

namespace {

// Ctrl+C arrives as SIGINT. The client library has a SIGINT handler of its own that shuts
// every attachment down, which would break the running repairs off ("connection shutdown")
// instead of letting them end. So for the whole run the signal stays blocked in every thread
// (each new one inherits the mask) and no handler runs at all; one thread takes it with
// sigtimedwait. The first asks the runner to start nothing new; the second ends the process
// as Ctrl+C usually does, and the server then undoes what each running repair did since its
// last commit point.
class InterruptWatch {
public:
    InterruptWatch()
    {
        sigemptyset(&m_set);
        sigaddset(&m_set, SIGINT);
        ::pthread_sigmask(SIG_BLOCK, &m_set, &m_previous);
        m_thread = std::thread(&InterruptWatch::watch, this);
    }
    ~InterruptWatch()
    {
        m_stop.store(true);
        m_thread.join();
        ::pthread_sigmask(SIG_SETMASK, &m_previous, nullptr);
    }

    InterruptWatch(const InterruptWatch &) = delete;
    InterruptWatch &operator=(const InterruptWatch &) = delete;

    const std::atomic<bool> &interrupted() const { return m_interrupted; }

private:
    void watch()
    {
        // The wait is bounded only so that the destructor can end this thread.
        const timespec wait{0, 100 * 1000 * 1000};
        while (!m_stop.load()) {
            if (::sigtimedwait(&m_set, nullptr, &wait) != SIGINT)
                continue;
            if (!m_interrupted.exchange(true))
                continue;
            ::signal(SIGINT, SIG_DFL);
            ::pthread_sigmask(SIG_UNBLOCK, &m_set, nullptr);
            ::raise(SIGINT);
        }
    }

    sigset_t m_set;
    sigset_t m_previous;
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_interrupted{false};
    std::thread m_thread;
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
    // A database named twice, in whatever spelling, runs once, where it was first named.
    targets.removeDuplicates();
    if (targets.isEmpty())
        return failWith(err, texts::noTargets(), CommandLine::WrongUsageExitCode);

    // Before the client library is loaded and before any thread of the run exists.
    const InterruptWatch interrupt;
    const std::atomic<bool> &interrupted = interrupt.interrupted();

    useUtf8CharacterTypes();
    // Read once, here, so that the workers share nothing that changes.
    Passwords passwords;
    try {
        DeploymentSettings settings(settingsFiles);
        passwords = {settings.FirstPassword(), settings.FallbackPassword()};
        ibclient::ClientApi::library(); // a missing client library stops the run before any target starts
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

    BatchRunner runner(targets, commandLine.jobs(), work, interrupted);
    runner.start();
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
