#pragma once
// Recognising the object blocks of a text form file. Shared by the removal of
// unwanted components and of field components: both remove a block starting
// at its header line.

#include <string_view>

namespace porter::converter {

// The 1-based column of the block header's first word when line is a header:
// after the indentation, "object", "inherited" or "inline", then "name: class".
// 0 when the line is not a block header. The closing "end" of the block stands
// at that column.
int blockHeaderColumn(std::string_view line);

// The component name of a block header line ("name" in "object name: class"),
// empty when line is not a block header.
std::string_view blockHeaderName(std::string_view line);

}  // namespace porter::converter
