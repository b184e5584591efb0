#include "fixup/StopSignals.h"

#include <mutex>

#include <windows.h>

namespace fixup {

// Windows calls the handler on a thread of its own, with no argument to find the run by: the one
// watch at a time is found through a pointer that its destructor clears under the same lock.
struct StopSignals::Watch {
    explicit Watch(StopSignals &owner) : m_owner(owner)
    {
        {
            const std::lock_guard lock(guard);
            current = this;
        }
        ::SetConsoleCtrlHandler(&Watch::handle, TRUE);
    }
    ~Watch()
    {
        ::SetConsoleCtrlHandler(&Watch::handle, FALSE);
        const std::lock_guard lock(guard);
        current = nullptr;
    }

    static BOOL WINAPI handle(DWORD event);

    StopSignals &m_owner;
    static inline std::mutex guard;
    static inline Watch *current = nullptr;
};

namespace {

StopReason reasonOf(DWORD event)
{
    switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
        return StopReason::Interrupt;
    case CTRL_CLOSE_EVENT:
        return StopReason::HangUp;
    // Delivered only to a console program that has not loaded user32 (Qt has): kept for where
    // they do come.
    case CTRL_LOGOFF_EVENT:
    case CTRL_SHUTDOWN_EVENT:
        return StopReason::Terminate;
    }
    return StopReason::None;
}

} // namespace

BOOL WINAPI StopSignals::Watch::handle(DWORD event)
{
    const StopReason reason = reasonOf(event);
    if (reason == StopReason::None)
        return FALSE;
    {
        const std::lock_guard lock(guard);
        if (!current)
            return FALSE; // the run is over: Windows' own handling
        StopSignals &owner = current->m_owner;
        // The second stop ends the process now, with no clean-up, as Windows' own Ctrl+C does
        // after it (and with its code).
        if (owner.m_stopped.load())
            ::TerminateProcess(::GetCurrentProcess(), STATUS_CONTROL_C_EXIT);
        owner.m_reason.store(reason);
        owner.m_stopped.store(true);
    }
    // From the console's closing, logoff and shutdown Windows ends the process as soon as the
    // handler returns; held here, the run has the time Windows grants (about 5 s after a closed
    // console) to end its targets and write their lines, and ends by its own return if it can.
    if (reason != StopReason::Interrupt)
        ::Sleep(INFINITE);
    return TRUE;
}

StopSignals::StopSignals() : m_watch(std::make_unique<Watch>(*this)) {}

StopSignals::~StopSignals() = default;

int exitCodeFor(StopReason reason)
{
    return reason == StopReason::None ? 0 : int(STATUS_CONTROL_C_EXIT);
}

} // namespace fixup
