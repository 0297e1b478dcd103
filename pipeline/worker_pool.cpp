/*
 * Runs queued jobs on a fixed set of threads that share one queue, guarded by mutex_ and signalled
 * through queued_. submit() feeds the queue, work() drains it, and forEach() builds a blocking
 * batch on top of submit().
 */
#include "pipeline/worker_pool.h"

#include <sched.h>

#include <system_error>
#include <utility>

#include "common/host.h"

namespace porter {

unsigned machineThreads() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (::sched_getaffinity(0, sizeof set, &set) == 0) {
        const int count = CPU_COUNT(&set);
        if (count > 0) return static_cast<unsigned>(count);
    }
    // Used when the affinity call fails; hardware_concurrency() may itself return 0 when it cannot
    // tell.
    const unsigned cores = std::thread::hardware_concurrency();
    return cores > 0 ? cores : 1;
}

WorkerPool::WorkerPool(unsigned threads) {
    for (unsigned i = 0; i < threads; ++i) {
        try {
            threads_.emplace_back([this] { work(); });
        } catch (const std::system_error&) {
            break;
        }
    }
}

WorkerPool::~WorkerPool() {
    {
        std::lock_guard lock(mutex_);
        // Set under the mutex so that a worker between testing its condition and going to sleep
        // cannot miss the wake-up.
        stopping_ = true;
    }
    queued_.notify_all();
    for (std::thread& thread : threads_) thread.join();
}

void WorkerPool::submit(std::function<void()> job) {
    if (threads_.empty()) {
        job();
        return;
    }
    {
        std::lock_guard lock(mutex_);
        jobs_.push_back(std::move(job));
    }
    queued_.notify_one();
}

void WorkerPool::forEach(std::size_t count, const std::function<void(std::size_t)>& job) {
    std::mutex mutex;
    std::condition_variable finished;
    std::size_t left = count;
    for (std::size_t i = 0; i < count; ++i) {
        submit([&, i] {
            job(i);
            std::lock_guard lock(mutex);
            // Notified with the mutex held: forEach() cannot return and destroy these locals until
            // the last job has let go of them.
            if (--left == 0) finished.notify_all();
        });
    }
    std::unique_lock lock(mutex);
    finished.wait(lock, [&] { return left == 0; });
}

void WorkerPool::work() {
    markWorkerThread();
    std::unique_lock lock(mutex_);
    for (;;) {
        queued_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
        // Empty after the wait means stopping_ is set, so workers leave only once the queue is
        // drained.
        if (jobs_.empty()) return;
        std::function<void()> job = std::move(jobs_.front());
        jobs_.pop_front();
        // Unlocked while the job runs, so other workers can take jobs and submit() can queue more.
        lock.unlock();
        job();
        lock.lock();
    }
}

}  // namespace porter
