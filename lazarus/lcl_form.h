#pragma once
// The Lazarus form of a form already in Lazarus text (what the converter's
// Lazarus-form pass and `porter-cli lfm` write), holding only what the LCL
// reads: a property its class does not publish would stop the form loading
// with EReadError at start-up, so it is left out; a VCL class the LCL lacks
// becomes the nearest LCL class. The units and packages the form's classes
// need are gathered for the unit's uses clause and the project file.

#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace porter::lazarus {

struct LclFormResult {
    std::string text;                   // the .lfm text, only what the LCL reads
    std::set<std::string> units;        // units the form's classes need in the unit's uses clause
    std::set<std::string> packages;     // packages the .lpi must require; the LCL itself not listed
    std::vector<std::pair<std::string, std::string>> classChanges;  // Delphi class -> LCL class it became
    std::vector<std::pair<int, std::string>> leftByHand;  // line of the form text (1-based) + French message
};

// Text that is not a form comes back as it was, with one leftByHand line
// naming the first fault. A class the LCL does not have is a step left by
// hand unless isProjectClass says the project declares it itself (a
// component of its own units, registered by its code).
LclFormResult lclForm(std::string_view lfmText,
                      const std::function<bool(std::string_view className)>& isProjectClass = {});

}  // namespace porter::lazarus
