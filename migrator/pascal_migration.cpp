// The Pascal rows: three ordered tables read as one list by one automaton, the
// middle row ("ControlFocus") with a matching rule of its own.

#include "migrator/pascal_migration.h"

#include <array>
#include <vector>

#include "common/text_ops.h"
#include "migrator/row_makers.h"

namespace porter::migrator {
namespace {

// Applied in order before the lines are split. The trailing comma of the unit
// rows is part of the pattern: a unit last in its uses clause is left alone.
constexpr std::array<Substitution, 31> kPascalRowsBeforeControlFocus{{
    every("dxCheckBox,", "JvXPChecks,"),
    every("dxCore2,", ""),
    every("dxCore,", ""),
    // The replacement list has already turned the "TDBGrid" letters of this unit
    // name into "TExtDBGrid".
    every("u_exTExtDBGrid", "U_ExtDBGrid"),
    every("ExRxDBGrid,", "u_extdbgrid,"),
    every("U_FormFrameWork", "U_FormDico"),
    every("DBAdvNavigator", "U_ExtDBNavigator"),
    every("SvgFormInfoIni,", "U_OnFormInfoIni,"),
    every("CST_QV_", "CST_"),
    every("U_QVAdvGroupView", "U_GroupView"),
    every("QVPageControl", "U_ExtPageControl"),
    every("qv_fonctions_", "fonctions_"),
    every("qv_fonction_", "fonctions_"),
    every("qv_constantes_messages", "unite_messages"),
    // Suffix 2 is the second data source (item 1), suffix 3 the third (item 2),
    // no suffix the first (item 0).
    every("Data2NavEdit", "Sources[1].NavEdit"),
    every("ControlFocus3", "Sources[2].ControlFocus"),
    every("Data2LookupField", "Sources[1].LookupField"),
    every("Data2Key", "Sources[1].Key"),
    every("Data2Table", "Sources[1].Table"),
    every("Data2Panel", "Sources[1].Panel"),
    every("Data2Navigator", "Sources[1].Navigator"),
    every("Data3NavEdit", "Sources[2].NavEdit"),
    every("Data3LookupField", "Sources[2].LookupField"),
    every("Data3Key", "Sources[2].Key"),
    every("Data3Table", "Sources[2].Table"),
    every("Data3Panel", "Sources[2].Panel"),
    every("Data3Navigator", "Sources[2].Navigator"),
    every("DataNavigator", "Sources[0].Navigator"),
    every("DataNavEdit", "Sources[0].NavEdit"),
    every("DataTable", "Sources[0].Table"),
    every("DataKey", "Sources[0].Key"),
}};

// The "ControlFocus" row sits between the two halves of the table; it has its
// own matching rule (qualifyControlFocus).
constexpr std::string_view kControlFocus = "ControlFocus";
constexpr std::string_view kQualifiedByThirdSource = "Sources[2].";

constexpr std::array<Substitution, 6> kPascalRowsAfterControlFocus{{
    every("Datasource2", "Sources[1].Datasource"),
    every("Datasource3", "Sources[2].Datasource"),
    // The leading blank keeps the names written by the two rows above, which
    // follow a dot, from being qualified twice.
    every(" Datasource", " Sources[0].Datasource"),
    every("DataGridLookupField", "Data3LookupField"),
    every("DataGridOnScroll", "Data2OnScroll"),
    {"\t", "  ", ReplaceMode::Every},
}};

// Qualifies every "ControlFocus" (any case) with the first data source, except
// the ones the third source's row has just qualified. Tells where each
// qualified name now starts.
void qualifyControlFocus(std::string& text, std::vector<std::size_t>& placedAt) {
    constexpr std::string_view kNew = "Sources[0].ControlFocus";
    std::string out;
    std::size_t done = 0;
    std::size_t i = find(text, kControlFocus, 0, Case::Ignore);
    if (i == std::string::npos) return;
    out.reserve(text.size() + text.size() / 8);
    while (i != std::string::npos) {
        const bool qualified = i >= kQualifiedByThirdSource.size() &&
                               std::string_view(text).substr(i - kQualifiedByThirdSource.size(),
                                                             kQualifiedByThirdSource.size()) ==
                                   kQualifiedByThirdSource;
        out.append(text, done, i - done);
        if (qualified) {
            out.append(text, i, kControlFocus.size());
        } else {
            placedAt.push_back(out.size());
            out.append(kNew);
        }
        done = i + kControlFocus.size();
        i = find(text, kControlFocus, done, Case::Ignore);
    }
    out.append(text, done, std::string::npos);
    text.swap(out);
}

template <std::size_t B, std::size_t A>
constexpr std::array<Substitution, B + 1 + A> withMiddleRow(const std::array<Substitution, B>& before,
                                                            Substitution middle,
                                                            const std::array<Substitution, A>& after) {
    std::array<Substitution, B + 1 + A> all{};
    for (std::size_t i = 0; i < B; ++i) all[i] = before[i];
    all[B] = middle;
    for (std::size_t i = 0; i < A; ++i) all[B + 1 + i] = after[i];
    return all;
}

// The three steps as one ordered list, read by one automaton; the ControlFocus
// row keeps its own rule. Each step works line by line (no old text, new text
// or "Sources[2]." holds a line end), as the list requires.
constexpr auto kPascalRows = withMiddleRow(kPascalRowsBeforeControlFocus,
                                           every(kControlFocus, "Sources[0].ControlFocus"),
                                           kPascalRowsAfterControlFocus);
constexpr std::array<SubstitutionAutomaton::OwnRule, 1> kPascalOwnRules{{
    {kPascalRowsBeforeControlFocus.size(), qualifyControlFocus},
}};

}  // namespace

void applyPascalRows(std::string& text) {
    static const SubstitutionAutomaton automaton(kPascalRows, kPascalOwnRules);
    automaton.apply(text);
}

std::span<const Substitution> pascalRows() { return kPascalRows; }

std::span<const SubstitutionAutomaton::OwnRule> pascalOwnRules() { return kPascalOwnRules; }

}  // namespace porter::migrator
