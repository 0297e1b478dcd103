#pragma once
// Pascal unit rewriting, for .pas files (a project file only when the driver
// is handed one by name). In one forward pass over the unit's lines:
//  - declarations of unwanted components go, up to the implementation
//    section (FB_PosUnwanted with ":" and the grid parts, unwanted.h);
//  - units whose name starts with "cx" or "dx" leave the uses clauses of
//    both sections, emptied lines go and the clause's ";" is mended; a clause
//    left without a unit goes whole;
//  - runs of field declarations before the implementation section (and the
//    other lines the field test accepts) are wrapped in {$IFNDEF FPC} ...
//    {$ENDIF}, unless Free Pascal skips them already;
//  - references to the persistent fields of the run become FieldByName calls
//    (persistent_fields.h);
//  - every line goes through the renaming (renaming.h).
// The earlier rules only rename each line (renameEveryLine).

#include <string>

#include "common/host.h"
#include "common/line_list.h"
#include "converter/converter_engine.h"

namespace porter::converter {

// The current rules' rewriting of a unit, in place: the engine's
// ConvertitLignePas. path names the unit, whose own field declarations count
// when the run's index does not hold it.
void rewritePascalUnit(const RuleContext& context, Host& host, TStringList& lines, const std::string& path);

}  // namespace porter::converter
