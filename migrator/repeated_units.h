#pragma once
// Units named twice. The rows rename old units to new ones, and a clause may
// already hold the new unit (uses ADODB, ZDataset): a unit named twice is a
// duplicate identifier, so the second entry goes, with exactly one separator
// beside it, and an implementation clause does not name again a unit of the
// interface's clause. Entries that conditional directives set apart are
// different clauses to the compiler and stay.

#include <string>

namespace porter::migrator {

// Removes the repeated entries of the uses clauses of a Pascal source.
void dropRepeatedUnits(std::string& text);

}  // namespace porter::migrator
