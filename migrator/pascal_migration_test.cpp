#include <gtest/gtest.h>

#include <random>

#include "common/text_ops.h"
#include "migrator/test_support.h"
#include "testing/recording_host.h"

namespace porter::migrator {
namespace {

using testing::migrateLines;

struct Case {
    const char* name;
    std::vector<std::string> input;
    std::vector<std::string> expected;
    // The expected lines, migrated again, stay as they are. Two outcomes of the
    // rows' own order do not: "fonctions_db," is a unit the replacement list
    // renames, and "Data3LookupField" a name of the third source.
    bool stable = true;
};

// Each case goes through the whole chain of a Pascal source: the replacement
// list, the Pascal rows, then the button rule.
const std::vector<Case> kCases = {
    {"cores removed with their commas, blanks kept",
     {"uses Forms, dxCore, dxCore2, DB;"}, {"uses Forms,   DB;"}},
    {"unit last in its clause is left", {"uses Forms, dxCore;"}, {"uses Forms, dxCore;"}},
    {"unit names of a uses clause",
     {"uses Windows, ExRxDBGrid, dxCheckBox, SvgFormInfoIni, Forms;"},
     {"uses LCLType, u_extdbgrid, JvXPChecks, U_OnFormInfoIni, Forms;"}},
    {"grid unit repaired after the replacement list", {"uses U_ExtDBGrid;"}, {"uses U_ExtDBGrid;"}},
    {"old library units",
     {"uses U_FormFrameWork, qv_fonctions_string, qv_fonction_db, qv_constantes_messages;"},
     {"uses U_FormDico, fonctions_string, fonctions_db, unite_messages;"}, false},
    {"old message constant", {"ShowMessage(CST_QV_ERREUR);"}, {"ShowMessage(CST_ERREUR);"}},
    {"old prefixes and units only at a name's start",
     {"uses MydxCore, Unit_QVPageControl;", "x := MyCST_QV_A + Myqv_fonctions_b;"},
     {"uses MydxCore, Unit_QVPageControl;", "x := MyCST_QV_A + Myqv_fonctions_b;"}},
    {"second data source, any case", {"datasource2.DataSet"}, {"Sources[1].Datasource.DataSet"}},
    {"third data source", {"Datasource3.DataSet := nil;"}, {"Sources[2].Datasource.DataSet := nil;"}},
    {"first data source after a blank", {"  with Datasource do"}, {"  with Sources[0].Datasource do"}},
    {"first data source in brackets is left", {"f(Datasource);"}, {"f(Datasource);"}},
    {"first data source at line start is left", {"x;", "Datasource.Free;"}, {"x;", "Datasource.Free;"}},
    {"control focus of the third source", {"ControlFocus3.SetFocus;"}, {"Sources[2].ControlFocus.SetFocus;"}},
    {"control focus of the first source", {"ControlFocus.SetFocus;"}, {"Sources[0].ControlFocus.SetFocus;"}},
    {"both control focus forms on a line",
     {"if ControlFocus3 = controlfocus then"},
     {"if Sources[2].ControlFocus = Sources[0].ControlFocus then"}},
    {"inside longer identifiers", {"DataKeyValue := DataKeyUnit;"},
     {"Sources[0].KeyValue := Sources[0].KeyUnit;"}},
    {"second and third source properties",
     {"Data2Key := Data3Table + Data2NavEdit + Data3Navigator;"},
     {"Sources[1].Key := Sources[2].Table + Sources[1].NavEdit + Sources[2].Navigator;"}},
    {"grid lookup field left unqualified", {"DataGridLookupField := DataGridOnScroll;"},
     {"Data3LookupField := Data2OnScroll;"}, false},
    {"leading tab", {"\tx := 1;"}, {"  x := 1;"}},
    {"tab in a string literal", {"s := 'a\tb';"}, {"s := 'a  b';"}},
    {"old button class through the whole chain", {"bt_ok: TdxButton;"}, {"bt_ok: TFWOK;"}},
    {"code line naming a button", {"bt_fermer := TJvXPButton.Create(Self);"},
     {"bt_fermer := TFWClose.Create(Self);"}},
    {"table class and unit", {"uses ADODB;", "q: TADOTable;"}, {"uses ZDataset;", "q: TZQuery;"}},
    {"empty source", {}, {}},
    // The form-property rows and the unit's own names.
    {"a unit's own names stay, the old form's properties move",
     {"type", "  TForm1 = class(TFormDico)", "    DataSource1: TDataSource;", "    procedure DataKeyDown(Sender: TObject);",
      "    procedure EdDataKeyDown(Sender: TObject);", "    function IsControlFocused: Boolean;", "  end;",
      "implementation", "procedure TForm1.DataKeyDown(Sender: TObject);", "begin", "  DataSource1.DataSet := nil;",
      "  EdDataKeyDown(nil); DataKey := 'ID';", "  if IsControlFocused then ControlFocus.SetFocus;", "end;"},
     {"type", "  TForm1 = class(TFormDico)", "    DataSource1: TDataSource;", "    procedure DataKeyDown(Sender: TObject);",
      "    procedure EdDataKeyDown(Sender: TObject);", "    function IsControlFocused: Boolean;", "  end;",
      "implementation", "procedure TForm1.DataKeyDown(Sender: TObject);", "begin", "  DataSource1.DataSet := nil;",
      "  EdDataKeyDown(nil); Sources[0].Key := 'ID';", "  if IsControlFocused then Sources[0].ControlFocus.SetFocus;",
      "end;"}},
    {"a parameter named like the data source stays, and its uses",
     {"procedure Open(const DataSource: TDataSource);", "begin", "  with DataSource do", "    DataSet.Open;", "end;"},
     {"procedure Open(const DataSource: TDataSource);", "begin", "  with DataSource do", "    DataSet.Open;", "end;"}},
    {"a variable and a constant named like old properties stay",
     {"const", "  DataTableName = 'T';", "var", "  DataKey, Datasource2: Integer;", "begin", "  DataKey := Datasource2;",
      "end."},
     {"const", "  DataTableName = 'T';", "var", "  DataKey, Datasource2: Integer;", "begin", "  DataKey := Datasource2;",
      "end."}},
    {"longer names than a data source or a focused control are other names",
     {"begin", "  x := DataSource1 + DataSourceX + ControlFocused + Datasource2Key;", "end;"},
     {"begin", "  x := DataSource1 + DataSourceX + ControlFocused + Datasource2Key;", "end;"}},
    {"comments and strings keep their text",
     {"begin", "  s := ' DataKey'; // ControlFocus", "  { DataTable", "    Datasource2 }", "end;"},
     {"begin", "  s := ' DataKey'; // ControlFocus", "  { DataTable", "    Datasource2 }", "end;"}},
    {"names in a with statement's body may be its object's",
     {"begin", "  with DBGrid1 do", "    DataSource.DataSet.First;", "  with Datasource do begin", "    DataKey := 1;",
      "    with Q do if DataTable = '' then DataKey := 2 else DataKey := 3;", "  end;", "  DataKey := 4;", "end;"},
     {"begin", "  with DBGrid1 do", "    DataSource.DataSet.First;", "  with Sources[0].Datasource do begin",
      "    DataKey := 1;", "    with Q do if DataTable = '' then DataKey := 2 else DataKey := 3;", "  end;",
      "  Sources[0].Key := 4;", "end;"}},
    {"an item's control focus is not qualified again", {"Sources[1].ControlFocus.SetFocus;"},
     {"Sources[1].ControlFocus.SetFocus;"}},
};

// Each case is also migrated a second time, which must leave it as it is.
TEST(PascalMigration, TableOfCases) {
    for (const Case& c : kCases) {
        EXPECT_EQ(migrateLines(c.input, false), c.expected) << c.name;
        if (c.stable) {
            EXPECT_EQ(migrateLines(c.expected, false), c.expected) << c.name << " (migrated again)";
        }
    }
}

TEST(PascalMigration, YieldsOncePerLine) {
    RecordingHost host;
    MigrationEngine engine(host);
    TStringList list;
    // Three line feeds make three lines; the last one opens no fourth. No line names a button, so
    // the three yields must come even where there is nothing to rewrite.
    engine.ConvertitLignePas(list, "a\nb\nc\n");
    EXPECT_EQ(list.count(), 3);
    EXPECT_EQ(host.yields, 3);
}

TEST(PascalMigration, ListHoldsOnlyTheNewText) {
    RecordingHost host;
    MigrationEngine engine(host);
    // The list starts longer than the new text, so old lines left behind would show.
    TStringList list(std::vector<std::string>{"old 1", "old 2", "old 3"});
    engine.ConvertitLignePas(list, "new\n");
    EXPECT_EQ(list.lines(), std::vector<std::string>{"new"});
}

// The Pascal rows read together by one automaton, and the buttons found by one
// search of the text, against the rows one by one and every line read, on texts glued from the rows' old and new
// texts and their halves in random case, so that rows meet across what earlier
// rows wrote, and the ControlFocus rule meets "Sources[2]." made by a row or
// typed.
TEST(PascalMigration, RowsReadTogetherAgreeWithTheRowsOneByOne) {
    const std::vector<std::string> fragments = {
        "dxCheckBox,", "dxCore2,", "dxCore,", "u_exTExtDBGrid", "ExRxDBGrid,", "U_FormFrameWork", "DBAdvNavigator",
        "SvgFormInfoIni,", "CST_QV_", "U_QVAdvGroupView", "QVPageControl", "qv_fonctions_", "qv_fonction_",
        "Data2NavEdit", "ControlFocus3", "Data2LookupField", "Data3Key", "Data2Table", "Data3Panel",
        "DataNavigator", "DataNavEdit", "DataTable", "DataKey", "ControlFocus", "Sources[2].", "Sources[0].",
        "Datasource2", "Datasource3", " Datasource", "DataGridLookupField", "DataGridOnScroll", "\t", " ", "\n",
        "\r\n", ",", "Data", "2", "3", "Control", "Focus", "Sources[", "] .", "Grid", "Key", "Nav", "s", ".",
        "bt_ok: TJvXPButton;", "x"};
    // The fixed seed makes a failing text come back on the next run.
    std::mt19937 random(11);
    std::bernoulli_distribution flip(0.15);
    for (int round = 0; round < 600; ++round) {
        // Rounds 0, 20, 40 and so on glue 800 pieces for a long text; the others take 1 to 30, for
        // example 8 in round 7.
        const int pieces = round % 20 == 0 ? 800 : 1 + round % 30;
        std::string text;
        for (int i = 0; i < pieces; ++i) {
            std::string piece = fragments[random() % fragments.size()];
            // One piece in three keeps only its tail: offset 5 turns "Data2NavEdit" into
            // "NavEdit". The offset may equal the size, which substr accepts and answers with an
            // empty piece.
            if (random() % 3 == 0) piece = piece.substr(random() % (piece.size() + 1));
            for (char& c : piece) {
                // Digits, blanks and punctuation equal their own lower case and have no upper
                // case, so a flip leaves them alone.
                if (flip(random)) c = lowerAscii(c) == c ? upperAscii(c) : lowerAscii(c);
            }
            text += piece;
        }
        const std::vector<std::string> lines = TStringList::split(text);
        const std::vector<std::string> together = migrateLines(lines, false);
        // This side also applies the replacement list row by row, so a disagreement in that list
        // fails here too.
        const std::vector<std::string> oneByOne = testing::migrateLinesInFull(lines, false);
        ASSERT_EQ(together, oneByOne) << "input: " << text;
    }
}

}  // namespace
}  // namespace porter::migrator
