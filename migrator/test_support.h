#pragma once
// What the migrator's tests share: the migration of a text as a file goes
// through it, without the file.

#include <string>
#include <vector>

#include "common/host.h"
#include "common/line_list.h"
#include "migrator/migration_engine.h"
#include "migrator/replacement_list.h"

namespace porter::migrator::testing {

inline std::string joinLines(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& l : lines) text += l + "\n";
    return text;
}

// The replacement list, then the Pascal or the form rewriter, as a file of the
// given lines would go; returns the final lines.
inline std::vector<std::string> migrateLines(const std::vector<std::string>& lines, bool form) {
    RecordingHost host;
    MigrationEngine engine(host);
    TStringList list(lines);
    std::string text = list.text();
    applyReplacementList(text);
    if (form) {
        engine.ConvertitLigneDFM(list, text);
    } else {
        engine.ConvertitLignePas(list, text);
    }
    return list.lines();
}

}  // namespace porter::migrator::testing
