#pragma once
// Unwanted-component removal: which components a Delphi project loses on its
// way to Lazarus, and the removal of their blocks from a form.
//
// Applies to Pascal units (declarations of unwanted components go, field
// declarations are hidden from the Lazarus compiler), to text forms (blocks
// of unwanted components go) and to the Lazarus form (blocks of dataset
// fields go). The rewriters of units and forms ask the two line tests through
// their engine's LineRules; the removals are the engine's DeleteUntilEnd and
// ConvertitLigneLFM, written in unwanted.cpp.
//
// Rule rows: kUnwantedClasses and kGridPartClasses (FB_PosUnwanted),
// kFieldClasses and kOemFragments (FB_IsField). Patterns are exact,
// case-sensitive substrings, blanks included; kOemFragments are looked for in
// the line's ASCII lower case.

#include <array>
#include <string_view>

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

}  // namespace porter::converter
