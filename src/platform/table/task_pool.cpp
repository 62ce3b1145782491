/*
 * Runs a list of tasks on the calling thread and up to threads-1 helpers, each taking the next
 * index from a shared counter, and rethrows the first exception once every thread has joined.
 */
#include "platform/table/task_pool.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <mutex>
#include <thread>

namespace vq5::table {

namespace {

// More threads than this only wait for the same disk.
constexpr unsigned kMaxThreads = 8;

}  // namespace

void run_tasks(const std::vector<Task>& tasks, const std::function<void()>& between,
               unsigned threads) {
    std::atomic<std::size_t> next{0};
    std::mutex failure_guard;
    std::exception_ptr failure;
    // Takes tasks until none is left; once a task failed the others are no longer started.
    auto work = [&](bool caller) {
        for (;;) {
            {
                const std::lock_guard<std::mutex> lock(failure_guard);
                if (failure) return;
            }
            // fetch_add hands out each index once, so no task runs twice.
            const std::size_t i = next.fetch_add(1);
            if (i >= tasks.size()) return;
            try {
                tasks[i]();
                // Only the calling thread runs between, after each task it finished; a throwing
                // task skips it.
                if (caller && between) between();
            } catch (...) {
                const std::lock_guard<std::mutex> lock(failure_guard);
                if (!failure) failure = std::current_exception();
            }
        }
    };
    // The caller works too, so one thread fewer than asked: 4 threads and 2 tasks give one helper,
    // 0 threads none.
    const std::size_t helpers = std::min<std::size_t>(threads > 0 ? threads - 1 : 0,
                                                      tasks.size() > 0 ? tasks.size() - 1 : 0);
    std::vector<std::thread> pool;
    pool.reserve(helpers);
    for (std::size_t i = 0; i < helpers; ++i) pool.emplace_back(work, false);
    work(true);
    for (std::thread& t : pool) t.join();
    // Rethrown only after the joins, so no helper outlives the locals it captured.
    if (failure) std::rethrow_exception(failure);
}

unsigned work_threads() {
    // hardware_concurrency may give 0 when unknown; the clamp makes that 1.
    return std::clamp(std::thread::hardware_concurrency(), 1U, kMaxThreads);
}

}  // namespace vq5::table
