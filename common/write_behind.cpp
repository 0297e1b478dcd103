#include "write_behind.h"

#include <system_error>
#include <utility>

namespace porter {

WriteBehind::~WriteBehind() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    if (thread_.joinable()) thread_.join();
}

void WriteBehind::start(std::string path, std::string content, Write write, Written written) {
    written_ = std::move(written);
    if (!thread_.joinable()) {
        try {
            thread_ = std::thread([this] { run(); });
        } catch (const std::system_error&) {
            // No thread to be had: the write is done in the caller's thread.
            try {
                write(path, content);
            } catch (...) {
                failure_ = std::current_exception();
            }
            return;
        }
    }
    {
        std::lock_guard lock(mutex_);
        path_ = std::move(path);
        content_ = std::move(content);
        write_ = std::move(write);
        queued_ = true;
    }
    changed_.notify_all();
}

void WriteBehind::wait() {
    {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this] { return !queued_; });
    }
    Written written = std::exchange(written_, nullptr);
    if (failure_) std::rethrow_exception(std::exchange(failure_, nullptr));
    if (written) written();
}

void WriteBehind::run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        changed_.wait(lock, [this] { return queued_ || stopping_; });
        if (!queued_) return;
        // The job's data stay untouched by the owner until queued_ is cleared,
        // so they are read without the lock while the file is written.
        lock.unlock();
        std::exception_ptr failure;
        try {
            write_(path_, content_);
        } catch (...) {
            failure = std::current_exception();
        }
        std::string().swap(content_);
        lock.lock();
        failure_ = failure;
        queued_ = false;
        changed_.notify_all();
    }
}

}  // namespace porter
