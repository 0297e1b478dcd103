#pragma once
// The passes of a form file between the replacement list and the button
// classes, in the order they run (the engine's table of form passes lists
// them): table names to queries, the header into the Sources collection, the
// moved panels into Panels collections.

#include <string>
#include <string_view>

#include "migrator/migration_pass.h"

namespace porter::migrator {

// On every property line named TableName (after the indentation, the name,
// blanks and "="), turns the quoted value "TableName = 'T'" (name as written,
// value on the same line) into the query "SQL.Strings = ('SELECT * FROM T')",
// and renames the property, any letter case, to "SQL.Strings". A property with
// no quoted value on its line is only renamed. Nothing else is touched: the
// word inside a value or a longer name stays as it is.
void tableNamesToQueries(std::string& text);

// The name the header pass gives a moved panel property, which the panels
// pass then looks for.
inline constexpr std::string_view kPanelToReplace = "PanelToReplace";

// Before the split: the lines of the text holding kPanelToReplace.
void findPanelLines(MigratingFile& file);

// The form's own property lines, up to its first child (or a line mentioning a
// group view): a property of one of the old data sources is renamed and moved
// into its item of the Sources collection (MigrationEngine::ConvertitColumn).
// Yields once per line read.
void moveHeaderIntoSources(MigratingFile& file);

// Every line holding kPanelToReplace is wrapped in a Panels collection of its
// own (MigrationEngine::ConvertitPanelDFM). Yields once per line.
void wrapMovedPanels(MigratingFile& file);

}  // namespace porter::migrator
