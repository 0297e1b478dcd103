#pragma once
// A structural reading of text form lines, for the tests: object blocks paired
// with their closing "end" by column, collections "= <" made of "item ... end"
// elements closed by "end>", one-line "<>" collections, single quotes balanced
// on every property line. It knows nothing of classes or property names.

#include <string>
#include <vector>

namespace porter::testing {

// Empty when the lines read as one form; otherwise the first fault, with its
// 1-based line number.
std::string checkFormText(const std::vector<std::string>& lines);

}  // namespace porter::testing
