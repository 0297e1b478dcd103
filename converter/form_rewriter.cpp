// The text form rewriting, one forward pass over a form's lines. What each
// line goes through is FormPass::kLineRules; by the pass's state, a line then
// goes through kColumnRules (a column collection is open), kGridRules (inside
// a grid or a tree) or kGeneralRules. A rule that has dealt with the line
// ends its turn.
//
// Every test is a plain text test on one line; no component tree is built.
// Blocks are paired with their closing lines by column: indentation is made of
// spaces, so the closing "end" stands at the position of the header's first
// word. The pass carries a little state: whether it is inside a grid or a
// tree, whether that grid has a view level between grid and columns, and
// whether the Lazarus column collection it writes is open.

#include "converter/form_rewriter.h"

#include <array>
#include <span>
#include <string>
#include <string_view>

#include "common/errors.h"
#include "common/form_lines.h"
#include "common/text_ops.h"
#include "converter/pipeline_index.h"
#include "converter/renaming.h"
#include "converter/unwanted.h"

namespace porter::converter {
namespace {

// Column objects of the grids and of the tree.
constexpr std::array<std::string_view, 4> kGridColumnClasses = {
    "TExtDBGridDBColumn", "TDBCheckVirtualDBTreeExColumn", "TColumnIndex",
    "TExtDBGridDBBandedColumn"};
// View levels, in the order they are looked for.
constexpr std::array<std::string_view, 3> kViewClasses = {
    "TExtDBGridDBTableView", "TColumnIndex", "TExtDBGridDBBandedTableView"};
// Editor settings of a column, which a Lazarus grid column does not have.
constexpr std::array<std::string_view, 5> kColumnEditorSettings = {
    "Properties.", "Options.", "Styles.", "Position.", "PropertiesClassName"};
constexpr std::array<std::string_view, 2> kPreviewSettings = {
    "PreviewOptions.PreviewBoundsRect", "PreviewOptions.WindowState"};
constexpr std::array<std::string_view, 4> kReportMillimetres = {"mmHeight", "mmTop", "mmWidth",
                                                                 "mmLeft"};

constexpr bool everyHolds(std::span<const std::string_view> texts, std::string_view word) {
    for (std::string_view t : texts) {
        if (t.find(word) == std::string_view::npos) return false;
    }
    return true;
}
// The rules look for these first, as every text of their table holds them.
constexpr std::string_view kPreviewHead = "PreviewOptions.";
static_assert(everyHolds(kPreviewSettings, kPreviewHead));
static_assert(everyHolds(kReportMillimetres, "mm"));
static_assert(everyHolds(kGridColumnClasses, "Column"));
static_assert(everyHolds(kViewClasses, "T"));
constexpr std::string_view kGridClass = "TExtDBGrid";
constexpr std::string_view kTreeClass = "TDBCheckVirtualDBTreeEx";
static_assert(kGridClass.starts_with('T') && kTreeClass.starts_with('T'));

constexpr std::string_view kColumnsHeader = "              Columns = <";
constexpr std::string_view kTreeColumnsHeader = "              Header.Columns = <";
constexpr std::string_view kItemLine = "              item";
constexpr std::string_view kItemEndLine = "              end";
constexpr std::string_view kLookupDisplayStart = "  LookupDisplay = '";
// The name, after its last dot, of the collections that go whole.
constexpr std::string_view kItemsProperty = "Items";

// The rules' searches are all for a fixed word, with case. Most lines are
// short and lack the word's first byte: a memchr for it settles them.
template <std::size_t N>
bool containsAny(std::string_view line, const std::array<std::string_view, N>& texts) {
    for (std::string_view t : texts) {
        if (line.find(t) != std::string_view::npos) return true;
    }
    return false;
}

// 1-based, 0 when absent, as pos.
int position(std::string_view needle, std::string_view line) {
    const std::size_t at = needle.empty() ? std::string_view::npos : line.find(needle);
    return at == std::string_view::npos ? 0 : static_cast<int>(at) + 1;
}

bool FB_IsGridColumn(std::string_view as_Ligne) {
    if (as_Ligne.find("Column") == std::string_view::npos) return false;
    return containsAny(as_Ligne, kGridColumnClasses);
}

// The column of a block opened on this line, given what blockHeaderColumn
// says of it. A header written with "inherited" or "inline" has no "object" in
// it, and its closing line still stands under its first word.
int blockColumn(std::string_view line, int headerColumn) {
    return headerColumn != 0 ? headerColumn : position("object", line);
}
int blockColumn(std::string_view line) {
    return blockColumn(line, blockHeaderColumn(line));
}

// Everything from two characters after "= ", the way the report rules read a
// value (with no "= " at all, from the second character).
std::string valueText(std::string_view line) {
    return subString(line, position("= ", line) + 2, static_cast<long>(line.size()));
}

// A property line "name = value": the name's 1-based column (0 when the line
// is not one), its name and its value, as written.
struct PropertyLine {
    int column = 0;
    std::string_view name;
    std::string_view value;
};

PropertyLine propertyLine(std::string_view line) {
    const std::size_t start = line.find_first_not_of(' ');
    if (start == std::string_view::npos) return {};
    // Before start - 1 the line is blanks: no " = " begins there.
    const std::size_t equals = line.find(" = ", start == 0 ? 0 : start - 1);
    if (equals == std::string_view::npos || equals < start) return {};
    return {static_cast<int>(start) + 1, line.substr(start, equals - start),
            line.substr(equals + 3)};
}

// The text between the first and the second single quote, empty when there
// are not two.
std::string_view firstQuoted(std::string_view line) {
    const std::size_t open = line.find('\'');
    if (open == std::string_view::npos) return {};
    const std::size_t close = line.find('\'', open + 1);
    if (close == std::string_view::npos) return {};
    return line.substr(open + 1, close - open - 1);
}

class FormPass;

// A rule returns true when it has dealt with the line: the rules after it in
// its table do not see it.
struct FormRule {
    bool (FormPass::*apply)();
    // For the general rules: whether the rule also applies to the column
    // properties that come to it from an open column collection.
    bool onColumnProperties = true;
};

class FormPass {
public:
    FormPass(const RuleContext& context, Host& host, TStringList& lines)
        : context_(context), host_(host), rules_(*context.lineRules), ast_Lignes(lines), pipelines_(lines) {}

    void run() {
        while (li_Pos1 < ast_Lignes.count() - 1) {
            ++li_Pos1;
            host_.processMessages();
            ls_Ligne = ast_Lignes.get(li_Pos1);
            headerColumn_ = blockHeaderColumn(ls_Ligne);
            applyRules(kLineRules);
        }
    }

private:
    using Rule = FormRule;

    bool removeUnwantedBlock();
    bool detectGridOrTree();
    bool applyRulesOfState();

    bool skipViewLevel();
    bool openColumnCollection();
    bool endOfGridOrTree();

    bool dropColumnEditorSetting();
    bool FB_DeleteOtherItem();
    bool furtherColumnHeader();
    bool closingLine();
    bool columnProperty();

    bool lookupListColumns();
    bool itemsCollection();
    bool previewSetting();
    bool reportMillimetres();
    bool reportPipeline();
    bool rename();

    // Each line, in this order. Unwanted components go first, in every state:
    // the level object of a grid is one of them.
    static constexpr std::array<Rule, 3> kLineRules = {{
        {&FormPass::removeUnwantedBlock},
        {&FormPass::detectGridOrTree},
        {&FormPass::applyRulesOfState},  // kColumnRules, kGridRules or kGeneralRules
    }};
    // Inside a grid or a tree whose column collection is not open yet. Lines
    // that are not replaced here (the grid header, its own properties) stay as
    // they are: the renaming is for components Lazarus knows, and these are
    // rewritten by the grid rules or not at all.
    static constexpr std::array<Rule, 3> kGridRules = {{
        {&FormPass::skipViewLevel},
        {&FormPass::openColumnCollection},
        {&FormPass::endOfGridOrTree},
    }};
    // Inside the column collection: column objects become its items.
    static constexpr std::array<Rule, 5> kColumnRules = {{
        {&FormPass::dropColumnEditorSetting},
        {&FormPass::FB_DeleteOtherItem},
        {&FormPass::furtherColumnHeader},
        {&FormPass::closingLine},
        {&FormPass::columnProperty},
    }};
    // Lines outside grids and trees, and the column properties a Lazarus
    // column keeps.
    static constexpr std::array<Rule, 6> kGeneralRules = {{
        {&FormPass::lookupListColumns, false},
        {&FormPass::itemsCollection, false},
        {&FormPass::previewSetting},
        {&FormPass::reportMillimetres},
        {&FormPass::reportPipeline},
        {&FormPass::rename},
    }};

    // Runs the rules of a table on the current line until one has dealt with
    // it; onColumnProperty: the line is a column property.
    template <std::size_t N>
    void applyRules(const std::array<Rule, N>& rules, bool onColumnProperty = false) {
        for (const Rule& rule : rules) {
            if (onColumnProperty && !rule.onColumnProperties) continue;
            if ((this->*rule.apply)()) return;
        }
    }

    // Every edit of the list goes through these, so that the pipeline index
    // knows of it.
    void putLine(int index, std::string line) {
        ast_Lignes.put(index, std::move(line));
        pipelines_.replaced(index);
    }
    void insertLine(int index, std::string line) {
        ast_Lignes.insert(index, std::move(line));
        pipelines_.inserted(index);
    }
    void eraseLines(int index, int n) {
        ast_Lignes.eraseRange(index, n);
        pipelines_.erased(index);
    }

    void deleteCurrentAndStepBack() {
        eraseLines(li_Pos1, 1);
        --li_Pos1;
    }

    void nextColumn();
    void dropBandedViewHead();

    const RuleContext& context_;
    Host& host_;
    const LineRules& rules_;
    TStringList& ast_Lignes;
    PipelineIndex pipelines_;

    int li_Pos1 = -1;
    std::string ls_Ligne;
    int headerColumn_ = 0;  // what blockHeaderColumn says of the current line
    // The column at which the closing line the rules wait for stands: the
    // grid's or the tree's, then the view level's, then the column objects'.
    int levelColumn_ = -1;
    int itemColumn_ = -1;  // the column of the column objects, the collection's items
    bool inGrid_ = false;
    // Inside a tree; read while no column collection is open.
    bool inTree_ = false;
    // The column collection was opened at the view level's closing line, the
    // columns following the view as its siblings; read while it is open.
    bool openedAtViewEnd_ = false;
    bool underView_ = false;  // the columns sit under a view level
    bool inColumns_ = false;  // inside the column collection
    // The tree flag of the state the pass is in: the detection of a grid or a
    // tree reads and sets it in every state.
    bool& treeFlag() { return inColumns_ ? openedAtViewEnd_ : inTree_; }
};

// --- Each line ---

bool FormPass::removeUnwantedBlock() {
    // Only a header opens a block: a class name inside a string value or a
    // hint is ordinary text and goes on through the rules.
    if (headerColumn_ == 0 || !rules_.posUnwanted("", ls_Ligne, false)) return false;
    const int before = ast_Lignes.count();
    deleteBlock(ast_Lignes, li_Pos1, headerColumn_);
    if (ast_Lignes.count() != before) pipelines_.erased(li_Pos1);
    --li_Pos1;
    return true;
}

bool FormPass::detectGridOrTree() {
    bool& tree = treeFlag();
    if (inGrid_ || tree) return false;
    // Both class names hold a "T".
    if (ls_Ligne.find('T') == std::string::npos) {
        inGrid_ = false;
        tree = false;
    } else {
        inGrid_ = ls_Ligne.find(kGridClass) != std::string::npos;
        tree = !inGrid_ && ls_Ligne.find(kTreeClass) != std::string::npos;
    }
    // The block's column is read only inside a grid, a tree or a column
    // collection, and only this rule enters them from outside all three:
    // outside them it would not be read before the next line sets it again.
    if (inGrid_ || tree || inColumns_) levelColumn_ = blockColumn(ls_Ligne, headerColumn_);
    underView_ = false;
    return false;
}

bool FormPass::applyRulesOfState() {
    if (inColumns_) {
        applyRules(kColumnRules);
    } else if (inGrid_ || inTree_) {
        applyRules(kGridRules);
    } else {
        applyRules(kGeneralRules);
    }
    return true;
}

// --- Inside a grid or a tree ---

// A Lazarus grid has no view level: its header goes, its plain properties
// stay where they are, ahead of the column collection.
bool FormPass::skipViewLevel() {
    if (ls_Ligne.find('T') == std::string::npos) return false;  // every view class holds one
    int found = 0;
    for (std::string_view view : kViewClasses) {
        found = position(view, ls_Ligne);
        if (found > 0) break;
    }
    if (found == 0) return false;
    underView_ = true;
    levelColumn_ = blockColumn(ls_Ligne);
    deleteCurrentAndStepBack();
    while (!FB_IsGridColumn(ls_Ligne)) {
        ++li_Pos1;
        ls_Ligne = ast_Lignes.get(li_Pos1);
        if (FB_DeleteOtherItem()) continue;
        if (contains(ls_Ligne, "end")) {
            deleteCurrentAndStepBack();
            break;
        }
    }
    ls_Ligne = ast_Lignes.get(li_Pos1);
    return false;
}

bool FormPass::openColumnCollection() {
    const std::string_view header = inTree_ ? kTreeColumnsHeader : kColumnsHeader;
    if (underView_ && position("end", ls_Ligne) == levelColumn_) {
        // The view closed before any column: the columns follow it as its
        // siblings, one level further left.
        itemColumn_ = levelColumn_ - 2;
        putLine(li_Pos1, std::string(header));
        openedAtViewEnd_ = true;
        inColumns_ = true;
        ++li_Pos1;
        insertLine(li_Pos1, std::string(kItemLine));
    } else if (FB_IsGridColumn(ls_Ligne)) {
        itemColumn_ = blockColumn(ls_Ligne);
        putLine(li_Pos1, std::string(header));
        openedAtViewEnd_ = false;
        inColumns_ = true;
        ++li_Pos1;
        insertLine(li_Pos1, std::string(kItemLine));
        levelColumn_ = itemColumn_;
    }
    return false;
}

bool FormPass::endOfGridOrTree() {
    const int end = position("end", ls_Ligne);
    // A view level without columns has had its closing line taken with it;
    // the grid's own closing line, left of the view's column, then ends the
    // grid. Without this the rest of the form would pass through here
    // untouched, and a second conversion would convert it.
    const bool closedWithoutColumns = underView_ && !inColumns_ && end > 0 && end < levelColumn_;
    if ((!underView_ && end == levelColumn_) || closedWithoutColumns) {
        inTree_ = false;
        inGrid_ = false;
    }
    return true;
}

// --- Inside the column collection ---

bool FormPass::dropColumnEditorSetting() {
    if (!containsAny(ls_Ligne, kColumnEditorSettings)) return false;
    deleteCurrentAndStepBack();
    return true;
}

// Takes the line at li_Pos1 into ls_Ligne and deletes it, until the line taken
// holds ">": a "<>" value is one line, a collection runs through its first
// line holding ">". The closing line is found before anything is deleted, so
// a collection that never closes leaves the list whole.
bool FormPass::FB_DeleteOtherItem() {
    if (!contains(ls_Ligne, "<")) return false;
    int last = li_Pos1;
    while (!contains(ast_Lignes.get(last), ">")) ++last;
    ls_Ligne = ast_Lignes.get(last);
    eraseLines(li_Pos1, last - li_Pos1 + 1);
    --li_Pos1;
    return true;
}

bool FormPass::furtherColumnHeader() {
    if (!FB_IsGridColumn(ls_Ligne)) return false;
    nextColumn();
    return true;
}

// A further column header becomes an item separator.
void FormPass::nextColumn() {
    const std::string& previous = ast_Lignes.get(li_Pos1 - 1);
    if (contains(previous, "item")) {
        deleteCurrentAndStepBack();
    } else if (!underView_ && position("end", previous) == itemColumn_) {
        // Without a view level the previous column's own closing line was
        // kept as its item's end; a second "end" would leave the form
        // unreadable.
        putLine(li_Pos1, std::string(kItemLine));
    } else {
        putLine(li_Pos1, std::string(kItemLine));
        insertLine(li_Pos1, std::string(kItemEndLine));
        ++li_Pos1;
    }
}

// A line holding "end": false when it is none of the closing lines the
// collection cares about (the column properties rule then sees it).
bool FormPass::closingLine() {
    const int end = position("end", ls_Ligne);
    if (end == 0) return false;
    if (underView_ && end == levelColumn_) {
        // A column's closing line under a view level goes; the last one makes
        // the view's closing line the collection's "end>".
        std::string next = ast_Lignes.get(li_Pos1 + 1);
        if (contains(next, "end")) {
            if (openedAtViewEnd_) return true;
            replaceFirst(next, "end", "end>");
            putLine(li_Pos1 + 1, std::move(next));
        }
        deleteCurrentAndStepBack();
        return true;
    }
    if (end < levelColumn_) {
        // A closing line left of the columns ends the grid's collection.
        if (openedAtViewEnd_) {
            std::string previous = ast_Lignes.get(li_Pos1 - 1);
            if (contains(previous, "end")) {
                replaceFirst(previous, "end", "end>");
                putLine(li_Pos1 - 1, std::move(previous));
            }
        }
        inColumns_ = false;
        inTree_ = false;
        inGrid_ = false;
        return true;
    }
    if (end == itemColumn_) {
        if (contains(ast_Lignes.get(li_Pos1 + 2), "TExtDBGridDBBandedTableView")) {
            dropBandedViewHead();
        }
        if (!FB_IsGridColumn(ast_Lignes.get(li_Pos1 + 1))) {
            std::string closing = ls_Ligne;
            replaceFirst(closing, "end", "end>");
            putLine(li_Pos1, std::move(closing));
            return true;
        }
    }
    return false;
}

// A banded view after the grid's last column: everything from the line below
// the column's closing line up to the view's first column (or to a closing
// line no further right than the columns) goes, so that the banded columns
// continue the same collection. At least one line goes.
void FormPass::dropBandedViewHead() {
    const int first = li_Pos1 + 1;
    int stop = first + 1;
    for (;; ++stop) {
        const std::string& line = ast_Lignes.get(stop);
        if (FB_IsGridColumn(line)) break;
        if (contains(line, " end") && position("end", line) <= itemColumn_) break;
    }
    eraseLines(first, stop - first);
}

// Column properties: only the field, the caption and the width mean
// something to a Lazarus column, and go on through the general rules; other
// lines stay as they are.
bool FormPass::columnProperty() {
    if (contains(ls_Ligne, "FieldName")) {
        replaceFirst(ls_Ligne, "DataBinding.", "");
    } else if (contains(ls_Ligne, "Caption")) {
        replaceFirst(ls_Ligne, "Caption", "Title.Caption");
    } else if (!contains(ls_Ligne, "Width")) {
        return true;
    }
    applyRules(kGeneralRules, true);
    return true;
}

// --- The general rules ---

// A lookup editor's list columns become one "LookupDisplay" line naming their
// fields, in place of the whole collection.
bool FormPass::lookupListColumns() {
    const std::string& line = ast_Lignes.get(li_Pos1);
    if (line.find('.') == std::string::npos) return false;  // held by the property's name
    const int at = position("Properties.ListColumns", line);
    if (at == 0) return false;
    if (propertyLine(line).value == "<>") {
        // No columns, no closing line: the property line alone goes.
        deleteCurrentAndStepBack();
        return true;
    }
    const int closingColumn = at + 2;
    std::string display(kLookupDisplayStart);
    int closing = li_Pos1;
    for (;; ++closing) {
        const std::string& element = ast_Lignes.get(closing);
        if (position("end>", element) == closingColumn) break;
        if (contains(element, "FieldName")) {
            display += firstQuoted(element);
            display += ',';
        }
    }
    eraseLines(li_Pos1, closing - li_Pos1);
    if (display.back() == ',') {
        display.back() = '\'';
    } else {
        display += '\'';  // no field named: an empty string, still a string
    }
    putLine(li_Pos1, std::move(display));
    return true;
}

// An "Items" collection (a bar's or a menu's items) has nothing to map to;
// it goes whole, through its own closing line and never further. Only a
// property named Items after its last dot is one: ItemsEx, SummaryItems and
// the like hold data of their own and stay with their items.
bool FormPass::itemsCollection() {
    // The name is part of the line.
    if (ls_Ligne.find(kItemsProperty) == std::string::npos) return false;
    const PropertyLine property = propertyLine(ls_Ligne);
    if (property.column == 0) return false;
    const std::size_t dot = property.name.rfind('.');
    if (property.name.substr(dot == std::string_view::npos ? 0 : dot + 1) != kItemsProperty) return false;
    if (property.value == "<>") {
        deleteCurrentAndStepBack();
        return true;
    }
    if (property.value != "<") return false;
    const int closingColumn = property.column + 2;
    for (int closing = li_Pos1 + 1; closing < ast_Lignes.count(); ++closing) {
        if (position("end>", ast_Lignes.get(closing)) == closingColumn) {
            eraseLines(li_Pos1, closing - li_Pos1 + 1);
            --li_Pos1;
            return true;
        }
    }
    return false;  // never closed: left as it is
}

bool FormPass::previewSetting() {
    if (ls_Ligne.find(kPreviewHead) == std::string::npos || !containsAny(ls_Ligne, kPreviewSettings)) return false;
    deleteCurrentAndStepBack();
    return true;
}

// Report positions are written in thousandths of a millimetre; cutting three
// digits (keeping at least one) gives the Lazarus value. The line goes on
// through the rules after this one.
bool FormPass::reportMillimetres() {
    if (ls_Ligne.find("mm") == std::string::npos) return false;
    if (!containsAny(ls_Ligne, kReportMillimetres)) return false;
    replaceFirst(ls_Ligne, "mm", "", Case::Ignore);
    const std::string value = valueText(ls_Ligne);
    // A minus sign is not a digit: "-500" keeps its sign and one digit.
    const std::size_t digits = value.size() - (value.starts_with('-') ? 1 : 0);
    std::size_t cut = 0;
    if (digits > 3) {
        cut = 3;
    } else if (digits > 2) {
        cut = 2;
    } else if (digits > 1) {
        cut = 1;
    }
    ls_Ligne.resize(ls_Ligne.size() - cut);
    return false;
}

// A report reads its data through a pipeline component, which is removed; the
// report gets the pipeline's data source instead. Only a pipeline still in
// the list (written after the report) can be found, and only its own
// "DataSource" property is taken: a pipeline without one leaves the line as
// it is. Other properties that name a pipeline (a template's
// "Template.DatabaseSettings.DataPipeline", "ParentDataPipeline") are not
// where the report reads its data, and stay too.
bool FormPass::reportPipeline() {
    if (ls_Ligne.find("DataPipeline") == std::string::npos) return false;
    if (propertyLine(ls_Ligne).name != "DataPipeline") return true;
    // The last header of that name, in the list as it stands now.
    const int header = pipelines_.lastHeader(valueText(ls_Ligne));
    if (header < 0) return true;
    const int source = pipelines_.ownDataSource(header);
    if (source >= 0) putLine(li_Pos1, ast_Lignes.get(source));
    return true;
}

bool FormPass::rename() {
    context_.renameLine(ls_Ligne);
    // Storing an unchanged line would only make the pipeline index forget
    // what it knows from here on.
    if (ls_Ligne != ast_Lignes.get(li_Pos1)) putLine(li_Pos1, ls_Ligne);
    return true;
}

}  // namespace

void rewriteForm(const RuleContext& context, Host& host, TStringList& lines) { FormPass(context, host, lines).run(); }

}  // namespace porter::converter
