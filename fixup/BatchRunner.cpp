#include "fixup/BatchRunner.h"

#include <ibclient/Exception.h>

#include <QElapsedTimer>

#include <algorithm>
#include <exception>

namespace fixup {

namespace {

TargetResult guarded(const BatchRunner::Work &work, const QString &target)
{
    try {
        return work(target);
    } catch (const NotYet &) {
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

std::optional<BatchRunner::Taken> BatchRunner::take()
{
    // Those put back before the last tryAgain() may run; they were named before m_next.
    const auto ready = std::find_if(m_putBack.begin(), m_putBack.end(),
                                    [this](const Taken &putBack) { return putBack.round < m_round; });
    if (ready != m_putBack.end()) {
        const int index = ready->index;
        m_putBack.erase(ready);
        return Taken{index, m_round};
    }
    if (m_next < total())
        return Taken{m_next++, m_round};
    return std::nullopt;
}

void BatchRunner::work()
{
    std::unique_lock lock(m_mutex);
    while (!m_stop.load()) {
        const std::optional<Taken> taken = take();
        if (!taken) {
            if (m_putBack.empty())
                break;
            // What the targets put back wait for runs in another job; with none running, nothing
            // would ever say so.
            if (m_running == 0) {
                ++m_round;
                continue;
            }
            // The stop is a flag a signal handler sets, which cannot notify: looked at now and then.
            m_mayTryAgain.wait_for(lock, std::chrono::milliseconds(100));
            continue;
        }
        ++m_running;
        lock.unlock();
        QElapsedTimer clock;
        clock.start();
        std::optional<TargetResult> result;
        try {
            result = guarded(m_work, m_targets[taken->index]);
        } catch (const NotYet &) {
        }
        const qint64 ms = clock.elapsed();
        lock.lock();
        --m_running;
        if (!result) {
            const auto later = std::find_if(m_putBack.begin(), m_putBack.end(),
                                            [&](const Taken &putBack) { return putBack.index > taken->index; });
            m_putBack.insert(later, *taken);
            continue;
        }
        m_results.push_back({m_targets[taken->index], std::move(*result), ms});
        m_finished.notify_all();
    }
    --m_workers;
    lock.unlock();
    m_finished.notify_all();
}

void BatchRunner::tryAgain()
{
    {
        const std::lock_guard lock(m_mutex);
        ++m_round;
    }
    m_mayTryAgain.notify_all();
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
    return m_next - int(m_putBack.size());
}

} // namespace fixup
