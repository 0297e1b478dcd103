#pragma once
// Steps of the form-file migration that stand on their own.

#include <string>

namespace porter::migrator {

// Turns every "TableName = 'T'" (letters as written) into the query
// "SQL.Strings = ('SELECT * FROM T')", then renames every remaining "TableName",
// any case, to "SQL.Strings". An occurrence with no quoted value after it is
// only renamed.
void tableNamesToQueries(std::string& text);

}  // namespace porter::migrator
