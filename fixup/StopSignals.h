#pragma once

#include <atomic>
#include <csignal>
#include <thread>

namespace fixup {

// What ends an unattended run: Ctrl+C (SIGINT), SIGTERM (cron's and systemd's stop, timeout(1))
// and SIGHUP (a closed terminal or SSH session). The client library installs handlers of its own
// for some of them that shut every attachment down, which would break the running repairs off
// ("connection shutdown") or swallow the signal while attaching. So for the whole run these
// signals stay blocked in every thread (each new one, the library's included, inherits the mask),
// no handler runs at all, and one thread takes them with sigtimedwait. The first asks the run to
// start nothing new; the second ends the process at once by that signal's default action, and
// the server then undoes what each running repair did since its last commit point.
//
// Made before the client library is loaded and before any other thread of the run exists.
class StopSignals {
public:
    StopSignals();
    ~StopSignals();

    StopSignals(const StopSignals &) = delete;
    StopSignals &operator=(const StopSignals &) = delete;

    // Set once the first signal came.
    const std::atomic<bool> &stopped() const { return m_stopped; }
    // The first signal's number; 0 before it.
    int signalNumber() const { return m_signal.load(); }

private:
    void watch();

    sigset_t m_set;
    sigset_t m_previous;
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_stopped{false};
    std::atomic<int> m_signal{0};
    std::thread m_thread;
};

// What a shell reports for a process ended by signal: 128 + its number (130 for SIGINT,
// 143 for SIGTERM, 129 for SIGHUP).
constexpr int exitCodeForSignal(int signal) { return 128 + signal; }

} // namespace fixup
