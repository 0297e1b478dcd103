#pragma once
// The host a window gives the engine it runs: the log is a memo of the window,
// the yield hook processes the window's events, throttled, since the engine
// calls it once per line.

#include <string_view>

#include "common/host.h"
#include "windows/widgets/throttled_yield.h"

class QPlainTextEdit;

class WindowHost : public porter::Host {
public:
    void addMessage(std::string_view line) override;
    void processMessages() override { yield_(); }

protected:
    // The memo comes from the window's form description, set up after the bases.
    void setLog(QPlainTextEdit* memo) { log_ = memo; }
    // The first yield of a run processes events whatever the time.
    void restartYield() { yield_.reset(); }

private:
    QPlainTextEdit* log_ = nullptr;
    ThrottledYield yield_;
};
