#pragma once
// The Pascal rows: the pass of a Pascal source (and of every other file that is
// not a form file) between the replacement list and the button classes. Unit
// names of uses clauses, the old per-data-source form properties turned into
// items of the Sources collection, tabs expanded.

#include <span>
#include <string>

#include "common/substitution.h"
#include "common/substitution_automaton.h"

namespace porter::migrator {

// Applies the rows, in order, to text, in one read of it.
void applyPascalRows(std::string& text);

// The rows, in order, and the one that keeps a rule of its own (the
// unqualified "ControlFocus"): what applyPascalRows applies.
std::span<const Substitution> pascalRows();
std::span<const SubstitutionAutomaton::OwnRule> pascalOwnRules();

}  // namespace porter::migrator
