#pragma once
// The whole-text replacement list every migrated file goes through first, form
// file or Pascal source alike, before the passes of its kind: ADO to Zeos, the
// older component set and several other libraries to the newer classes,
// renamed properties and events. The 112 rows are in replacement_list.cpp;
// each works on what the row before it produced, so their order is part of
// the data.

#include <span>
#include <string>

#include "common/substitution.h"

namespace porter::migrator {

// The rows, in the order they apply.
std::span<const Substitution> replacementList();

// Applies every row, in order, to text: exactly what
// applySubstitutions(text, replacementList()) gives, in one read of the text.
void applyReplacementList(std::string& text);

}  // namespace porter::migrator
