#pragma once
// The two kinds of row the migration's tables are written with.

#include <string_view>

#include "common/substitution.h"

namespace porter::migrator {

// Every occurrence, ASCII letters of either case: the whole-text rows.
constexpr Substitution every(std::string_view oldText, std::string_view newText) {
    return {oldText, newText, ReplaceMode::EveryIgnoreCase};
}

// The first occurrence, ASCII letters of either case: renames of a property
// name at the start of a line.
constexpr Substitution first(std::string_view oldText, std::string_view newText) {
    return {oldText, newText, ReplaceMode::FirstIgnoreCase};
}

}  // namespace porter::migrator
