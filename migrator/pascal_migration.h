#pragma once
// The Pascal rows: the pass of a Pascal source (and of every other file that is
// not a form file) between the replacement list and the button classes. Unit
// names of uses clauses, the old per-data-source form properties turned into
// items of the Sources collection, tabs expanded.

#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "common/substitution.h"
#include "migrator/migration_pass.h"

namespace porter::migrator {

// Whether another unit of the project declares a name for all units to see
// (dm.DataSource2 is a data module's component): asked only of names a
// form-property row would rewrite.
using ProjectExports = std::function<bool(std::string_view name)>;

// Applies the three steps below, in order, to text. The form-property rows
// leave the names the project exports as they are too.
void applyPascalRows(std::string& text, const ProjectExports& project = {});

// The same as a pass, with what the file's engine knows of the project.
void rewritePascalRows(MigratingFile& file);

// The steps, for a test to apply one by one: the rows before the form
// properties (unit names of the older libraries), the form properties moved
// into the Sources collection, the rows after them (two renames, tabs).
std::span<const Substitution> pascalRowsBeforeSources();
void moveFormPropertiesIntoSources(std::string& text, const ProjectExports& project = {});
std::span<const Substitution> pascalRowsAfterSources();

}  // namespace porter::migrator
