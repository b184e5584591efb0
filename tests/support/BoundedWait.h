#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

namespace testsupport {

// Runs work on a thread of its own and waits for it at most `bound`, so that a test waiting on a
// timeout fails by its own bound and says what did not end, rather than by ctest's limit. A call
// stuck in the client library can neither be joined nor left running (it uses the test's
// objects): past the bound the failure is reported and the test program ends at once.
template <typename Work>
auto withinBound(std::chrono::seconds bound, const std::string &what, Work work) -> decltype(work())
{
    using Result = decltype(work());
    struct Shared {
        std::mutex mutex;
        std::condition_variable ended;
        bool done = false;
        std::optional<Result> result;
        std::exception_ptr error;
    };
    const auto shared = std::make_shared<Shared>();
    std::thread thread([shared, &work] {
        std::optional<Result> result;
        std::exception_ptr error;
        try {
            result.emplace(work());
        } catch (...) {
            error = std::current_exception();
        }
        const std::lock_guard lock(shared->mutex);
        shared->result = std::move(result);
        shared->error = error;
        shared->done = true;
        shared->ended.notify_all();
    });
    {
        std::unique_lock lock(shared->mutex);
        if (!shared->ended.wait_for(lock, bound, [&] { return shared->done; })) {
            ADD_FAILURE() << what << " within " << bound.count() << " s";
            std::fflush(stdout);
            std::fflush(stderr);
            std::_Exit(1);
        }
    }
    thread.join();
    if (shared->error)
        std::rethrow_exception(shared->error);
    return std::move(*shared->result);
}

} // namespace testsupport
