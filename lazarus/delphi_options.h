#pragma once
// What a Delphi project says of where its sources are and where its program
// goes, from the files Delphi keeps beside the .dpr: NAME.dof (Delphi 7,
// INI), NAME.cfg (the command-line compiler's options) and NAME.dproj
// (MSBuild, later versions), read in that order, a later one adding search
// paths and replacing the output folder. Paths are as written, with '/' for
// '\'; the macros of a .dproj ($(Platform), $(Config)) are given the values
// of the project's default build (Win32, its default configuration).

#include <string>
#include <string_view>
#include <vector>

namespace porter::lazarus {

struct DelphiOptions {
    std::vector<std::string> searchPaths;  // unit search paths, relative to the project or absolute
    std::string outputDir;                 // where the program goes; "" for beside the .dpr
};

void readDof(std::string_view text, DelphiOptions& options);
void readCfg(std::string_view text, DelphiOptions& options);
void readDproj(std::string_view text, DelphiOptions& options);

}  // namespace porter::lazarus
