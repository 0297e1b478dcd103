#pragma once
// The line rules written the plain way, for the tests: every row of a table
// searched in turn over the whole line, as the tables read. The engine's own
// rules (kLineRules) look only where a row can match; the tests check them
// against these, line by line and, through ConverterEngine::setLineRules,
// file by file.

#include <string>
#include <string_view>

#include "converter/converter_engine.h"

namespace porter::converter {

bool naivePosUnwanted(std::string_view prefix, std::string_view line, bool gridParts);
bool naiveIsField(std::string_view line, Revision revision);
// Each old button class in turn, its first occurrence in any case.
void naiveReplaceButton(std::string& line, std::string_view kind);
void naiveRenameLine(std::string& line, Revision revision, bool report);

inline constexpr LineRules kNaiveLineRules = {naivePosUnwanted, naiveIsField, naiveRenameLine};

}  // namespace porter::converter
