#pragma once

#include "fixup/TargetResult.h"

#include <QString>
#include <QStringList>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace fixup {

// Thrown by the work when its target cannot be tried yet (another target is finding out what its
// server takes): the target goes back, its job takes another one, and it is tried again after
// tryAgain(). Stopped before that, it counts as never started and gets no line.
struct NotYet {};

struct FinishedTarget {
    QString target;
    TargetResult result;
    qint64 ms = 0;
};

// Runs one piece of work per target, up to `jobs` at once, each on a thread of its own;
// the caller collects the results as they finish. One target's failure never stops the
// others: whatever the work throws becomes that target's error, but for NotYet. A target put
// back holds no job; the first of those put back comes before the next one never tried. Once
// `stop` is set, no new target starts; those running end as their work ends.
class BatchRunner {
public:
    using Work = std::function<TargetResult(const QString &target)>;

    BatchRunner(QStringList targets, int jobs, Work work, const std::atomic<bool> &stop);
    // Waits for every started target.
    ~BatchRunner();

    BatchRunner(const BatchRunner &) = delete;
    BatchRunner &operator=(const BatchRunner &) = delete;

    // The threads are made here and inherit the caller's signal mask.
    void start();

    // The next finished target, waiting at most timeout; nothing when none finished in that
    // time or when all are collected (see done()).
    std::optional<FinishedTarget> next(std::chrono::milliseconds timeout);
    // Every target that will ever start has been collected.
    bool done() const;

    int total() const { return int(m_targets.size()); }
    int started() const;

    // What kept the targets put back so far may have changed: each is tried again. Safe from any
    // thread, the work's own included.
    void tryAgain();

private:
    struct Taken {
        int index;
        quint64 round; // m_round when it was taken
    };
    // Under m_mutex: the next target to run and the round it is taken in, if any may run now.
    std::optional<Taken> take();
    void work();

    const QStringList m_targets;
    const int m_jobs;
    const Work m_work;
    const std::atomic<bool> &m_stop;

    mutable std::mutex m_mutex;
    std::condition_variable m_finished;
    std::condition_variable m_mayTryAgain;
    int m_next = 0;        // the next target never taken
    std::deque<Taken> m_putBack; // in the order named
    quint64 m_round = 0;   // grows at each tryAgain(), and when nothing runs that would call it
    int m_running = 0;
    int m_workers = 0;     // threads not yet ended
    std::deque<FinishedTarget> m_results;
    std::vector<std::thread> m_threads;
};

} // namespace fixup
