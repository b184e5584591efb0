#include "fixup/StopSignals.h"

#include <pthread.h>
#include <signal.h>

namespace fixup {

StopSignals::StopSignals()
{
    sigemptyset(&m_set);
    for (int signal : {SIGINT, SIGTERM, SIGHUP})
        sigaddset(&m_set, signal);
    ::pthread_sigmask(SIG_BLOCK, &m_set, &m_previous);
    m_thread = std::thread(&StopSignals::watch, this);
}

StopSignals::~StopSignals()
{
    m_stop.store(true);
    m_thread.join();
    ::pthread_sigmask(SIG_SETMASK, &m_previous, nullptr);
}

void StopSignals::watch()
{
    // The wait is bounded only so that the destructor can end this thread.
    const timespec wait{0, 100 * 1000 * 1000};
    while (!m_stop.load()) {
        const int signal = ::sigtimedwait(&m_set, nullptr, &wait);
        if (signal <= 0)
            continue;
        if (!m_stopped.load()) {
            m_signal.store(signal);
            m_stopped.store(true);
            continue;
        }
        // The default action, not the library's handler: the process ends now, by this signal.
        struct sigaction plain {};
        plain.sa_handler = SIG_DFL;
        sigemptyset(&plain.sa_mask);
        ::sigaction(signal, &plain, nullptr);
        sigset_t only;
        sigemptyset(&only);
        sigaddset(&only, signal);
        ::pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
        ::raise(signal);
    }
}

} // namespace fixup
