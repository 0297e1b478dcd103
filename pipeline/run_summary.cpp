#include "pipeline/run_summary.h"

namespace porter {

void RunSummary::add(const FileEvent& event) {
    ++counts_[static_cast<std::size_t>(event.outcome)];
    if (event.outcome == FileEvent::Outcome::Changed && event.fromBinaryForm) ++fromBinaryForms_;
    if (event.outcome == FileEvent::Outcome::Refused) refusals_.push_back(event.detail);
}

std::string RunSummary::refusalText() const {
    if (refusals_.empty()) return {};
    std::string text = std::to_string(refusals_.size()) +
                       (refusals_.size() == 1 ? " fiche laissée telle quelle :\n" : " fiches laissées telles quelles :\n");
    for (const std::string& why : refusals_) text += "  " + why + "\n";
    return text;
}

}  // namespace porter
