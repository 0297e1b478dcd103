#pragma once
// Uses clauses as the compiler reads them: the entries between the reserved
// word "uses" and the ";" that closes the clause, separated by commas.
// Comments and compiler directives belong to no entry: a ";" or a unit name
// inside a comment ends or names nothing, and removing entries leaves the
// comments where they are.

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/line_list.h"
#include "common/pascal_lexer.h"

namespace porter::converter {

// The line, lexed from `state`, starts a uses clause: its first token is the
// reserved word uses, at its first or second byte.
bool opensUsesClause(std::string_view line, pascal::LexState state);

// What removing units made of a clause.
struct UsesClauseEdit {
    // Lines the clause spanned, from the "uses" line to the line of its ";";
    // 0 when no clause the rule can read starts there (no ";" comes, or
    // something other than unit names, commas and "in" file names does
    // first): the text stays as it is.
    int spanned = 0;
    // Those lines as they are now; lines left blank are gone.
    std::vector<std::string> lines;
    // lines[0] is still the line that held "uses" (false when the clause lost
    // every unit and went, and that line held nothing else).
    bool keywordLineKept = true;
};

// Removes from the uses clause that starts on lines[first] (lexed from
// `state`) every unit whose name begins with one of `prefixes` (any case),
// each with exactly one comma beside it: the one on its own line where there
// is a choice, and not across a compiler directive where that can be helped.
// A clause whose units all go goes whole, its comments and directives aside.
// Blank lines inside the clause go too.
UsesClauseEdit removeUnits(const TStringList& lines, int first, pascal::LexState state,
                           std::span<const std::string_view> prefixes);

}  // namespace porter::converter
