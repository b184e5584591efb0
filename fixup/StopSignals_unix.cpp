/*
 * Turns SIGINT, SIGTERM and SIGHUP into a flag and a reason that other threads can read. The
 * constructor blocks the signals and starts one thread that takes them: the first is recorded in
 * the owner's atomics, a second ends the process by that same signal. Destruction joins the
 * thread, then puts the old mask back. exitCodeFor turns a reason into the run's exit code.
 */
#include "fixup/StopSignals.h"

#include <pthread.h>
#include <signal.h>

#include <thread>

namespace fixup {

struct StopSignals::Watch {
    explicit Watch(StopSignals &owner) : m_owner(owner)
    {
        sigemptyset(&m_set);
        for (int signal : {SIGINT, SIGTERM, SIGHUP})
            sigaddset(&m_set, signal);
        ::pthread_sigmask(SIG_BLOCK, &m_set, &m_previous);
        // Started only after the signals are blocked: the thread inherits the mask, and
        // sigtimedwait needs them blocked.
        m_thread = std::thread(&Watch::watch, this);
    }
    ~Watch()
    {
        m_stop.store(true);
        // Can take about 100 ms, the length of one bounded wait in watch().
        m_thread.join();
        ::pthread_sigmask(SIG_SETMASK, &m_previous, nullptr);
    }

    void watch();

    StopSignals &m_owner;
    sigset_t m_set;
    sigset_t m_previous;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

namespace {

StopReason reasonOf(int signal)
{
    switch (signal) {
    case SIGINT:
        return StopReason::Interrupt;
    case SIGTERM:
        return StopReason::Terminate;
    case SIGHUP:
        return StopReason::HangUp;
    }
    return StopReason::None;
}

} // namespace

void StopSignals::Watch::watch()
{
    // The wait is bounded only so that the destructor can end this thread.
    const timespec wait{0, 100 * 1000 * 1000};
    while (!m_stop.load()) {
        const int signal = ::sigtimedwait(&m_set, nullptr, &wait);
        if (signal <= 0)
            continue;
        if (!m_owner.m_stopped.load()) {
            // The reason goes in before the flag, so whoever sees stopped() true finds the reason
            // already set.
            m_owner.m_reason.store(reasonOf(signal));
            m_owner.m_stopped.store(true);
            continue;
        }
        // The default action, not the library's handler: the process ends now, by this signal.
        struct sigaction plain {};
        plain.sa_handler = SIG_DFL;
        sigemptyset(&plain.sa_mask);
        ::sigaction(signal, &plain, nullptr);
        sigset_t only;
        sigemptyset(&only);
        // raise() signals the calling thread, so unblocking it here alone is enough.
        sigaddset(&only, signal);
        ::pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
        ::raise(signal);
    }
}

StopSignals::StopSignals() : m_watch(std::make_unique<Watch>(*this)) {}

StopSignals::~StopSignals() = default;

int exitCodeFor(StopReason reason)
{
    switch (reason) {
    case StopReason::None:
        break;
    case StopReason::Interrupt:
        return 128 + SIGINT;
    case StopReason::Terminate:
        return 128 + SIGTERM;
    case StopReason::HangUp:
        return 128 + SIGHUP;
    }
    return 0;
}

} // namespace fixup
