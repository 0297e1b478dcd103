// The passes of a form file between the replacement list and the button
// classes, in the order they run: ADO table names become Zeos queries; the old
// form's per-data-source header properties move into the new form's Sources
// collection; moved panels get a Panels collection of their own. The
// collections themselves are written by collections.cpp.

#include "migrator/form_migration.h"

#include <algorithm>
#include <array>
#include <span>

#include "common/chars.h"
#include "common/form_lines.h"
#include "common/substitution.h"
#include "common/text_ops.h"
#include "migrator/migration_engine.h"
#include "migrator/row_makers.h"

namespace porter::migrator {
namespace {

// Only the first occurrence is renamed: that is the property name at the start
// of the line; a value that repeats the name stays as it is.
constexpr std::array<Substitution, 13> kWorkSourceRows{{
    first("WorkDatasourceNavigator", "NavEdit"),
    first("WorkControlFocus", "ControlFocus"),
    first("DataWork4LookupField", "LookupField"),
    first("WorkDataKey", "Key"),
    first("WorkDatasourceKey", "Key"),
    first("WorkDataTable", "Table"),
    first("WorkDatasourceTable", "Table"),
    first("WorkDataNavigator", "Navigator"),
    first("WorkNavigator", "Navigator"),
    first("WorkDatasource", "Datasource"),
    first("WorkDBGrid", "Grid"),
    first("WorkDataGrid", "Grid"),
    first("DataWork4Panel", "PanelToReplace"),
}};

constexpr std::array<Substitution, 10> kSecondSourceRows{{
    first("Datasource2NavEdit", "NavEdit"),
    first("DatasourceControlFocus3", "ControlFocus"),
    first("Datasource2LookupField", "LookupField"),
    first("Datasource2Key", "Key"),
    first("Datasource2Table", "Table"),
    first("Datasource2Panel", "PanelToReplace"),
    first("Datasource2Navigator", "Navigator"),
    first("Datasource2", "Datasource"),
    first("Datasource2Grid", "Grid"),
    first("ControlFocus2", "ControlFocus"),
}};

constexpr std::array<Substitution, 11> kGridLookupRows{{
    first("GridLookupControlFocus", "ControlFocus"),
    first("DatasourceGridLookupField", "LookupField"),
    first("GridLookupKey", "Key"),
    first("GridLookup", "Grid"),
    first("GridLookupTable", "Table"),
    first("GridTable", "Table"),
    first("GridLookupPanel", "PanelToReplace"),
    first("GridLookupNavigator", "Navigator"),
    first("DBGridLookupDatasource", "Datasource"),
    first("GridDatasource", "Datasource"),
    first("GridLookupDatasource", "Datasource"),
}};

constexpr std::array<Substitution, 5> kMainSourceRows{{
    first("DBGridNavigator", "Navigator"),
    first("DBNavigatorEditor", "NavEdit"),
    first("DBGrid", "Grid"),
    first("DataSourceTable", "Table"),
    first("DatasourceKey", "Key"),
}};

// The main data source's own Datasource and ControlFocus properties carry no
// prefix to rename; a top-level one (its marker, letters as written, at the
// first or second position of the line) is indented to the depth of an item's
// properties instead, which is what moves it into item 0.
struct IndentRow {
    std::string_view marker;
    std::string_view oldText;
    std::string_view newText;
};
constexpr std::array<IndentRow, 2> kMainSourceIndentRows{{
    {"  Datasource", "Datasource =", "    Datasource ="},
    {"  ControlFocus", "ControlFocus", "    ControlFocus"},
}};

void indentTopLevelProperty(std::string& line, const IndentRow& row) {
    const std::size_t at = pos(row.marker, line);
    if (at == 1 || at == 2) replaceFirst(line, row.oldText, row.newText, Case::Ignore);
}

struct HeaderGroup {
    std::span<const Substitution> rows;
    std::span<const IndentRow> indentRows;  // applied after the rows
    int item;  // the item of the Sources collection a changed line goes to
};

// Tried in this order on the line as read; the first group that changes the
// line takes it. A rename of equal length counts as a change.
constexpr std::array<HeaderGroup, 4> kHeaderGroups{{
    {kWorkSourceRows, {}, 3},
    {kSecondSourceRows, {}, 1},
    {kGridLookupRows, {}, 2},
    {kMainSourceRows, kMainSourceIndentRows, 0},
}};


// A property line: after the indentation, the property's name (an identifier,
// or a dotted path of them such as "Font.Name"), blanks, then "=". Any other
// line (a component's header, its "end", an item of a list value, ...) has no
// property name.
struct PropertyLine {
    std::size_t nameBegin = 0;
    std::size_t nameEnd = 0;
    std::size_t valueAt = std::string_view::npos;  // just after the "="; npos for no property line
};

PropertyLine propertyLine(std::string_view line) {
    PropertyLine p;
    p.nameBegin = skipBlanks(line, 0);
    std::size_t i = skipIdentifier(line, p.nameBegin);
    if (i == p.nameBegin) return p;
    while (i < line.size() && line[i] == '.') {
        const std::size_t next = skipIdentifier(line, i + 1);
        if (next == i + 1) return p;
        i = next;
    }
    p.nameEnd = i;
    i = skipBlanks(line, i);
    if (i < line.size() && line[i] == '=') p.valueAt = i + 1;
    return p;
}

constexpr std::string_view kGroupView = "groupview";

}  // namespace

void tableNamesToQueries(std::string& text) {
    constexpr std::string_view kTableName = "TableName";
    constexpr std::string_view kQueryName = "SQL.Strings";
    // The name is found through its "m", far rarer in a form than its "T".
    constexpr std::size_t kRareByte = 7;
    const std::string_view in = text;
    WordFinder finder(in, kTableName, Case::Ignore, kRareByte);
    std::size_t at = finder.next(0);
    if (at == WordFinder::npos) return;
    std::string out;
    std::size_t done = 0;  // in[0, done) is in out already
    for (; at != WordFinder::npos; at = finder.next(std::max(done, at + 1))) {
        // Only the name of a property line: the word inside a value, or in a
        // longer name, stays as it is.
        std::size_t lineStart = at;
        while (lineStart > 0 && isBlank(in[lineStart - 1])) --lineStart;
        if (lineStart > 0 && in[lineStart - 1] != '\n' && in[lineStart - 1] != '\r') continue;
        const PropertyLine property = propertyLine(in.substr(lineStart));
        if (property.valueAt == std::string_view::npos ||
            property.nameEnd - property.nameBegin != kTableName.size()) {
            continue;
        }
        const std::size_t valueAt = lineStart + property.valueAt;
        if (out.empty()) out.reserve(text.size() + text.size() / 8);
        out.append(in, done, at - done);
        out.append(kQueryName);
        done = at + kTableName.size();
        // The query needs the name as written; the rename alone applies to the
        // name written in other letter case, and to a value that is not quoted
        // on the line itself.
        if (in.compare(at, kTableName.size(), kTableName) != 0) continue;
        const std::size_t lineEnd = std::min(in.find_first_of("\n\r", valueAt), in.size());
        const std::size_t open = in.find('\'', valueAt);
        if (open >= lineEnd) continue;
        const std::size_t close = in.find('\'', open + 1);
        if (close >= lineEnd) continue;
        out.append(in, done, open - done);
        out.append("('SELECT * FROM ");
        out.append(in, open + 1, close - open - 1);
        out.append("')");
        done = close + 1;
    }
    if (done == 0) return;
    out.append(in, done, std::string_view::npos);
    text.swap(out);
}

void findPanelLines(MigratingFile& file) {
    file.panelLines = linesHolding(file.text, kPanelToReplace, Case::Sensitive);
}

void moveHeaderIntoSources(MigratingFile& file) {
    TStringList& ASL_LIGNES = file.lines;
    const int textCount = ASL_LIGNES.count();
    // The header: the form's own property lines, up to its first child. The
    // first line that is not blank is the form's own header, whatever it holds.
    int LI_POS1 = -1;
    int LI_POS2 = -1;
    int LI_POS3 = -1;
    bool formHeaderSeen = false;
    while (LI_POS1 < ASL_LIGNES.count() - 1) {
        file.host.processMessages();
        ++LI_POS1;
        const std::string LS_COMPARE = ASL_LIGNES.get(LI_POS1);
        if (!formHeaderSeen) {
            formHeaderSeen = skipBlanks(LS_COMPARE, 0) < LS_COMPARE.size();
        } else if (blockHeaderColumn(LS_COMPARE) != 0) {  // "inherited" children too
            break;
        }

        // The groups rename a property's name, the line up to its "=": neither
        // a value that mentions an old name ("OnKeyDown = DBGrid1KeyDown") nor
        // a line that is no property line (the form's own header) is theirs.
        const std::size_t valueAt = propertyLine(LS_COMPARE).valueAt;
        const bool property = valueAt != std::string_view::npos;
        const std::string_view name = std::string_view(LS_COMPARE).substr(0, property ? valueAt : 0);
        bool moved = false;
        for (const HeaderGroup& group : kHeaderGroups) {
            if (!property) break;
            std::string LS_LIGNE(name);
            applySubstitutions(LS_LIGNE, group.rows);
            for (const IndentRow& row : group.indentRows) indentTopLevelProperty(LS_LIGNE, row);
            if (LS_LIGNE != name) {
                LS_LIGNE.append(LS_COMPARE, valueAt);
                file.engine.ConvertitColumn(ASL_LIGNES, LS_LIGNE, LI_POS1, LI_POS2, LI_POS3, group.item);
                moved = true;
                break;
            }
        }
        if (moved) continue;
        if (contains(LS_COMPARE, kGroupView)) break;
    }
    // The header's edits all lie at or before the line it stopped at.
    file.origins.wroteHead(LI_POS1 + 1, LI_POS1 + 1 - (ASL_LIGNES.count() - textCount));
}

void wrapMovedPanels(MigratingFile& file) {
    // Each moved panel property becomes a Panels collection of its own; the
    // lines written no longer hold the temporary name, so the pass just goes on.
    TStringList& lines = file.lines;
    TextLines::Pass panels(file.origins, file.panelLines);
    for (int i = 0; i < lines.count(); ++i) {
        file.host.processMessages();
        if (!panels.mayHold(i)) continue;
        if (contains(lines.get(i), kPanelToReplace)) {
            const std::string line = lines.get(i);
            const int before = lines.count();
            file.engine.ConvertitPanelDFM(lines, i, line, std::string(kPanelToReplace));
            file.origins.wrote(i, lines.count() - before);
        }
    }
}

}  // namespace porter::migrator
