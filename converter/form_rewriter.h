#pragma once
// Text form rewriting, for .dfm and .lfm files (a binary form is turned into
// text before it comes here). In one forward pass over the form's lines:
//  - blocks of unwanted components go, in every state (FB_PosUnwanted,
//    unwanted.h);
//  - a grid's view level and column objects become a Lazarus column
//    collection ("Columns = <", one "item" per column), the columns' editor
//    settings going; a tree's columns the same under "Header.Columns";
//  - a lookup editor's "Properties.ListColumns" becomes one "LookupDisplay"
//    line; "Items" collections go;
//  - report preview settings go, report millimetres are cut to Lazarus
//    units, a report's "DataPipeline" becomes its pipeline's data source
//    (pipeline_index.h);
//  - every other line goes through the renaming (renaming.h).
// The earlier rules only rename each line (renameEveryLine).

#include "common/host.h"
#include "common/line_list.h"
#include "converter/converter_engine.h"

namespace porter::converter {

// The current rules' rewriting of a form's lines, in place: the engine's
// ConvertitLigneDFM.
void rewriteForm(const RuleContext& context, Host& host, TStringList& lines);

}  // namespace porter::converter
