// Renaming within one line, shared by units and form files so that a
// component gets the same new class in both.

#include <array>
#include <string>
#include <string_view>

#include <span>

#include "common/line_skips.h"
#include "common/substitution.h"
#include "common/text_ops.h"
#include "converter/converter_engine.h"

namespace porter::converter {
namespace {

// The purpose of a flat button, guessed from words of its line (normally its
// name), and the kind that ends its new class name. The first matching row
// decides, because the old class is gone once a row has replaced it.
struct ButtonKindRow {
    std::array<std::string_view, 4> fragments;  // lower case; empty entries unused
    std::string_view kind;
};

constexpr std::array<ButtonKindRow, 17> kButtonKinds = {{
    {{"ferme", "close"}, "Close"},
    {{"btndel", "supp", "delete"}, "MDelete"},
    {{"btnadd", "ajout"}, "MAdd"},
    {{"categ"}, "MFolder"},
    {{"quit"}, "Quit"},
    {{"prec", "prior"}, "Prior"},
    {{"suiv", "next"}, "Next"},
    {{"import"}, "Import"},
    {{"export"}, "Export"},
    {{"copie"}, "Copy"},
    {{"aperc", "previo"}, "Preview"},
    {{"enreg", "select", "appliq", "ok"}, "OK"},
    {{"init"}, "Init"},
    {{"config"}, "Config"},
    {{"inser"}, "Insert"},
    {{"annul", "cancel"}, "Cancel"},
    {{"imprim", "print"}, "Print"},
}};

// Old flat-button classes and the prefix of their replacement class.
struct ButtonClassRow {
    std::string_view oldClass;
    std::string_view newPrefix;
};

constexpr std::array<ButtonClassRow, 4> kButtonClasses = {{
    {"TJvXPButton", "TFW"},
    {"TFlatSpeedButton", "TFS"},
    {"TFlatButton", "TFB"},
    {"TBlueFlatSpeedButton", "TBFS"},
}};

// Nested property paths of the editors and grid columns, flattened into the
// plain property of the Lazarus control.
constexpr std::array<Substitution, 12> kPropertyPaths = {{
    {"DataBinding.FieldName", "FieldName", ReplaceMode::First},
    {"DataBinding.DataSource", "DataSource", ReplaceMode::First},
    {"Style.Color", "Color", ReplaceMode::First},
    {"Properties.FieldName", "FieldName", ReplaceMode::First},
    {"Properties.KeyFieldNames", "LookupField", ReplaceMode::First},
    {"Properties.DropDownRows", "DropDownCount", ReplaceMode::First},
    {"Properties.ListSource", "LookupSource", ReplaceMode::First},
    {"Properties.Grid.DataController.Values", "KeyValue", ReplaceMode::First},
    {"Properties.ReadOnly", "ReadOnly", ReplaceMode::First},
    {"Properties.OnChange", "OnChange", ReplaceMode::First},
    {"Properties.OnFocus", "OnFocus", ReplaceMode::First},
    {"Properties.OnClick", "OnClick", ReplaceMode::First},
}};
// The rows from here on all rename a "Properties." path.
constexpr std::size_t kPropertiesPathsStart = 3;

// Report components' properties, renamed only in builds with the report switch.
constexpr std::array<Substitution, 3> kReportProperties = {{
    {"UserName", "FriendlyName", ReplaceMode::EveryIgnoreCase},
    {"Border.Color", "Borders.Color", ReplaceMode::EveryIgnoreCase},
    {"Border.Style", "Borders.Style", ReplaceMode::EveryIgnoreCase},
}};

// The earlier rules only follow the renaming of the form-state properties.
constexpr std::array<Substitution, 2> kFormStateProperties = {{
    {"SauvePosForm", "SavePosForm", ReplaceMode::First},
    {"SauvePosObjet", "SavePosObjects", ReplaceMode::First},
}};

constexpr bool everyButtonClassHolds(std::string_view lowerWord) {
    for (const ButtonClassRow& row : kButtonClasses) {
        if (!holdsIgnoringCase(row.oldClass, lowerWord)) return false;
    }
    return true;
}
static_assert(everyButtonClassHolds("button"));

constexpr bool everyPathHolds(std::size_t from, std::string_view word) {
    for (std::size_t r = from; r < kPropertyPaths.size(); ++r) {
        if (kPropertyPaths[r].oldText.find(word) == std::string_view::npos) return false;
    }
    return true;
}
static_assert(everyPathHolds(0, "."));
static_assert(everyPathHolds(kPropertiesPathsStart, "Properties."));
static_assert(kFormStateProperties[0].oldText.starts_with("SauvePos") &&
              kFormStateProperties[1].oldText.starts_with("SauvePos"));

bool rowMatches(const ButtonKindRow& row, std::string_view lower) {
    for (std::string_view f : row.fragments) {
        if (!f.empty() && lower.find(f) != std::string_view::npos) return true;
    }
    return false;
}

void replaceButtonKinds(std::string& line) {
    std::string lower = lowerAscii(line);
    for (const ButtonKindRow& row : kButtonKinds) {
        if (!rowMatches(row, lower)) continue;
        const std::string before = line;
        P_ReplaceButton(line, row.kind);
        if (line != before) lower = lowerAscii(line);
    }
}

}  // namespace

void P_ReplaceButton(std::string& as_Ligne, std::string_view as_ReplaceEnd) {
    for (const ButtonClassRow& row : kButtonClasses) {
        std::string newClass(row.newPrefix);
        newClass += as_ReplaceEnd;
        replaceFirst(as_Ligne, row.oldClass, newClass, Case::Ignore);
    }
}

namespace {

// A row that finds nothing leaves the line as it was, so a line lacking what
// every row of a group holds goes through the whole group unchanged.
void flattenPropertyPaths(std::string& line) {
    const bool skips = lineSkipsEnabled();
    if (skips && line.find('.') == std::string::npos) return;
    const std::span<const Substitution> rows(kPropertyPaths);
    applySubstitutions(line, rows.first(kPropertiesPathsStart));
    if (skips && line.find("Properties.") == std::string::npos) return;
    applySubstitutions(line, rows.subspan(kPropertiesPathsStart));
}

}  // namespace

void ConverterEngine::ConvertitLigneDFMPas(std::string& as_Ligne) const {
    const bool skips = lineSkipsEnabled();
    if (revision() == Revision::Earlier) {
        if (skips && as_Ligne.find("SauvePos") == std::string::npos) return;
        applySubstitutions(as_Ligne, kFormStateProperties);
        return;
    }
    if (!skips || contains(as_Ligne, "button", Case::Ignore)) replaceButtonKinds(as_Ligne);
    flattenPropertyPaths(as_Ligne);
    if (switches().report) applySubstitutions(as_Ligne, kReportProperties);
}

}  // namespace porter::converter
