#pragma once
// The sum of a run's file events: how many files had each outcome, and the
// files left as they were while the run went on, with why. The command line
// prints it and sets its exit status from it; a window shows it once a run
// is over.

#include <array>
#include <string>
#include <vector>

#include "common/host.h"

namespace porter {

class RunSummary {
public:
    void add(const FileEvent& event);
    void clear() { *this = RunSummary(); }

    long count(FileEvent::Outcome outcome) const { return counts_[static_cast<std::size_t>(outcome)]; }
    long refused() const { return count(FileEvent::Outcome::Refused); }
    // Binary forms turned into text and written.
    long fromBinaryForms() const { return fromBinaryForms_; }

    // Empty when no file was refused; else a line saying how many forms were
    // left as they were, then one line per form with its error:
    //   "2 fiches laissées telles quelles :\n  Form1.dfm:812:7: ...\n  ...\n"
    std::string refusalText() const;

private:
    std::array<long, static_cast<std::size_t>(FileEvent::Outcome::Failed) + 1> counts_{};
    long fromBinaryForms_ = 0;
    std::vector<std::string> refusals_;
};

}  // namespace porter
