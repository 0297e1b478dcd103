#pragma once
// The host a window gives the engine it runs: the log is a memo of the window,
// the yield hook processes the window's events, throttled, since the engine
// calls it once per line. What became of each file is summed up, so that the
// window can say at the end of a run which forms were left as they were.

#include <string_view>

#include "common/host.h"
#include "pipeline/run_summary.h"
#include "windows/widgets/throttled_yield.h"

class QPlainTextEdit;
class QWidget;

class WindowHost : public porter::Host {
public:
    void addMessage(std::string_view line) override;
    void processMessages() override { yield_(); }
    void fileDone(const porter::FileEvent& event) override { summary_.add(event); }

protected:
    // The memo comes from the window's form description, set up after the bases.
    void setLog(QPlainTextEdit* memo) { log_ = memo; }
    // The first yield of a run processes events whatever the time.
    void restartYield() { yield_.reset(); }
    // A run starts: what the last one summed up goes.
    void restartSummary() { summary_.clear(); }
    // Once a run is over, a message box says how many forms were left as they
    // were and why, when any was.
    void showSummary(QWidget* window) const;

private:
    QPlainTextEdit* log_ = nullptr;
    ThrottledYield yield_;
    porter::RunSummary summary_;
};
