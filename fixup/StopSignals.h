#pragma once

#include <atomic>
#include <memory>

namespace fixup {

// Why an unattended run was asked to stop.
enum class StopReason {
    None,
    Interrupt, // Ctrl+C (SIGINT; on Windows Ctrl+Break too)
    Terminate, // SIGTERM (cron's and systemd's stop, timeout(1)); on Windows logoff and shutdown
    HangUp,    // the terminal or console closed (SIGHUP, a closed SSH session; a closed console window)
};

// What ends an unattended run. The first stop asks the run to start nothing new and lets the
// running targets end by the repair's rules; the second ends the process at once, and the server
// then undoes what each running repair did since its last commit point.
//
// On Linux the client library installs handlers of its own for these signals that shut every
// attachment down, which would break the running repairs off ("connection shutdown") or swallow
// the signal while attaching. So for the whole run they stay blocked in every thread (each new
// one, the library's included, inherits the mask), no handler runs at all, and one thread takes
// them with sigtimedwait. On Windows a console control handler takes Ctrl+C, Ctrl+Break and the
// console's closing, logoff and shutdown.
//
// Made before the client library is loaded and before any other thread of the run exists; one
// at a time.
class StopSignals {
public:
    StopSignals();
    ~StopSignals();

    StopSignals(const StopSignals &) = delete;
    StopSignals &operator=(const StopSignals &) = delete;

    // Set once the first stop came.
    const std::atomic<bool> &stopped() const { return m_stopped; }
    // The first stop's reason; None before it.
    StopReason reason() const { return m_reason.load(); }

private:
    struct Watch; // the platform's part
    std::atomic<bool> m_stopped{false};
    std::atomic<StopReason> m_reason{StopReason::None};
    std::unique_ptr<Watch> m_watch;
};

// The exit code of a run that a stop ended, 0 for None. On Linux what a shell reports for a
// process ended by that signal, 128 + its number: 130 for Ctrl+C, 143 for SIGTERM, 129 for
// SIGHUP. On Windows STATUS_CONTROL_C_EXIT (0xC000013A, -1073741510 as %ERRORLEVEL% shows it),
// what Windows gives a console program that Ctrl+C ended, for every reason.
int exitCodeFor(StopReason reason);

} // namespace fixup
