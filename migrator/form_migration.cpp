// The last step of a form file's migration: ADO table names become Zeos
// queries, the old form's per-data-source header properties move into the new
// form's Sources collection, moved panels get a Panels collection of their own,
// and the button classes are chosen by button name.

#include <array>
#include <span>

#include "common/line_skips.h"
#include "common/substitution.h"
#include "common/text_ops.h"
#include "migrator/form_migration.h"
#include "migrator/migration_engine.h"
#include "migrator/text_lines.h"

namespace porter::migrator {
namespace {

constexpr Substitution first(std::string_view oldText, std::string_view newText) {
    return {oldText, newText, ReplaceMode::FirstIgnoreCase};
}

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

constexpr std::string_view kObjectLine = "object ";
constexpr std::string_view kGroupView = "groupview";
constexpr std::string_view kPanelToReplace = "PanelToReplace";

}  // namespace

void tableNamesToQueries(std::string& text) {
    constexpr std::string_view kTableName = "TableName";
    // p is the 1-based position of the occurrence last handled. Each search
    // starts right after it, so it may look into a query just written; that
    // still ends, because a rewrite keeps the number of quotes and only ever
    // touches text from the first quote after p on.
    // The name is found through its "m", far rarer in a form than its "T".
    constexpr std::size_t kRareByte = 7;
    std::size_t p = 0;
    for (;;) {
        // A finder of its own for each search: the text changes in between.
        const std::size_t at = WordFinder(text, kTableName, Case::Sensitive, kRareByte).next(p);
        if (at == WordFinder::npos) break;
        const std::size_t found = at + 1;
        p = found;
        const std::size_t open = text.find('\'', p - 1);
        if (open == std::string::npos) break;
        const std::size_t close = text.find('\'', open + 1);
        // With no quoted value left after it, neither this occurrence nor any
        // later one has a table name; the rename below still applies to them.
        if (close == std::string::npos) break;
        const std::string table = text.substr(open + 1, close - open - 1);
        text.replace(open, close - open + 1, "('SELECT * FROM " + table + "')");
    }
    // The rename, as replaceAll would do it.
    WordFinder finder(text, kTableName, Case::Ignore, kRareByte);
    std::size_t i = finder.next(0);
    if (i == WordFinder::npos) return;
    std::string out;
    out.reserve(text.size() + text.size() / 8);
    std::size_t done = 0;
    for (; i != WordFinder::npos; i = finder.next(done)) {
        out.append(text, done, i - done);
        out.append("SQL.Strings");
        done = i + kTableName.size();
    }
    out.append(text, done, std::string::npos);
    text.swap(out);
}

void MigrationEngine::ConvertitLigneDFM(TStringList& ASL_LIGNES, const std::string& AS_LIGNES) {
    std::string text = AS_LIGNES;
    tableNamesToQueries(text);
    ASL_LIGNES.setText(text);
    // The two searches of every line below, done once over the text.
    TextLines origins(text);
    const std::vector<int> panelLines =
        lineSkipsEnabled() ? linesHolding(text, kPanelToReplace, Case::Sensitive) : std::vector<int>{};
    const std::vector<int> buttons = buttonLines(text);
    std::string().swap(text);
    const int textCount = ASL_LIGNES.count();

    // The header: the form's own property lines, up to its first child (or, for
    // an inherited form, the first child's, up to the second "object" line).
    int LI_POS1 = -1;
    int LI_POS2 = -1;
    int LI_POS3 = -1;
    int LI_COUNTOBJECT = 0;
    while (LI_POS1 < ASL_LIGNES.count() - 1) {
        host().processMessages();
        ++LI_POS1;
        const std::string LS_COMPARE = ASL_LIGNES.get(LI_POS1);
        if (contains(LS_COMPARE, kObjectLine) && ++LI_COUNTOBJECT > 1) break;

        bool moved = false;
        for (const HeaderGroup& group : kHeaderGroups) {
            std::string LS_LIGNE = LS_COMPARE;
            applySubstitutions(LS_LIGNE, group.rows);
            for (const IndentRow& row : group.indentRows) indentTopLevelProperty(LS_LIGNE, row);
            if (LS_LIGNE != LS_COMPARE) {
                ConvertitColumn(ASL_LIGNES, LS_LIGNE, LI_POS1, LI_POS2, LI_POS3, group.item);
                moved = true;
                break;
            }
        }
        if (moved) continue;
        if (contains(LS_COMPARE, kGroupView)) break;
    }
    // The header's edits all lie at or before the line it stopped at.
    origins.wroteHead(LI_POS1 + 1, LI_POS1 + 1 - (ASL_LIGNES.count() - textCount));

    // Each moved panel property becomes a Panels collection of its own; the
    // lines written no longer hold the temporary name, so the pass just goes on.
    TextLines::Pass panels(origins, panelLines);
    for (int i = 0; i < ASL_LIGNES.count(); ++i) {
        host().processMessages();
        if (lineSkipsEnabled() && !panels.mayHold(i)) continue;
        if (contains(ASL_LIGNES.get(i), kPanelToReplace)) {
            const std::string line = ASL_LIGNES.get(i);
            const int before = ASL_LIGNES.count();
            ConvertitPanelDFM(ASL_LIGNES, i, line, std::string(kPanelToReplace));
            origins.wrote(i, ASL_LIGNES.count() - before);
        }
    }

    renameButtons(ASL_LIGNES, origins, buttons);
}

}  // namespace porter::migrator
