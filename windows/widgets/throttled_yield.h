#pragma once
// The engine calls its yield hook once per line, which on a large file means
// hundreds of thousands of calls; processing the window's events each time would
// cost more than the conversion. This lets at most one call per interval through.
// Even reading the clock on every line costs several per cent of a run, so the
// clock is read on one call in `stride` only; the others return at once. A pass
// of the event loop then comes at most stride - 1 lines (microseconds) late.

#include <chrono>
#include <functional>

class ThrottledYield {
public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;
    using Process = std::function<void()>;

    // By default the process is QCoreApplication::processEvents and the clock the
    // steady clock.
    static constexpr unsigned kDefaultStride = 32;

    explicit ThrottledYield(std::chrono::milliseconds interval = std::chrono::milliseconds(20),
                            Process process = {}, Clock clock = {}, unsigned stride = kDefaultStride);

    // On one call in stride, processes pending events when the interval has
    // passed since the last time (the first call always does); returns whether
    // it did. The other calls cost one increment, inline.
    bool operator()() {
        if (processedOnce_ && ++sinceClock_ < stride_) return false;
        return checkClock();
    }

    // Makes the next call process events whatever the time.
    void reset() { processedOnce_ = false; }

private:
    bool checkClock();

    std::chrono::milliseconds interval_;
    Process process_;
    Clock clock_;
    unsigned stride_;
    unsigned sinceClock_ = 0;  // calls since the clock was last read
    std::chrono::steady_clock::time_point last_{};
    bool processedOnce_ = false;
};
