/*
 * Runs the three readers over one sample text per format, held in a table, and compares both
 * fields of the result with the expected ones.
 */
#include "lazarus/delphi_options.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace porter::lazarus {
namespace {

struct OptionsCase {
    const char* name;
    // The readers share one signature, so a row can hold the function itself.
    void (*read)(std::string_view, DelphiOptions&);
    std::string text;
    std::vector<std::string> searchPaths;
    std::string outputDir;
};

TEST(DelphiOptions, SearchPathsAndOutputFolderOfEachKindOfFile) {
    // In the .dproj row Config is empty at first and becomes Release, which sets Cfg_2 and leaves
    // the Debug group out. The output ".\$(Platform)\$(Config)" expands to ".\Win32\Release" and
    // is cleaned to "Win32/Release". $(BDS) and the search path's reference to itself have no
    // value yet, stay as macros, and are dropped, leaving "units".
    const std::vector<OptionsCase> cases = {
        {".dof: the [Directories] section alone; Delphi's own folders and drives left out", readDof,
         "[Compiler]\r\nOutputDir=wrong\r\n[Directories]\r\nOutputDir=..\\Bin\\\r\nUnitOutputDir=dcu\r\n"
         "SearchPath=..\\Common;$(DELPHI)\\Lib;c:\\libs;Sub\r\n",
         {"../Common", "Sub"}, "../Bin"},
        {".cfg: -E and -U, quoted", readCfg, "-$A8\n-E\"..\\out\"\n-U\"lib;..\\shared\"\n-LE\"c:\\bpl\"\n",
         {"lib", "../shared"}, "../out"},
        {".dproj: the groups the default build takes, macros given their values", readDproj,
         "<Project>\n"
         "  <PropertyGroup>\n    <Base>True</Base>\n    <Config Condition=\"'$(Config)'==''\">Release</Config>\n  </PropertyGroup>\n"
         "  <PropertyGroup Condition=\"('$(Platform)'=='Win64' and '$(Base)'=='true') or '$(Base_Win64)'!=''\">\n"
         "    <DCC_ExeOutput>win64</DCC_ExeOutput>\n  </PropertyGroup>\n"
         "  <PropertyGroup Condition=\"'$(Config)'=='Base' or '$(Base)'!=''\">\n    <Base>true</Base>\n  </PropertyGroup>\n"
         "  <PropertyGroup Condition=\"'$(Config)'=='Debug' or '$(Cfg_1)'!=''\">\n    <Cfg_1>true</Cfg_1>\n  </PropertyGroup>\n"
         "  <PropertyGroup Condition=\"'$(Config)'=='Release' or '$(Cfg_2)'!=''\">\n    <Cfg_2>true</Cfg_2>\n  </PropertyGroup>\n"
         "  <PropertyGroup Condition=\"'$(Base)'!=''\">\n"
         "    <DCC_ExeOutput>.\\$(Platform)\\$(Config)</DCC_ExeOutput>\n"
         "    <DCC_UnitSearchPath>units;$(BDS)\\lib;$(DCC_UnitSearchPath)</DCC_UnitSearchPath>\n  </PropertyGroup>\n"
         "  <PropertyGroup Condition=\"'$(Cfg_1)'!=''\">\n    <DCC_ExeOutput>debug</DCC_ExeOutput>\n  </PropertyGroup>\n"
         "</Project>\n",
         {"units"}, "Win32/Release"},
    };
    for (const OptionsCase& c : cases) {
        // Names the row in a failure, since the two checks below are shared by the rows.
        SCOPED_TRACE(c.name);
        // A fresh object for each row: search paths add up, so a shared one would carry the paths
        // of one row into the next.
        DelphiOptions options;
        c.read(c.text, options);
        EXPECT_EQ(options.searchPaths, c.searchPaths);
        EXPECT_EQ(options.outputDir, c.outputDir);
    }
}

}  // namespace
}  // namespace porter::lazarus
