#include "widgets/throttled_yield.h"

#include <time.h>

#include <QCoreApplication>

namespace {

// The hook is asked once per line, so reading the clock is most of its cost.
// The coarse monotonic clock is read without a hardware counter, several times
// faster than the steady clock on a virtual machine (15 ns against 60); its
// tick of a few milliseconds is small beside the interval. It counts from the
// same origin as the steady clock.
std::chrono::steady_clock::time_point coarseNow() {
    timespec t{};
    ::clock_gettime(CLOCK_MONOTONIC_COARSE, &t);
    return std::chrono::steady_clock::time_point(
        std::chrono::duration_cast<std::chrono::steady_clock::duration>(
            std::chrono::seconds(t.tv_sec) + std::chrono::nanoseconds(t.tv_nsec)));
}

}  // namespace

ThrottledYield::ThrottledYield(std::chrono::milliseconds interval, Process process, Clock clock,
                               unsigned stride)
    : interval_(interval),
      process_(process ? std::move(process) : Process([] { QCoreApplication::processEvents(); })),
      clock_(std::move(clock)),
      stride_(stride == 0 ? 1 : stride) {}

bool ThrottledYield::operator()() {
    if (processedOnce_ && ++sinceClock_ < stride_) return false;
    sinceClock_ = 0;
    const auto now = clock_ ? clock_() : coarseNow();
    if (processedOnce_ && now - last_ < interval_) return false;
    processedOnce_ = true;
    last_ = now;
    process_();
    return true;
}
