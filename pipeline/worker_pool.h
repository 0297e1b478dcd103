#pragma once
// The threads a run rewrites its files on: as many as the machine gives the
// process, each taking the next job as soon as it is free. A worker thread
// is marked as such (hostOfThisThread), so the rules it runs never reach the
// host, whose user interface lives on the run's own thread.

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace porter {

// The processor threads this process may run on (its affinity: `taskset -c 0`
// gives 1), at least 1.
unsigned machineThreads();

class WorkerPool {
public:
    // Starts threads workers; when the system refuses a thread, those it
    // gave are kept, and with none the jobs run in submit().
    explicit WorkerPool(unsigned threads);
    // Runs the jobs still queued, then ends the threads.
    ~WorkerPool();
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    // The threads started (0 when the system gave none).
    unsigned size() const { return static_cast<unsigned>(threads_.size()); }
    // Queues job for the next free worker. A job must not throw.
    void submit(std::function<void()> job);
    // Runs job(0) to job(count - 1) on the workers and waits for them all.
    // A job must not throw.
    void forEach(std::size_t count, const std::function<void(std::size_t)>& job);

private:
    void work();

    std::mutex mutex_;
    std::condition_variable queued_;
    std::deque<std::function<void()>> jobs_;
    bool stopping_ = false;
    std::vector<std::thread> threads_;
};

}  // namespace porter
