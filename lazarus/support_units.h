#pragma once
// Units of Delphi's library that Free Pascal's lacks, and that a small unit
// of Pascal can stand for: written beside the project that uses them, and
// named for FPC in place of Delphi's (uses_mapping.h). Delphi never reads
// them: its uses clauses keep its own unit.

#include <string_view>

namespace porter::lazarus {

struct SupportUnit {
    std::string_view delphiUnit;  // the plain name (IOUtils for System.IOUtils)
    std::string_view unit;        // the unit written for FPC
    std::string_view text;        // its file, <unit>.pas
};

// The support unit that stands for the Delphi unit of that plain name (case
// ignored), or null.
const SupportUnit* supportUnitFor(std::string_view delphiUnit);

}  // namespace porter::lazarus
