#pragma once
// Generated Delphi sources for the benchmarks and the tests: units, forms and project files
// that look like the ones the tools meet in real projects, so that every rule
// of the rewriters finds work (grids with view levels and columns, lookup list
// columns, reports with millimetre positions and pipelines, style and print
// components to remove, flat buttons to rename, ADO data access to migrate,
// persistent fields and query references in the units, accented captions in
// ISO-8859-1). The output depends only on the arguments.

#include <cstddef>
#include <string>

namespace porter::testing {

// A form file of at least `lines` lines (ends with the form's "end").
std::string makeFormByLines(int number, std::size_t lines);
// A form file of about `bytes` bytes.
std::string makeFormByBytes(int number, std::size_t bytes);
// A Pascal unit of at least `lines` lines.
std::string makeUnitByLines(int number, std::size_t lines);
// A Pascal unit of about `bytes` bytes.
std::string makeUnitByBytes(int number, std::size_t bytes);
// A project file naming `units` units.
std::string makeProject(int number, int units);

}  // namespace porter::testing
