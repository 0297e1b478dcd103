#pragma once
// Shapes of the lines of a text form file that more than one tool reads.
//
// A form's object block opens with a header line: after the indentation, the
// word "object" (or "inherited" for a component of an ancestor form, "inline"
// for an embedded frame), blanks, the component name, a colon and the class
// name. It closes with the first later line whose "end" stands at the column
// of that word: indentation is made of spaces, two per nesting level.

#include <string_view>

namespace porter {

// The 1-based column of the header's first word when line is a block header:
// after the indentation, "object", "inherited" or "inline", then "name: class"
// (blanks, tabs included, around the colon). 0 when the line is not a block
// header. The closing "end" of the block stands at that column.
int blockHeaderColumn(std::string_view line);

// The component name of a block header line ("name" in "object name: class"),
// empty when line is not a block header.
std::string_view blockHeaderName(std::string_view line);

}  // namespace porter
