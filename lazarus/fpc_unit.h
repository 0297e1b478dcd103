#pragma once
// A Delphi unit made readable by Free Pascal and the LCL while Delphi reads
// it as before: every change is made under {$IFDEF FPC} ... {$ELSE} ... {$ENDIF}
// (or only for FPC where Delphi ignores it), so the Delphi branch keeps the
// bytes it had. The steps, in order:
//   - {$IFDEF FPC}{$MODE Delphi}{$ENDIF} after the unit's heading, and
//     {$codepage cp1252} for FPC when its strings hold Windows code-page bytes;
//   - each uses clause mapped for FPC (uses_mapping.h), with the units the
//     forms and the replaced calls need added to the first one;
//   - {$R *.dfm} becomes {$IFDEF FPC}{$R *.lfm}{$ELSE}{$R *.dfm}{$ENDIF};
//   - the form's classes that the LCL has under another name, in the unit's
//     declarations;
//   - the Windows calls with an LCL counterpart (windows_calls.h).
// What it cannot do is told as LeftByHand: units Free Pascal does not have,
// Windows calls with no counterpart, language Free Pascal 3.2 lacks, file
// names whose letter case differs from the file on disk. Code Delphi alone
// compiles (under {$IFNDEF FPC}, or the {$ELSE} of {$IFDEF FPC}) is left alone.
// A unit converted once comes out of a second run unchanged.

#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "lazarus/left_by_hand.h"

namespace porter::lazarus {

struct UnitContext {
    // Delphi class -> the LCL class its form now has.
    std::vector<std::pair<std::string, std::string>> classChanges;
    // Units the unit's form needs for FPC.
    std::set<std::string> formUnits;
    // Components the form step dropped from the form (helpers the LCL lacks):
    // their declarations are Delphi's alone.
    std::vector<std::string> droppedComponents;
    // The unit has a Lazarus form beside it (its {$R *.dfm} can become {$R *.lfm}).
    bool hasForm = false;
    // Whether a unit of that name is the project's own (found on disk).
    std::function<bool(std::string_view unit)> projectUnit;
    // For a file name written in a string: the name of the file on disk when
    // it differs only in letter case; nothing otherwise.
    std::function<std::optional<std::string>(std::string_view name)> caseOnDisk;
};

struct UnitResult {
    std::string text;
    std::vector<LeftByHand> leftByHand;
    std::set<std::string> packages;     // packages the units it uses need
    std::vector<std::string> usesUnits; // every unit its uses clauses name, as written
};

UnitResult rewriteUnitForFpc(std::string_view text, const UnitContext& context);

// The Lazarus program made from a Delphi project file: {$MODE Delphi}, the
// uses clause mapped for FPC with {$IFDEF UNIX}cthreads,{$ENDIF} and
// Interfaces first, in-clause paths as the files are on disk, the resource
// directives matching the files on disk (resourceOnDisk gives the name of the
// file in the project's directory, letter case aside, or nothing), the rest
// as written. The program is for FPC alone: nothing is kept for Delphi.
struct ProgramContext {
    std::function<std::optional<std::string>(std::string_view name)> resourceOnDisk;
    // An in-clause path as written (backslashes and all) to the path on disk,
    // relative to the project; nothing when no such file.
    std::function<std::optional<std::string>(std::string_view path)> sourceOnDisk;
    std::function<bool(std::string_view unit)> projectUnit;
    std::string programName;  // the .dpr's own name, which `*` of {$R *.res} stands for
    // Units of the project Free Pascal would not find by their names (the
    // file's letter case is neither the name's, nor all lower or upper case):
    // named with their files at the end of the uses clause. Unit, path.
    std::vector<std::pair<std::string, std::string>> namedFiles;
};
UnitResult makeLazarusProgram(std::string_view dprText, const ProgramContext& context);

}  // namespace porter::lazarus
