#pragma once
// Writes one file at a time on a thread of its own, so that the next file is
// read and rewritten while the previous one goes to disk: a run over a tree
// then costs about the larger of the two, not their sum.
//
// Only one write is ever in progress. Its failure is kept and raised by the
// next wait(), so the owner decides when a failure surfaces (before it reports
// the file as written, before it writes anything else); what the owner does
// once a file is on disk (log it, record it) runs in wait() too, in the
// owner's thread, so that it comes in the order the files were handed over.

#include <condition_variable>
#include <exception>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

namespace porter {

class WriteBehind {
public:
    using Write = std::function<void(const std::string& path, const std::string& content)>;
    using Written = std::function<void()>;

    WriteBehind() = default;
    WriteBehind(const WriteBehind&) = delete;
    WriteBehind& operator=(const WriteBehind&) = delete;
    // Waits for the write in progress; a failure nobody waited for is dropped.
    ~WriteBehind();

    // Starts writing content to path with write. The previous write must have
    // been waited for. When no thread can be started, writes here and now (a
    // failure is still raised by wait()).
    void start(std::string path, std::string content, Write write, Written written = {});
    // Waits for the write in progress, if any, and raises what it raised;
    // when it succeeded, runs its `written`.
    void wait();

    // Runs work, which may start writes, then waits for the last one. When
    // work fails, the write in progress is waited for first, and its failure,
    // which came first, is the one raised.
    template <typename Work>
    void runThenWait(Work&& work) {
        try {
            work();
        } catch (...) {
            wait();
            throw;
        }
        wait();
    }

private:
    void run();

    std::mutex mutex_;
    std::condition_variable changed_;
    std::thread thread_;
    bool stopping_ = false;
    bool queued_ = false;  // a job is waiting for the thread or being written
    std::string path_;
    std::string content_;
    Write write_;
    Written written_;
    std::exception_ptr failure_;
};

}  // namespace porter
