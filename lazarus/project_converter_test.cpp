/*
 * Runs the project converter on small Delphi projects written to a temporary folder and checks the
 * files and log that come out. The fixture's SetUp writes a base project, a test overwrites or
 * adds files, and runOnce converts every project found under proj. Its return value is the log;
 * what the converter could not do goes to left_, which holds the latest run only. Expected texts
 * are compared literally, French messages included, so a change of wording or spacing in the
 * converter shows up here.
 */
#include "lazarus/project_converter.h"

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/host.h"
#include "testing/recording_host.h"
#include "testing/temp_dir.h"

namespace porter::lazarus {
namespace {

// A Delphi 7 project as Delphi leaves it: the unit and form in a subfolder
// named by the .dof's search path, the .res in upper case, a unit found by
// name only, an output folder.
class ProjectConverterTest : public ::testing::Test {
protected:
    void SetUp() override {
        tmp_.put("proj/Demo.dpr",
                 "program Demo;\r\n\r\nuses\r\n  Forms,\r\n  Main in 'src\\Main.pas' {MainForm};\r\n\r\n{$R *.RES}\r\n\r\n"
                 "begin\r\n  Application.Initialize;\r\n  Application.CreateForm(TMainForm, MainForm);\r\n  Application.Run;\r\nend.\r\n");
        // The length is given because a string built from the literal alone would stop at the
        // first NUL and be empty.
        tmp_.put("proj/DEMO.RES", std::string("\0\0\0\0", 4));
        // Shared is spelled unlike the folder on disk, shared; the .lpi is expected to carry the
        // disk's spelling.
        tmp_.put("proj/Demo.dof", "[Directories]\r\nOutputDir=bin\r\nSearchPath=Shared\r\n");
        tmp_.put("proj/src/Main.pas",
                 "unit Main;\r\n\r\ninterface\r\n\r\nuses\r\n  Windows, Forms, Helper;\r\n\r\ntype\r\n"
                 "  TMainForm = class(TForm)\r\n  end;\r\n\r\nvar\r\n  MainForm: TMainForm;\r\n\r\nimplementation\r\n\r\n"
                 "{$R *.dfm}\r\n\r\nend.\r\n");
        // \xEA is ê in the Windows Latin code page; the .lfm must hold it as UTF-8, the two bytes
        // C3 AA.
        tmp_.put("proj/src/Main.dfm", "object MainForm: TMainForm\r\n  Caption = 'Fen\xEAtre'\r\nend\r\n");
        tmp_.put("proj/shared/helper.pas", "unit Helper;\n\ninterface\n\nuses Windows;\n\nimplementation\n\nend.\n");
    }

    // Each call builds a new host and converter, so a second run in the same test knows only what
    // the first left on disk.
    std::vector<std::string> runOnce() {
        RecordingHost host;
        ProjectConverter converter(host, realDisk());
        converter.addTree(tmp_.path("proj"));
        converter.run([&] {
            for (const std::string& dpr : converter.findProjects(tmp_.path("proj"))) converter.convertProject(dpr);
        });
        // left_ outlives the call; without this a second run would add its entries to those of the
        // first.
        left_.clear();
        for (const FileEvent& e : host.events) left_.insert(left_.end(), e.leftByHand.begin(), e.leftByHand.end());
        return host.messages;
    }

    testing::TempDir tmp_{"porter_lazarus"};
    std::vector<std::string> left_;
};

TEST_F(ProjectConverterTest, MakesTheProjectBesideTheDprAndASecondRunChangesNothing) {
    const std::string dpr = tmp_.get("proj/Demo.dpr");
    const std::string dfm = tmp_.get("proj/src/Main.dfm");
    const std::vector<std::string> log = runOnce();
    // The whole log is compared, so order counts: the form, its unit, the unit found by name, then
    // the program and the project file.
    EXPECT_EQ(log, (std::vector<std::string>{"-> Projet " + tmp_.path("proj/Demo.dpr"), "  - Fichier Main.lfm converti...",
                                              "  - Fichier Main.pas converti...", "  - Fichier helper.pas converti...",
                                              "  - Fichier Demo.lpr converti...", "  - Fichier Demo.lpi converti..."}));
    // The streamed part is evaluated only when the check fails, so front() is never called on an
    // empty vector.
    EXPECT_TRUE(left_.empty()) << left_.front();

    const std::string lpr = tmp_.get("proj/Demo.lpr");
    // Three changes show here: Interfaces comes first, the path takes a forward slash, and *.RES
    // becomes the name as it is on disk, DEMO.RES.
    EXPECT_NE(lpr.find("  Interfaces,\n  Forms,\n  Main in 'src/Main.pas' {MainForm};\n\n{$R DEMO.RES}\n"), std::string::npos)
        << lpr;
    const std::string lpi = tmp_.get("proj/Demo.lpi");
    for (const char* part : {"<Filename Value=\"bin/Demo\"/>", "<OtherUnitFiles Value=\"shared\"/>",
                             "<PackageName Value=\"LCL\"/>", "<Filename Value=\"src/Main.pas\"/>",
                             "<SyntaxMode Value=\"Delphi\"/>"})
        EXPECT_NE(lpi.find(part), std::string::npos) << part;
    // First and last occurrence at the same position means exactly one; the loop above has already
    // shown there is at least one.
    EXPECT_EQ(lpi.find("src/Main.pas"), lpi.rfind("src/Main.pas")) << "a unit listed twice";
    EXPECT_EQ(tmp_.get("proj/src/Main.lfm"), "object MainForm: TMainForm\n  Caption = 'Fen\xC3\xAAtre'\nend\n");
    EXPECT_NE(tmp_.get("proj/shared/helper.pas").find("{$IFDEF FPC} LCLIntf, LCLType"), std::string::npos);
    EXPECT_NE(tmp_.get("proj/src/Main.pas").find("{$IFDEF FPC}{$R *.lfm}{$ELSE}{$R *.dfm}{$ENDIF}"), std::string::npos);

    // The second run reads units that already hold the FPC conditionals. Its log still names each
    // file as converted, so only the comparisons of content below can show that nothing moved.
    const std::vector<std::string> again = runOnce();
    for (const char* name : {"Main.lfm", "Main.pas", "helper.pas", "Demo.lpr", "Demo.lpi"})
        EXPECT_NE(std::find(again.begin(), again.end(), "  - Fichier " + std::string(name) + " converti..."), again.end())
            << name;
    EXPECT_EQ(tmp_.get("proj/Demo.lpr"), lpr);
    // The .dpr and .dfm were read before the first run, so these checks cover both runs: Delphi's
    // own files stay as they were.
    EXPECT_EQ(tmp_.get("proj/Demo.dpr"), dpr);
    EXPECT_EQ(tmp_.get("proj/src/Main.dfm"), dfm);
    EXPECT_EQ(tmp_.get("proj/DEMO.RES"), std::string("\0\0\0\0", 4));
}

// A unit Delphi found through its library path, elsewhere in the tree
// given: the project searches its folder, and it is converted too.
TEST_F(ProjectConverterTest, UnitElsewhereInTheTreeIsFoundAndSearched) {
    // 6 is the length of "Helper". The name must be present in the base unit: otherwise find gives
    // npos and replace throws.
    tmp_.put("proj/src/Main.pas", tmp_.get("proj/src/Main.pas").replace(tmp_.get("proj/src/Main.pas").find("Helper"), 6, "Widgets"));
    tmp_.put("components/WIDGETS.PAS", "unit Widgets;\ninterface\nuses Messages;\nimplementation\nend.\n");
    RecordingHost host;
    ProjectConverter converter(host, realDisk());
    // The root of the temporary folder is given, not proj as in runOnce, because components lies
    // beside proj.
    converter.addTree(tmp_.path());
    converter.run([&] { converter.convertProject(tmp_.path("proj/Demo.dpr")); });
    // Paths are relative to the project's folder; shared stays from the .dof although no unit uses
    // Helper here.
    EXPECT_NE(tmp_.get("proj/Demo.lpi").find("<OtherUnitFiles Value=\"shared;../components\"/>"), std::string::npos)
        << tmp_.get("proj/Demo.lpi");
    EXPECT_NE(tmp_.get("components/WIDGETS.PAS").find("{$IFDEF FPC} LMessages"), std::string::npos);
    for (const FileEvent& e : host.events) EXPECT_TRUE(e.leftByHand.empty()) << e.leftByHand.front();
}

// Two projects sharing a unit: it is converted once, and both projects
// require the package it needs.
TEST_F(ProjectConverterTest, UnitSharedByTwoProjectsServesBoth) {
    tmp_.put("proj/shared/helper.pas", "unit Helper;\ninterface\nuses Printers;\nimplementation\nend.\n");
    tmp_.put("proj/Other.dpr", "program Other;\nuses\n  Forms,\n  Main in 'src\\Main.pas';\nbegin\nend.\n");
    tmp_.put("proj/Other.dof", "[Directories]\nSearchPath=shared\n");
    const std::vector<std::string> log = runOnce();
    EXPECT_EQ(std::count(log.begin(), log.end(), "  - Fichier helper.pas converti..."), 1);
    // The second project must get the package too, even though the shared unit is not converted
    // again for it.
    for (const char* lpi : {"proj/Demo.lpi", "proj/Other.lpi"})
        EXPECT_NE(tmp_.get(lpi).find("<PackageName Value=\"Printer4Lazarus\"/>"), std::string::npos) << lpi;
}

// A unit Free Pascal lacks that a support unit stands for: the unit is
// written beside the program once, where only a project that uses it gets it,
// and the unit of the project that named it in a subfolder finds it there.
TEST_F(ProjectConverterTest, SupportUnitIsWrittenBesideTheProgramThatNeedsIt) {
    // IOUtils is used in the implementation part, so that clause must be mapped as well as the
    // interface's. System.IOUtils is reduced to IOUtils, whose support unit is PorterIOUtils.
    tmp_.put("proj/shared/helper.pas",
             "unit Helper;\ninterface\nuses System.SysUtils;\nimplementation\nuses System.IOUtils;\n"
             "function F: string;\nbegin\n  Result := TPath.Combine('a', 'b');\nend;\nend.\n");
    tmp_.put("proj/Other.dpr", "program Other;\nuses\n  Forms;\nbegin\nend.\n");
    const std::vector<std::string> log = runOnce();
    EXPECT_TRUE(left_.empty()) << left_.front();
    const std::string helper = tmp_.get("proj/shared/helper.pas");
    EXPECT_NE(helper.find("uses\n  {$IFDEF FPC} PorterIOUtils\n  {$ELSE} System.IOUtils\n  {$ENDIF};"), std::string::npos)
        << helper;
    const std::string support = tmp_.get("proj/PorterIOUtils.pas");
    for (const char* part : {"unit PorterIOUtils;", "TPath = record", "TFile = record", "TDirectory = record",
                             "class function Combine(const Path1, Path2: string): string; overload; static;"})
        EXPECT_NE(support.find(part), std::string::npos) << part;
    EXPECT_EQ(std::count(log.begin(), log.end(), "  - Fichier PorterIOUtils.pas converti..."), 1);

    // helper.pas now names PorterIOUtils inside a conditional; converting it again must not wrap
    // the clause a second time.
    runOnce();
    EXPECT_EQ(tmp_.get("proj/PorterIOUtils.pas"), support);
    EXPECT_EQ(tmp_.get("proj/shared/helper.pas"), helper);
}

TEST_F(ProjectConverterTest, NoSupportUnitForAProjectThatDoesNotNeedOne) {
    runOnce();
    EXPECT_FALSE(tmp_.getIfAny("proj/PorterIOUtils.pas").has_value());
}

// A library, even one whose comment speaks of a program, gets no Lazarus project.
TEST_F(ProjectConverterTest, LibraryIsNamedAndLeftWithoutProject) {
    tmp_.put("proj/Demo.dpr", "{ Checks for the main program }\nlibrary Demo;\nexports Check;\nbegin\nend.\n");
    const std::vector<std::string> log = runOnce();
    EXPECT_NE(std::find(log.begin(), log.end(),
                        "-> " + tmp_.path("proj/Demo.dpr") + " : bibliothèque (library), pas de projet Lazarus fait pour elle"),
              log.end());
    EXPECT_FALSE(tmp_.getIfAny("proj/Demo.lpi").has_value());
    EXPECT_FALSE(tmp_.getIfAny("proj/Demo.lpr").has_value());
}

TEST_F(ProjectConverterTest, WhatIsLeftByHandNamesTheFileAndLine) {
    tmp_.put("proj/shared/helper.pas",
             "unit Helper;\n\ninterface\n\nuses Windows, Missing;\n\nimplementation\n\nprocedure P;\nbegin\n  FlashWindow(0, True);\nend;\n\nend.\n");
    const std::vector<std::string> log = runOnce();
    const std::string helper = tmp_.path("proj/shared/helper.pas");
    const std::vector<std::string> expected = {
        helper + ":5: unité Missing introuvable dans le projet, et inconnue de Free Pascal et de la LCL",
        helper + ":11: appel Windows FlashWindow : la LCL n'a pas d'équivalent, à refaire pour Linux"};
    EXPECT_EQ(left_, expected);
    // In the log, just after the file's own line.
    const auto at = std::find(log.begin(), log.end(), "  - Fichier helper.pas converti...");
    // ASSERT, not EXPECT: the next check steps past this iterator, which would be undefined at the
    // end of the log.
    ASSERT_NE(at, log.end());
    EXPECT_EQ(std::vector<std::string>(at + 1, at + 3), expected);
}

}  // namespace
}  // namespace porter::lazarus
