#pragma once
// The engine calls its yield hook once per line, which on a large file means
// hundreds of thousands of calls; processing the window's events each time would
// cost more than the conversion. This lets at most one call per interval through.

#include <chrono>
#include <functional>

class ThrottledYield {
public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;
    using Process = std::function<void()>;

    // By default the process is QCoreApplication::processEvents and the clock the
    // steady clock.
    explicit ThrottledYield(std::chrono::milliseconds interval = std::chrono::milliseconds(20),
                            Process process = {}, Clock clock = {});

    // Processes pending events when the interval has passed since the last time
    // (the first call always does); returns whether it did.
    bool operator()();

    // Makes the next call process events whatever the time.
    void reset() { processedOnce_ = false; }

private:
    std::chrono::milliseconds interval_;
    Process process_;
    Clock clock_;
    std::chrono::steady_clock::time_point last_{};
    bool processedOnce_ = false;
};
