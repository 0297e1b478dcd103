#pragma once
// Unwanted-component removal: which components a Delphi project loses on its
// way to Lazarus, and the removal of their blocks from a form.
//
// Applies to Pascal units (declarations of unwanted components go, field
// declarations are hidden from the Lazarus compiler), to text forms (blocks
// of unwanted components go) and to the Lazarus form (blocks of dataset
// fields go). The rewriters of units and forms ask the two line tests through
// their rule context's LineRules; the removals are deleteBlock (the engine's
// DeleteUntilEnd) and removeFieldBlocks (its ConvertitLigneLFM).
//
// Rule rows: kUnwantedClasses and kGridPartClasses (FB_PosUnwanted),
// kFieldClasses and kOemFragments (FB_IsField). Patterns are exact,
// case-sensitive substrings, blanks included; kOemFragments are looked for in
// the line's ASCII lower case.

#include <array>
#include <string_view>

#include "common/host.h"
#include "common/line_list.h"
#include "converter/converter_engine.h"

namespace porter::converter {

// Components with no Lazarus counterpart: styles, print and report links,
// localisation. Matched as substrings, so "TcxStyle" also catches every class
// whose name starts with it. The blank before TppDBPipeline is part of the
// pattern: it lets a unit declaration "X: TppDBPipeline" match with the ":" prefix.
inline constexpr std::array<std::string_view, 19> kUnwantedClasses = {
    "TExtDBGridBandedTableViewStyleSheet",
    "TExtDBGridTableViewStyleSheet",
    "TDBCheckVirtualDBTreeExReportLink",
    "TDBCheckVirtualDBTreeExStyleSheet",
    "TdxCustomContainerReportLink",
    "TExtraOptions",
    "TRLDetailGrid",
    "TcxIntlPrintSys3",
    "TcxIntlBars",
    "TcxIntl",
    "TDBCheckVirtualDBTreeExColumn",
    "TExtDBGridLevel",
    "TcxEditStyleController",
    "TWizardTree",
    "TcxHintStyleController",
    "TdxPrintStyleManager",
    "TBasedxPrintStyle",
    " TppDBPipeline",
    "TcxStyle",
};

// Grid parts: gone from units (their form objects become columns elsewhere).
inline constexpr std::array<std::string_view, 5> kGridPartClasses = {
    "TExtDBGridDBColumn",
    "TExtDBGridDBBandedTableView",
    "TExtDBGridDBTableView",
    "TColumnIndex",
    "TExtDBGridDBBandedColumn ",
};

// Dataset fields and a few Indy components; the Indy patterns carry ": " so
// that only declarations of that class match.
inline constexpr std::array<std::string_view, 17> kFieldClasses = {
    "TIBStringField", "TIBBlobField",   "TIBIntegerField", "TIBDateTimeField",
    "TIBFloatField",  "TBlobField",     "TFMTBCDField",    "TDateTimeField",
    "TTimeField",     "TDateField",     ": TIdHTTP",       ": TIdAntiFreeze",
    ": TIdEncoderMIME", "TIntegerField", "TStringField",   "TFloatField",
    "TMemoField",
};

// OEM code-page conversions (OemToChar, CharToOem...), searched in lower case;
// the earlier rules do not look for them.
inline constexpr std::array<std::string_view, 2> kOemFragments = {"oemto", "tooem"};

// True when as_Begin followed directly by one of kUnwantedClasses occurs in
// as_Ligne; ab_Grid adds kGridPartClasses.
bool FB_PosUnwanted(std::string_view as_Begin, std::string_view as_Ligne, bool ab_Grid);
// True when as_Ligne holds one of kFieldClasses or, in the current revision,
// its lower case one of kOemFragments.
bool FB_IsField(std::string_view as_Ligne, Revision revision = Revision::Current);
// Whether a declaration of this type is a dataset field that the field test
// hides: the type holds one of the field classes (the Indy classes aside).
bool isDatasetFieldClass(std::string_view typeName);

// Removes the block whose header is at ai_Pos1, through the first later line
// whose first "end" stands at the 1-based column ai_PosEnd (-1: any column).
// When there is no such line the list is left unchanged and RuleError names
// the header's 1-based line number.
void deleteBlock(TStringList& ast_Lignes, int ai_Pos1, int ai_PosEnd);
// Removes every block whose header line the field test accepts, with the
// host's yield hook on every line.
void removeFieldBlocks(const RuleContext& context, Host& host, TStringList& ast_Lignes);

}  // namespace porter::converter
