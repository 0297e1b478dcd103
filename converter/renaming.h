#pragma once
// Component-declaration and property renaming within one line, shared by the
// rewriting of Pascal units and of text forms so that a component gets the
// same new class in both: the old flat-button classes become button classes
// whose kind is guessed from the line's words, nested property paths of the
// editors and grid columns become the plain Lazarus property. The earlier
// rules only rename the two form-state properties; they run it on every line
// of either kind of file (renameEveryLine).
//
// Rule rows, each table applied in its order: kButtonKinds (through
// P_ReplaceButton and kButtonClasses), kPropertyPaths, then kReportProperties
// when the report switch is on; the earlier rules: kFormStateProperties.
// The engine's ConvertitLigneDFMPas applies them through its LineRules.

#include <array>
#include <string>
#include <string_view>

#include "common/host.h"
#include "common/line_list.h"
#include "common/substitution.h"
#include "converter/converter_engine.h"

namespace porter::converter {

// The purpose of a flat button, guessed from words of its line (normally its
// name), and the kind that ends its new class name. The first matching row
// decides, because the old class is gone once a row has replaced it.
struct ButtonKindRow {
    std::array<std::string_view, 4> fragments;  // lower case; empty entries unused
    std::string_view kind;
};

inline constexpr std::array<ButtonKindRow, 17> kButtonKinds = {{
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

// Old flat-button classes and the prefix of their replacement class, found
// in any case.
struct ButtonClassRow {
    std::string_view oldClass;
    std::string_view newPrefix;
};

inline constexpr std::array<ButtonClassRow, 4> kButtonClasses = {{
    {"TJvXPButton", "TFW"},
    {"TFlatSpeedButton", "TFS"},
    {"TFlatButton", "TFB"},
    {"TBlueFlatSpeedButton", "TBFS"},
}};

// Nested property paths of the editors and grid columns, flattened into the
// plain property of the Lazarus control.
inline constexpr std::array<Substitution, 12> kPropertyPaths = {{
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

// Report components' properties, renamed only in builds with the report switch.
inline constexpr std::array<Substitution, 3> kReportProperties = {{
    {"UserName", "FriendlyName", ReplaceMode::EveryIgnoreCase},
    {"Border.Color", "Borders.Color", ReplaceMode::EveryIgnoreCase},
    {"Border.Style", "Borders.Style", ReplaceMode::EveryIgnoreCase},
}};

// The earlier rules only follow the renaming of the form-state properties.
inline constexpr std::array<Substitution, 2> kFormStateProperties = {{
    {"SauvePosForm", "SavePosForm", ReplaceMode::First},
    {"SauvePosObjet", "SavePosObjects", ReplaceMode::First},
}};

// Replaces the first occurrence (any case) of each of the old button classes,
// in the order of kButtonClasses, by its new prefix followed by as_ReplaceEnd.
void P_ReplaceButton(std::string& as_Ligne, std::string_view as_ReplaceEnd);

// The renaming of one line by the rules of `revision`; report: the report
// switch.
void renameLine(std::string& line, Revision revision, bool report);

// The earlier rules' whole rewriting of a unit or a form: each line, in turn,
// through the renaming (ConvertitLigneDFMPas), with the host's yield hook.
void renameEveryLine(const RuleContext& context, Host& host, TStringList& lines);

}  // namespace porter::converter
