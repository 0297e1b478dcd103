#pragma once
// A substitution row (old text, new text, mode) and the application of an
// ordered list of them, each row to the result of the row before.

#include <span>
#include <string>
#include <string_view>

#include "text_ops.h"

namespace porter {

enum class ReplaceMode {
    First,            // first occurrence, case as written
    FirstIgnoreCase,  // first occurrence, ASCII letters of either case
    Every,            // every occurrence, case as written
    EveryIgnoreCase,  // every occurrence, ASCII letters of either case
};

struct Substitution {
    std::string_view oldText;
    std::string_view newText;  // empty removes the old text
    ReplaceMode mode;
};

// Applies one row; returns whether the text changed.
bool applySubstitution(std::string& text, const Substitution& row);
void applySubstitutions(std::string& text, std::span<const Substitution> rows);

}  // namespace porter
