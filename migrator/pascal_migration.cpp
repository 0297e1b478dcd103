// The Pascal rows: two ordered tables of text rows, each read by one automaton,
// and between them the table of the old form's properties, which works on the
// unit's names.

#include "migrator/pascal_migration.h"

#include <array>
#include <optional>
#include <vector>

#include "common/pascal_declarations.h"
#include "common/chars.h"
#include "common/pascal_lexer.h"
#include "common/substitution_automaton.h"
#include "common/text_ops.h"
#include "migrator/migration_engine.h"
#include "migrator/row_makers.h"

namespace porter::migrator {
namespace {

// Applied in order before the lines are split. The units and prefixes of the
// older libraries, taken as whole names or at a name's start only. The trailing
// comma of the unit rows is part of the pattern: a unit last in its uses clause
// is left alone.
constexpr std::array<Substitution, 14> kRowsBeforeSources{{
    nameStart("dxCheckBox,", "JvXPChecks,"),
    nameStart("dxCore2,", ""),
    nameStart("dxCore,", ""),
    // The unit name U_ExtDBGrid as an older replacement list left it, with
    // "TDBGrid" turned into "TExtDBGrid".
    wholeName("u_exTExtDBGrid", "U_ExtDBGrid"),
    nameStart("ExRxDBGrid,", "u_extdbgrid,"),
    wholeName("U_FormFrameWork", "U_FormDico"),
    wholeName("DBAdvNavigator", "U_ExtDBNavigator"),
    nameStart("SvgFormInfoIni,", "U_OnFormInfoIni,"),
    nameStart("CST_QV_", "CST_"),
    wholeName("U_QVAdvGroupView", "U_GroupView"),
    wholeName("QVPageControl", "U_ExtPageControl"),
    nameStart("qv_fonctions_", "fonctions_"),
    nameStart("qv_fonction_", "fonctions_"),
    wholeName("qv_constantes_messages", "unite_messages"),
}};

// Which names a form-property row takes. Every kind takes only a name of the
// code (not of a comment, a string or a directive) that the unit does not
// declare itself: the rows move the old form's inherited properties, and a
// field, method, parameter, variable, constant or type of the project that
// happens to be spelled like one is the project's own, and so is every use of
// it. Each property of the DataKey and DataTable families has a name of its own
// after the prefix (DataKeyValue, DataKeyUnit); a data source and a focused
// control are the old property's whole name, and "DataSource1" or
// "IsControlFocusedNow" are names of something else.
enum class PropertyName {
    Prefix,                  // a name starting with the old text
    Whole,                   // the old text itself
    WholeAfterBlank,         // the old text itself, right after a blank
    WholeUnqualified,        // the old text itself, unless an item ("Sources[2].") stands right before it
};

struct PropertyRow {
    std::string_view oldText;
    std::string_view newText;  // replaces the old text; the rest of the name follows it
    PropertyName kind;
};

// Suffix 2 is the second data source (item 1), suffix 3 the third (item 2), no
// suffix the first (item 0). Tried in order on each name; the first row that
// takes it rewrites it. What a row writes is an item's property name after a
// dot, which no later row takes, so one rewrite per name gives what the rows
// applied one after the other give.
constexpr std::array<PropertyRow, 21> kFormPropertyRows{{
    {"Data2NavEdit", "Sources[1].NavEdit", PropertyName::Prefix},
    {"ControlFocus3", "Sources[2].ControlFocus", PropertyName::Whole},
    {"Data2LookupField", "Sources[1].LookupField", PropertyName::Prefix},
    {"Data2Key", "Sources[1].Key", PropertyName::Prefix},
    {"Data2Table", "Sources[1].Table", PropertyName::Prefix},
    {"Data2Panel", "Sources[1].Panel", PropertyName::Prefix},
    {"Data2Navigator", "Sources[1].Navigator", PropertyName::Prefix},
    {"Data3NavEdit", "Sources[2].NavEdit", PropertyName::Prefix},
    {"Data3LookupField", "Sources[2].LookupField", PropertyName::Prefix},
    {"Data3Key", "Sources[2].Key", PropertyName::Prefix},
    {"Data3Table", "Sources[2].Table", PropertyName::Prefix},
    {"Data3Panel", "Sources[2].Panel", PropertyName::Prefix},
    {"Data3Navigator", "Sources[2].Navigator", PropertyName::Prefix},
    {"DataNavigator", "Sources[0].Navigator", PropertyName::Prefix},
    {"DataNavEdit", "Sources[0].NavEdit", PropertyName::Prefix},
    {"DataTable", "Sources[0].Table", PropertyName::Prefix},
    {"DataKey", "Sources[0].Key", PropertyName::Prefix},
    // Already an item's when the third source's row wrote it, or when a
    // migrated unit is migrated again.
    {"ControlFocus", "Sources[0].ControlFocus", PropertyName::WholeUnqualified},
    {"Datasource2", "Sources[1].Datasource", PropertyName::Whole},
    {"Datasource3", "Sources[2].Datasource", PropertyName::Whole},
    // "(Datasource)" and a "Datasource" at the start of a line stay.
    {"Datasource", "Sources[0].Datasource", PropertyName::WholeAfterBlank},
}};

static_assert([] {
    for (const PropertyRow& row : kFormPropertyRows) {
        const char c = row.oldText.front();
        if (c != 'D' && c != 'd' && c != 'C' && c != 'c') return false;
    }
    return true;
}(), "mayHoldFormProperty looks for names starting with a D or a C");

constexpr std::string_view kSources = "Sources[";

// Whether "Sources[<digits>]." ends line at `end`.
bool afterAnItem(std::string_view line, std::size_t end) {
    if (end < 2 || line.substr(end - 2, 2) != "].") return false;
    std::size_t digits = end - 2;
    while (digits > 0 && isDigit(line[digits - 1])) --digits;
    return digits < end - 2 && digits >= kSources.size() &&
           line.substr(digits - kSources.size(), kSources.size()) == kSources;
}

constexpr std::array<Substitution, 3> kRowsAfterSources{{
    every("DataGridLookupField", "Data3LookupField"),
    every("DataGridOnScroll", "Data2OnScroll"),
    {"\t", "  ", ReplaceMode::Every},
}};

bool takes(const PropertyRow& row, std::string_view line, const pascal::Token& name) {
    const std::string_view text = name.text(line);
    if (text.size() < row.oldText.size() || !equalsIgnoreCase(text.substr(0, row.oldText.size()), row.oldText)) {
        return false;
    }
    if (row.kind != PropertyName::Prefix && text.size() != row.oldText.size()) return false;
    switch (row.kind) {
        case PropertyName::Prefix:
        case PropertyName::Whole:
            return true;
        case PropertyName::WholeAfterBlank:
            return name.begin > 0 && line[name.begin - 1] == ' ';
        case PropertyName::WholeUnqualified:
            return !afterAnItem(line, name.begin);
    }
    return false;
}

// The bodies of the with statements the walk is in. A name in such a body may
// be a member of the with's object (with DBGrid1 do DataSource.DataSet...):
// whose name it is cannot be told from the unit, and it is left as it is. The
// object itself, between "with" and "do", is outside the body.
class WithBodies {
public:
    bool inside() const { return !bodies_.empty(); }

    // Called for every code token, in order.
    void follow(std::string_view line, const pascal::Token& token) {
        if (token.kind == pascal::TokenKind::Keyword) {
            if (pascal::isWord(token, line, "with")) {
                ++headers_;
            } else if (pascal::isWord(token, line, "do") && headers_ > 0) {
                --headers_;
                opening_ = true;
                return;
            } else if (pascal::isWord(token, line, "begin") || pascal::isWord(token, line, "try") ||
                       pascal::isWord(token, line, "case") || pascal::isWord(token, line, "asm") ||
                       pascal::isWord(token, line, "record")) {
                if (opening_) bodies_.push_back({depth_, true});
                opening_ = false;
                ++depth_;
                return;
            } else if (pascal::isWord(token, line, "end")) {
                if (depth_ > 0) --depth_;
                // A block body ends with its own end, a statement body with the
                // end of the block around it.
                while (!bodies_.empty() && (bodies_.back().depth > depth_ ||
                                            (bodies_.back().depth == depth_ && bodies_.back().block))) {
                    bodies_.pop_back();
                }
            }
        } else if (token.kind == pascal::TokenKind::Symbol && token.text(line) == ";") {
            headers_ = 0;
            while (!bodies_.empty() && bodies_.back().depth == depth_ && !bodies_.back().block) bodies_.pop_back();
        }
        if (opening_) bodies_.push_back({depth_, false});
        opening_ = false;
    }

private:
    struct Body {
        int depth;   // of the blocks around the with statement
        bool block;  // "do begin ... end"
    };
    std::vector<Body> bodies_;
    int depth_ = 0;    // begin, try, case, asm and record blocks open
    int headers_ = 0;  // "with" read, its "do" not yet
    bool opening_ = false;  // "do" of a with read: the next token opens its body
};

const PropertyRow* rowTaking(std::string_view line, const pascal::Token& name) {
    for (const PropertyRow& row : kFormPropertyRows) {
        if (takes(row, line, name)) return &row;
    }
    return nullptr;
}

constexpr bool isNameByte(char c) { return isIdentifierChar(c) || static_cast<unsigned char>(c) >= 0x80; }

// Whether some row's old text stands in text where the row could take it, read
// as bytes: at a name's start, and as the whole name where the row asks it.
// Every old text starts with a D or a C.
bool mayHoldFormProperty(std::string_view text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = lowerAscii(text[i]);
        if ((c != 'd' && c != 'c') || (i > 0 && isNameByte(text[i - 1]))) continue;
        for (const PropertyRow& row : kFormPropertyRows) {
            const std::size_t end = i + row.oldText.size();
            if (end > text.size() || !equalsIgnoreCase(text.substr(i, row.oldText.size()), row.oldText)) continue;
            if (row.kind == PropertyName::Prefix || end == text.size() || !isNameByte(text[end])) return true;
        }
    }
    return false;
}

}  // namespace

void moveFormPropertiesIntoSources(std::string& text, const ProjectExports& project) {
    // Most units hold no name a row would take (their TDataSource,
    // DBGrid1.DataSource and DataSource1 are none): they are not lexed.
    if (!mayHoldFormProperty(text)) return;
    std::optional<pascal::Declarations> declarations;  // read at the first name a row takes
    std::string out;
    std::size_t copied = 0;  // text before this is in out
    pascal::LexState state = pascal::LexState::Code;
    std::vector<pascal::Token> tokens;
    WithBodies withBodies;
    for (std::size_t start = 0; start < text.size();) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        const std::string_view line = std::string_view(text).substr(start, end - start);
        pascal::lexLine(line, state, tokens);
        for (const pascal::Token& token : tokens) {
            if (pascal::isCommentLike(token.kind)) continue;
            withBodies.follow(line, token);
            if (token.kind != pascal::TokenKind::Identifier || withBodies.inside()) continue;
            const PropertyRow* row = rowTaking(line, token);
            if (row == nullptr) continue;
            if (!declarations) declarations.emplace(text);
            if (declarations->declares(token.text(line)) || (project && project(token.text(line)))) continue;
            const std::size_t at = start + token.begin;
            out.append(text, copied, at - copied);
            out += row->newText;
            copied = at + row->oldText.size();
        }
        start = end + 1;
    }
    if (copied == 0) return;
    out.append(text, copied, std::string::npos);
    text.swap(out);
}

void applyPascalRows(std::string& text, const ProjectExports& project) {
    static const SubstitutionAutomaton before(kRowsBeforeSources);
    static const SubstitutionAutomaton after(kRowsAfterSources);
    before.apply(text);
    moveFormPropertiesIntoSources(text, project);
    after.apply(text);
}

void rewritePascalRows(MigratingFile& file) {
    MigrationEngine& engine = file.engine;
    applyPascalRows(file.text, [&engine](std::string_view name) { return engine.projectDeclarations().exports(name); });
}

std::span<const Substitution> pascalRowsBeforeSources() { return kRowsBeforeSources; }

std::span<const Substitution> pascalRowsAfterSources() { return kRowsAfterSources; }

}  // namespace porter::migrator
