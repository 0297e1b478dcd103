#pragma once
// The host a window gives the engine it runs: the log is a memo of the window,
// the yield hook processes the window's events, throttled, since the engine
// calls it once per line. During a run it also keeps the progress bar, the
// cancel button and the summary of what became of the files, which the
// engine tells file by file. A preview is a run whose log lines are dropped:
// the log keeps the last real run's, and only the progress bar moves.

#include <string_view>

#include <QPointer>
#include <QString>

#include "common/host.h"
#include "windows/widgets/status_line.h"
#include "windows/widgets/throttled_yield.h"

class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QWidget;

class WindowHost : public porter::Host {
public:
    void addMessage(std::string_view line) override;
    void processMessages() override { yield_(); }
    // The engine asks between two files; the cancel button sets it.
    bool stopRequested() override { return stopRequested_; }

    // What became of a file: summed up, and the progress bar moves.
    void fileDone(const porter::FileEvent& event) override;

    // What the last run (or preview) did with its files.
    const porter::RunSummary& summary() const { return summary_; }
    // Asks the run under way to stop after the file being written.
    void requestStop() { stopRequested_ = true; }

protected:
    // The memo comes from the window's form description, set up after the bases.
    void setLog(QPlainTextEdit* memo) { log_ = memo; }
    // The progress bar, the cancel button (connected here) and the status line.
    void setRunControls(QProgressBar* progress, QPushButton* cancel, QLabel* status);
    void clearLog();
    // Clears what the window shows of the last run: the log, the progress bar
    // and the status line (a new directory or a new run makes them stale).
    void clearRunState();
    // The first yield of a run processes events whatever the time.
    void restartYield() { yield_.reset(); }
    // Whether the window has a cancel button, i.e. its runs can be stopped.
    bool stoppable() const { return !cancel_.isNull(); }

    enum class RunKind { Real, Preview };
    // A run over `total` files starts: the progress bar goes to 0 of total,
    // the cancel button becomes active, the summary starts from nothing.
    void beginRun(long total, RunKind kind = RunKind::Real);
    // Logs that the run stopped at the user's request, with how many files it
    // was through with.
    void logStopped();
    // The run is over (failed: it ended on an error): the cancel button goes
    // inactive and, after a real run, the status line shows the summary; when
    // forms were left as they were, a message box says how many and why.
    // Nothing when no run began.
    void endRun(bool failed);
    void setStatus(const QString& text);

    // Asks whether to stop the run under way, as a window being closed does;
    // true when the user says yes (the stop is then requested).
    bool askStopForClose(QWidget* window);

private:
    void showProgress();

    QPlainTextEdit* log_ = nullptr;
    QPointer<QProgressBar> progress_;
    QPointer<QPushButton> cancel_;
    QPointer<QLabel> status_;
    ThrottledYield yield_;
    porter::RunSummary summary_;
    long total_ = 0;
    bool inRun_ = false;
    RunKind kind_ = RunKind::Real;
    bool stopRequested_ = false;
};
