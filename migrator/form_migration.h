#pragma once
// Steps of the form-file migration that stand on their own.

#include <string>

namespace porter::migrator {

// On every property line named TableName (after the indentation, the name,
// blanks and "="), turns the quoted value "TableName = 'T'" (name as written,
// value on the same line) into the query "SQL.Strings = ('SELECT * FROM T')",
// and renames the property, any letter case, to "SQL.Strings". A property with
// no quoted value on its line is only renamed. Nothing else is touched: the
// word inside a value or a longer name stays as it is.
void tableNamesToQueries(std::string& text);

}  // namespace porter::migrator
