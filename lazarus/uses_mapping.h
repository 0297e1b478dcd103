#pragma once
// What a Delphi unit named in a uses clause becomes for Free Pascal and the
// LCL: the same unit, other units (Windows gives LCLIntf and LCLType), or
// nothing (a unit whose content the LCL has elsewhere, or not at all).
// Unit-scope names (Vcl.Forms, System.SysUtils, Winapi.Windows) are first
// taken back to the plain names Delphi 7 knew. A unit Free Pascal lacks that
// a support unit stands for (support_units.h) becomes that unit.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace porter::lazarus {

enum class UnitFate {
    Same,      // Free Pascal or the LCL has it under this name
    Replaced,  // by the units of `fpc` (possibly the same name, scope taken off)
    Dropped,   // nothing needed in its place
    Missing,   // nothing in its place, and what it held is gone: the user is told
};

struct UnitMapping {
    UnitFate fate;
    std::vector<std::string> units;  // the units for Free Pascal (Same: the name itself)
    std::string package;             // a package the project must then require, or ""
};

// The plain name of a unit-scope name: "Vcl.Forms" gives "Forms",
// "Vcl.Imaging.jpeg" gives "jpeg"; a name with no known scope is returned as
// it is (Generics.Collections stays).
std::string plainUnitName(std::string_view name);

// What the unit named so in a Delphi uses clause becomes; nothing when the
// table does not know it (a unit of the project, or of a third party).
std::optional<UnitMapping> mapDelphiUnit(std::string_view name);

}  // namespace porter::lazarus
