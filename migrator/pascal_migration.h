#pragma once
// The Pascal rows: the pass of a Pascal source (and of every other file that is
// not a form file) between the replacement list and the button classes. Unit
// names of uses clauses, the old per-data-source form properties turned into
// items of the Sources collection, tabs expanded.

#include <span>
#include <string>

#include "common/pascal_declarations.h"
#include "common/substitution.h"
#include "migrator/migration_pass.h"

namespace porter::migrator {

// Applies the three steps below, in order, to text. project: what the other
// units of the run export, names the form-property rows leave as they are too
// (dm.DataSource2 is a data module's component).
void applyPascalRows(std::string& text, const pascal::Declarations& project = {});

// The same as a pass, with what the file's engine knows of the project.
void rewritePascalRows(MigratingFile& file);

// The steps, for a test to apply one by one: the rows before the form
// properties (unit names of the older libraries), the form properties moved
// into the Sources collection, the rows after them (two renames, tabs).
std::span<const Substitution> pascalRowsBeforeSources();
void moveFormPropertiesIntoSources(std::string& text, const pascal::Declarations& project = {});
std::span<const Substitution> pascalRowsAfterSources();

}  // namespace porter::migrator
