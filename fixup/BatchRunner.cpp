/*
 * Worker threads take target indexes from one shared counter, run the work without holding the
 * mutex, and queue each result for the caller. The caller runs start() first, then alternates
 * next() and done() until the queue is empty and no worker is left. The mutex guards the counters
 * and the queue; the target list is const and is read without it.
 */
#include "fixup/BatchRunner.h"

#include <ibclient/Exception.h>

#include <QElapsedTimer>

#include <exception>

namespace fixup {

namespace {

TargetResult guarded(const BatchRunner::Work &work, const QString &target)
{
    try {
        return work(target);
    } catch (const NotStarted &) {
        // NotStarted must get past the catch-all below, which would otherwise report the target as
        // an error.
        throw;
    } catch (const ibclient::Exception &e) {
        return {Verdict::Error, e.message()};
    } catch (const std::exception &e) {
        return {Verdict::Error, QString::fromUtf8(e.what())};
    } catch (...) {
        return {Verdict::Error, QStringLiteral("unknown error")};
    }
}

} // namespace

BatchRunner::BatchRunner(QStringList targets, int jobs, Work work, const std::atomic<bool> &stop)
    : m_targets(std::move(targets)), m_jobs(std::max(1, jobs)), m_work(std::move(work)), m_stop(stop)
{
}

BatchRunner::~BatchRunner()
{
    // Without the stop flag set, the workers go through all remaining targets before the joins
    // return.
    for (std::thread &thread : m_threads)
        thread.join();
}

void BatchRunner::start()
{
    const int count = std::min(m_jobs, total());
    {
        const std::lock_guard lock(m_mutex);
        // Set before any thread exists, so that a worker ending early decrements the full count.
        // Until then done() returns true.
        m_workers = count;
    }
    for (int i = 0; i < count; ++i)
        m_threads.emplace_back(&BatchRunner::work, this);
}

void BatchRunner::work()
{
    for (;;) {
        int index;
        {
            const std::lock_guard lock(m_mutex);
            if (m_stop.load() || m_next == total())
                break;
            index = m_next++;
        }
        QElapsedTimer clock;
        clock.start();
        std::optional<TargetResult> result;
        try {
            result = guarded(m_work, m_targets[index]);
        } catch (const NotStarted &) {
            const std::lock_guard lock(m_mutex);
            // No result is queued, so started() subtracts it: 5 taken and 2 given up make 3.
            ++m_givenUp;
            continue;
        }
        const qint64 ms = clock.elapsed();
        {
            const std::lock_guard lock(m_mutex);
            m_results.push_back({m_targets[index], std::move(*result), ms});
        }
        m_finished.notify_all();
    }
    {
        const std::lock_guard lock(m_mutex);
        --m_workers;
    }
    // Wakes a caller in next() when the last worker ends without a result, instead of letting it
    // wait out the timeout.
    m_finished.notify_all();
}

std::optional<FinishedTarget> BatchRunner::next(std::chrono::milliseconds timeout)
{
    std::unique_lock lock(m_mutex);
    m_finished.wait_for(lock, timeout, [this] { return !m_results.empty() || m_workers == 0; });
    if (m_results.empty())
        return std::nullopt;
    FinishedTarget finished = std::move(m_results.front());
    m_results.pop_front();
    return finished;
}

bool BatchRunner::done() const
{
    const std::lock_guard lock(m_mutex);
    return m_workers == 0 && m_results.empty();
}

int BatchRunner::started() const
{
    const std::lock_guard lock(m_mutex);
    return m_next - m_givenUp;
}

} // namespace fixup
