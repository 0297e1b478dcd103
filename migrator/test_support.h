#pragma once
// What the migrator's tests share: the migration of a text as a file goes
// through it, without the file; and the same migration done the plain way, the
// oracle the product is held to.

#include <span>
#include <string>
#include <vector>

#include "common/host.h"
#include "common/line_list.h"
#include "common/substitution.h"
#include "migrator/form_migration.h"
#include "migrator/migration_engine.h"
#include "migrator/migration_pass.h"
#include "migrator/pascal_migration.h"
#include "migrator/repeated_units.h"
#include "migrator/replacement_list.h"
#include "testing/recording_host.h"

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

// The oracle. The product reads a text once for all the rows of a list, and
// searches the text once for the lines a pass over the lines may change; here
// every row goes over the whole text in turn and every line is read. Both must
// give the same bytes and yield as often.

inline void applyPascalRowsOneByOne(MigratingFile& file) {
    applySubstitutions(file.text, pascalRowsBeforeSources());
    moveFormPropertiesIntoSources(file.text);
    applySubstitutions(file.text, pascalRowsAfterSources());
}

inline void wrapPanelsOfEveryLine(MigratingFile& file) {
    TStringList& lines = file.lines;
    for (int i = 0; i < lines.count(); ++i) {
        file.host.processMessages();
        const std::string line = lines.get(i);
        if (contains(line, kPanelToReplace)) file.engine.ConvertitPanelDFM(lines, i, line, std::string(kPanelToReplace));
    }
}

inline void chooseButtonClassesOfEveryLine(MigratingFile& file) {
    TStringList& lines = file.lines;
    for (int i = 0; i < lines.count(); ++i) {
        file.host.processMessages();
        std::string line = lines.get(i);
        file.engine.ConvertitLigneDFMPas(line);
        lines.put(i, std::move(line));
    }
}

// The passes of migration_engine.cpp, with no search made before the split.
inline constexpr MigrationPass kPascalPassesInFull[] = {
    applyPascalRowsOneByOne,
    onText<dropRepeatedUnits>,
    splitIntoLines,
    chooseButtonClassesOfEveryLine,
};
inline constexpr MigrationPass kFormPassesInFull[] = {
    onText<tableNamesToQueries>,
    splitIntoLines,
    moveHeaderIntoSources,
    wrapPanelsOfEveryLine,
    chooseButtonClassesOfEveryLine,
};

// What ConvertitLignePas or ConvertitLigneDFM does, done in full.
inline void rewriteInFull(Host& host, TStringList& lines, const std::string& text, bool form) {
    MigrationEngine engine(host);
    MigratingFile file{.engine = engine, .host = host, .text = text, .lines = lines};
    const std::span<const MigrationPass> passes = form ? std::span<const MigrationPass>(kFormPassesInFull)
                                                       : std::span<const MigrationPass>(kPascalPassesInFull);
    for (const MigrationPass pass : passes) pass(file);
}

// migrateLines done in full, the replacement list row by row.
inline std::vector<std::string> migrateLinesInFull(const std::vector<std::string>& lines, bool form) {
    RecordingHost host;
    TStringList list(lines);
    std::string text = list.text();
    applySubstitutions(text, replacementList());
    rewriteInFull(host, list, text, form);
    return list.lines();
}

}  // namespace porter::migrator::testing
