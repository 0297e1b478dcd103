#pragma once
// The two kinds of row the migration's tables are written with.

#include <string_view>

#include "common/substitution.h"

namespace porter::migrator {

// Every occurrence, ASCII letters of either case: the whole-text rows.
constexpr Substitution every(std::string_view oldText, std::string_view newText) {
    return {oldText, newText, ReplaceMode::EveryIgnoreCase};
}

// A class or unit name, ASCII letters of either case, only where it is the
// whole name: TDBGrid, not the end of TSoftDBGrid.
constexpr Substitution wholeName(std::string_view oldText, std::string_view newText) {
    return {oldText, newText, ReplaceMode::EveryName};
}

// A name's start, ASCII letters of either case: a class that also renames the
// classes of its family (TLabel, TLabeledEdit), a prefix (qv_fonctions_), a
// unit followed by its comma (Windows,); never letters that end a name or stand
// inside one (rmQuantizeWindows).
constexpr Substitution nameStart(std::string_view oldText, std::string_view newText) {
    return {oldText, newText, ReplaceMode::EveryNameStart};
}

// The first occurrence, ASCII letters of either case: renames of a property
// name at the start of a line.
constexpr Substitution first(std::string_view oldText, std::string_view newText) {
    return {oldText, newText, ReplaceMode::FirstIgnoreCase};
}

}  // namespace porter::migrator
