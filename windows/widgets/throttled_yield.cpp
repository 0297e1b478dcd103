/*
 * Rations a callback by time, with a clock and a callback that can be replaced.
 */
#include "windows/widgets/throttled_yield.h"

#include <QCoreApplication>

ThrottledYield::ThrottledYield(std::chrono::milliseconds interval, Process process, Clock clock,
                               unsigned stride)
    : interval_(interval),
      process_(process ? std::move(process) : Process([] { QCoreApplication::processEvents(); })),
      clock_(clock ? std::move(clock) : Clock([] { return std::chrono::steady_clock::now(); })),
      stride_(stride == 0 ? 1 : stride) {}

bool ThrottledYield::checkClock() {
    sinceClock_ = 0;
    const auto now = clock_();
    if (processedOnce_ && now - last_ < interval_) return false;
    // Both are set before the process runs: a yield made from inside it then measures from this
    // pass.
    processedOnce_ = true;
    last_ = now;
    process_();
    return true;
}
