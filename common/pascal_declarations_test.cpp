/*
 * Feeds small Pascal texts to Declarations and checks which names it finds. A table pairs names
 * that must be found with names that must not, so a reading that takes too much fails just as one
 * that misses a name does. Two more tests cover what a unit shows to other units, with the merging
 * of exports, and the handling of letter case and of the & prefix.
 */
#include "common/pascal_declarations.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace porter::pascal {
namespace {

struct Case {
    const char* name;
    std::string text;
    std::vector<std::string> declared;     // names the unit declares
    // May also list words that stand only inside a comment or a string of the text.
    std::vector<std::string> notDeclared;  // names it only uses
};

// Only the first text is a whole unit; the others start at a section or a routine. In the second,
// "(Extra: Byte)" follows a colon among a record's fields, so Extra is declared; "kdOne:" in the
// case statement declares nothing, and kdone is found through its enumeration.
const std::vector<Case> kCases = {
    {"form class: components, handlers and their parameters",
     "unit Main;\ninterface\nuses Forms, DB;\ntype\n  TForm1 = class(TFormDico)\n"
     "    DataSource1: TDataSource;\n    EdData, EdName: TEdit;\n"
     "    procedure DataKeyDown(Sender: TObject; var Key: Word);\n  private\n"
     "    function IsControlFocused: Boolean;\n    property Grid: TDBGrid read FGrid;\n  end;\n"
     "implementation\nprocedure TForm1.DataKeyDown(Sender: TObject; var Key: Word);\nbegin\n"
     "  DataKey := DataSource1.DataSet;\n  ControlFocus.SetFocus;\nend;\nend.\n",
     {"main", "tform1", "datasource1", "eddata", "edname", "datakeydown", "sender", "key", "iscontrolfocused",
      "grid"},
     {"datakey", "controlfocus", "tformdico", "tdatasource", "dataset", "fgrid", "tobject"}},
    {"variables, constants, types and enumeration values",
     "implementation\nconst\n  DataMax = 10;\n  Names: array[0..1] of string = ('a', 'b');\n"
     "type\n  TKind = (kdOne, kdTwo);\n  TRec = record\n    DataTable: Integer;\n"
     "    case Tag: Integer of\n      0: (Extra: Byte);\n  end;\nvar\n  DataNavigator, Other: TObject;\n"
     "procedure Run(const DataSource: TDataSource);\nvar\n  I: Integer;\nbegin\n  case I of\n"
     "    kdOne: DataKey := 1;\n  end;\nend;\n",
     {"datamax", "names", "tkind", "kdone", "kdtwo", "trec", "datatable", "tag", "extra", "datanavigator", "other",
      "run", "datasource", "i"},
     {"datakey", "integer", "byte"}},
    {"statements that declare",
     "procedure P;\nbegin\n  try\n    var DataKey: Integer := 1;\n    for var J := 0 to 1 do Label1: ;\n"
     "  except\n    on E: Exception do Raise;\n  end;\n  Run(procedure(Arg: Integer) begin end);\n"
     "  DataTable := Items[0];\nend;\n",
     {"p", "datakey", "j", "e", "arg"},
     {"label1", "datatable", "items", "exception", "run"}},
    {"comments and strings declare nothing",
     "var\n  A: Integer; // DataKey: Integer;\n  { DataTable: Integer;\n  B: Integer; }\n  C: string = 'D: x';\n",
     {"a", "c"},
     {"datakey", "datatable", "b", "d"}},
    {"forward and body-less classes leave the statements closed",
     "type\n  TFoo = class;\n  TBar = class(TFoo);\n  TMeta = class of TFoo;\n  TFoo = class\n"
     "    Inner: Integer;\n  end;\nimplementation\nprocedure TFoo.Run;\nbegin\n  DataKey := 1;\nend;\n"
     "procedure Other;\nvar\n  Local: Integer;\nbegin\nend;\n",
     {"tfoo", "tbar", "tmeta", "inner", "run", "other", "local"},
     {"datakey"}},
};

// Reads each text whole, the default Part, since several expected names stand after
// "implementation".
TEST(PascalDeclarations, NamesTheUnitDeclares) {
    for (const Case& c : kCases) {
        const Declarations declarations(c.text);
        for (const std::string& name : c.declared) EXPECT_TRUE(declarations.declares(name)) << c.name << ": " << name;
        for (const std::string& name : c.notDeclared) {
            EXPECT_FALSE(declarations.declares(name)) << c.name << ": " << name;
        }
    }
}

// What other units see: the interface's declarations, not parameters, not the
// implementation's.
TEST(PascalDeclarations, ExportedNames) {
    // DataKey and DataTable are interface parameters, Hidden and Local stand after
    // "implementation": two ways for a declared name to stay unexported.
    const Declarations unit(
        "unit Dmo;\ninterface\ntype\n  TDM = class(TDataModule)\n    DataSource2: TDataSource;\n"
        "    procedure Open(DataKey: Integer);\n  end;\nvar\n  DM: TDM;\nfunction Find(DataTable: string): Boolean;\n"
        "implementation\nvar\n  Hidden: Integer;\nprocedure TDM.Open(DataKey: Integer);\nvar\n  Local: Integer;\n"
        "begin\nend;\nend.\n");
    for (const char* name : {"tdm", "datasource2", "open", "dm", "find"}) EXPECT_TRUE(unit.exports(name)) << name;
    for (const char* name : {"datakey", "datatable", "hidden", "local"}) EXPECT_FALSE(unit.exports(name)) << name;
    EXPECT_TRUE(unit.declares("DataKey"));
    Declarations project;
    project.addExportsOf(unit);
    project.addExportsOf(Declarations("unit B;\ninterface\nconst\n  DataNavigator = 1;\nimplementation\nend.\n"));
    EXPECT_TRUE(project.exports("DataSource2"));
    EXPECT_TRUE(project.exports("DataNavigator"));
    EXPECT_FALSE(project.exports("DataKey"));
    // The merge touches exports alone: project was built empty, so it still declares nothing.
    EXPECT_FALSE(project.declares("DataSource2"));
}

TEST(PascalDeclarations, AnyLetterCaseAndEscapedNames) {
    // Without its &, Type would open a type section; with it, it is an identifier, and the & is
    // dropped both when stored and when looked up.
    const Declarations declarations("var\n  &Type, DataSource1: Integer;\n");
    EXPECT_TRUE(declarations.declares("DATASOURCE1"));
    EXPECT_TRUE(declarations.declares("type"));
    EXPECT_TRUE(declarations.declares("&type"));
    // Whole names are compared: DataSource is only the start of DataSource1.
    EXPECT_FALSE(declarations.declares("DataSource"));
}

}  // namespace
}  // namespace porter::pascal
