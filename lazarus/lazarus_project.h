#pragma once
// The Lazarus project file (NAME.lpi) of a converted Delphi project, in the
// XML Lazarus 2.2 reads and lazbuild builds from: the program, its units,
// the unit search paths, the packages its forms need beside the LCL, Delphi
// syntax mode, and the program written where Delphi writes it.

#include <set>
#include <string>
#include <vector>

namespace porter::lazarus {

struct LazarusProject {
    std::string name;                      // the program's name: NAME.lpr
    std::vector<std::string> units;        // unit files of the project, relative to it
    std::vector<std::string> searchPaths;  // relative to the project
    std::string outputDir;                 // where the program goes; "" for beside the .lpi
    std::set<std::string> packages;        // beside the LCL
};

std::string lpiText(const LazarusProject& project);

}  // namespace porter::lazarus
