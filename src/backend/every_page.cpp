/*
 * Holds the non-template parts of page fetching: the error for a list with too many pages, and a
 * small worker pool. The pool runs numbered tasks, stops claiming new ones after a failure and
 * reports the failure with the lowest index.
 */
#include "backend/every_page.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <thread>

namespace quillmar::backend {

Error tooManyPagesError(const std::string& pages) {
    return Error{"the list has " + pages + " pages, and at most " + std::to_string(kMaxPages) + " are fetched at once",
                 ErrorKind::TooManyPages, pages};
}

Status forEachConcurrently(size_t count, size_t width, const std::function<Status(size_t)>& task) {
    std::atomic<size_t> next{0};
    std::atomic<bool> failed{false};
    std::mutex errorMutex;
    std::optional<std::pair<size_t, Error>> firstError;

    auto work = [&] {
        // Each worker claims the next index atomically. After a failure no new index is started,
        // but tasks already running finish and may fail too.
        for (size_t index = next++; index < count && !failed; index = next++) {
            Status status = task(index);
            if (status) continue;
            std::lock_guard lock(errorMutex);
            // Keeps the lowest-index failure. For example, if task 5 fails and then task 2 fails,
            // task 2's error is returned.
            if (!firstError || index < firstError->first) firstError.emplace(index, status.error());
            failed = true;
        }
    };
    std::vector<std::thread> threads;
    // The calling thread is one of the workers. With width 4 and count 10, three helpers start;
    // with count 0 or width 0, none do.
    const size_t helpers = std::min(width, count) > 0 ? std::min(width, count) - 1 : 0;
    for (size_t i = 0; i < helpers; ++i) threads.emplace_back(work);
    work();  // this thread is one of the workers
    for (auto& thread : threads) thread.join();
    if (firstError) return firstError->second;
    return success();
}

}  // namespace quillmar::backend
