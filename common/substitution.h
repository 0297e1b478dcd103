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
    // Every occurrence, ASCII letters of either case, that is a whole name: no
    // letter, digit, underscore or byte above 127 right before or after it
    // (TDBGrid, not the TDBGrid inside TSoftDBGrid).
    EveryName,
    // The same at the start of a name only: TLabel and TLabeledEdit, not
    // fb_SetLabels.
    EveryNameStart,
};

struct Substitution {
    std::string_view oldText;
    std::string_view newText;  // empty removes the old text
    ReplaceMode mode;
};

// Whether the occurrence of row's old text at `at` in text is one the row
// replaces (every occurrence is, but for the name modes).
bool takesOccurrence(std::string_view text, std::size_t at, const Substitution& row);

// Applies one row; returns whether the text changed.
bool applySubstitution(std::string& text, const Substitution& row);
void applySubstitutions(std::string& text, std::span<const Substitution> rows);

}  // namespace porter
