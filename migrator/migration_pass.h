#pragma once
// One file on its way through the passes of its kind, and what a pass is. The
// passes of each kind of file, in the order they run, are the tables of
// migration_engine.cpp.

#include <string>
#include <string_view>
#include <vector>

#include "common/host.h"
#include "common/line_list.h"
#include "migrator/text_lines.h"

namespace porter::migrator {

class MigrationEngine;

struct MigratingFile {
    MigrationEngine& engine;  // the collection and button rules are its own
    Host& host;               // yielded to once per line by each pass over the lines
    std::string text;         // what the passes before splitIntoLines rewrite
    TStringList& lines;       // what the passes after it rewrite
    // A pass over the lines looks for a word on every line. The lines of the
    // text holding it are found by one search over the text before the split;
    // origins then tells which lines of the list are still those of the text,
    // so that only the others are searched one by one.
    TextLines origins{std::string_view()};
    std::vector<int> panelLines{};
    std::vector<int> buttonLines{};
};

using MigrationPass = void (*)(MigratingFile&);

// A pass that rewrites the text.
template <void (*Rewrite)(std::string&)>
void onText(MigratingFile& file) {
    Rewrite(file.text);
}

// The list comes to hold the lines of the text, which is given up (a large
// file is not held twice while its lines are rewritten).
void splitIntoLines(MigratingFile& file);

}  // namespace porter::migrator
