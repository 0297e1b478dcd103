#include "pipeline/run_summary.h"

namespace porter {

void RunSummary::add(const FileEvent& event) {
    using Outcome = FileEvent::Outcome;
    switch (event.outcome) {
        case Outcome::Unchanged:
            ++unchanged;
            [[fallthrough]];
        case Outcome::Changed:
            ++converted;
            if (event.fromBinaryForm) ++fromBinaryForms;
            break;
        case Outcome::Ignored:
            ++(event.reason == FileEvent::Reason::SeenBefore ? seenBefore : notText);
            break;
        case Outcome::LinkSkipped:
            ++linksSkipped;
            break;
        case Outcome::Refused:
            ++refused;
            refusals.push_back(event.detail);
            break;
        case Outcome::Failed:
            break;
    }
}

std::string RunSummary::refusalText() const {
    if (refusals.empty()) return {};
    std::string text = std::to_string(refusals.size()) +
                       (refusals.size() == 1 ? " fiche laissée telle quelle :\n" : " fiches laissées telles quelles :\n");
    for (const std::string& why : refusals) text += "  " + why + "\n";
    return text;
}

}  // namespace porter
