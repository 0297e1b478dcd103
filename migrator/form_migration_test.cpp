/*
 * Runs the form passes on small texts and compares what comes out. The first test calls the
 * table-name pass alone on a string. The second sends lists of lines through the chain a form file
 * takes and compares the resulting lines with a fixed list. The last runs each text twice, once by
 * the engine's form rewriter and once by a helper that rewrites in full, and holds the two to the
 * same text and the same number of yields. No state passes from one case to the next.
 */
#include "migrator/form_migration.h"

#include <gtest/gtest.h>

#include "migrator/test_support.h"
#include "testing/recording_host.h"

namespace porter::migrator {
namespace {

using testing::migrateLines;

// One run of the pass over a text. Both sides are whole strings with their line ends, because the
// pass runs before the split and has to find the ends of lines itself.
struct TextCase {
    const char* name;
    std::string input;
    std::string expected;
};

// The pass is called directly, without the text steps the engine runs first. A lone CR therefore
// reaches it here, although in a migration the line ends are LF by then, so the pass has to take
// CR as a line end too.
TEST(TableNamesToQueries, TableOfCases) {
    // Several cases hold the search for quotes to the property's own line. In "TableName = 'open"
    // followed by "Caption = 'x'", a search running past the line end would take the quote before
    // x as the closing one and swallow the Caption line into the query. The expected result only
    // renames the property. An empty name still becomes a query, "SELECT * FROM " with its
    // trailing blank, since two quotes do stand on the line.
    const std::vector<TextCase> cases = {
        {"one table", "    TableName = 'CLIENTS'\n", "    SQL.Strings = ('SELECT * FROM CLIENTS')\n"},
        {"two tables",
         "    TableName = 'A'\n    x = 1\n    TableName = 'B'\n",
         "    SQL.Strings = ('SELECT * FROM A')\n    x = 1\n    SQL.Strings = ('SELECT * FROM B')\n"},
        {"other letter case only renamed", "    tablename = 'C'\n", "    SQL.Strings = 'C'\n"},
        {"value on the next line only renamed",
         "    TableName = \n      'A'\n    Caption = 'x'\n",
         "    SQL.Strings = \n      'A'\n    Caption = 'x'\n"},
        {"no quote on its line", "    TableName = T\n    Caption = 'x'\n", "    SQL.Strings = T\n    Caption = 'x'\n"},
        {"one quote on its line", "  TableName = 'open\n  Caption = 'x'\n", "  SQL.Strings = 'open\n  Caption = 'x'\n"},
        {"quotes only before it", "  a = 'x'\n  TableName = T\n", "  a = 'x'\n  SQL.Strings = T\n"},
        {"no blank before the equals sign, tab indentation", "\tTableName='A'\n", "\tSQL.Strings=('SELECT * FROM A')\n"},
        {"table named after the property",
         "  TableName = 'TableName'\n",
         "  SQL.Strings = ('SELECT * FROM TableName')\n"},
        {"CR line ends", "  TableName = 'A'\r  Caption = 'x'\r", "  SQL.Strings = ('SELECT * FROM A')\r  Caption = 'x'\r"},
        // The word anywhere but as a property's name is left alone, and lends
        // its quotes to no query.
        {"string-list item naming the property",
         "    Items.Strings = (\n      'TableName'\n      'Owner')\n    TableName = 'CLIENTS'\n",
         "    Items.Strings = (\n      'TableName'\n      'Owner')\n    SQL.Strings = ('SELECT * FROM CLIENTS')\n"},
        {"item of a query's text",
         "    SQL.Strings = (\n      'SELECT TableName FROM sys'\n      'WHERE x = '#39'a'#39)\n",
         "    SQL.Strings = (\n      'SELECT TableName FROM sys'\n      'WHERE x = '#39'a'#39)\n"},
        {"inside a value", "  Hint = 'TableName = ''X'''\n", "  Hint = 'TableName = ''X'''\n"},
        {"longer property names", "  OnTableName = DoIt\n  TableNames = 'a'\n  Q.TableName = 'b'\n",
         "  OnTableName = DoIt\n  TableNames = 'a'\n  Q.TableName = 'b'\n"},
        {"component named with the word", "  object TableNameLabel: TLabel\n    Caption = 'y'\n",
         "  object TableNameLabel: TLabel\n    Caption = 'y'\n"},
        {"two names before one value", "TableNameTableName = 'x'\n", "TableNameTableName = 'x'\n"},
        {"empty table name", "  TableName = ''\n", "  SQL.Strings = ('SELECT * FROM ')\n"},
        {"no table name", "  Left = 1\n", "  Left = 1\n"},
    };
    for (const TextCase& c : cases) {
        // The pass edits its argument in place, so it gets a copy and the table stays constant.
        std::string text = c.input;
        tableNamesToQueries(text);
        // EXPECT rather than ASSERT, so that one failing case does not hide those after it; the
        // name tells which row failed.
        EXPECT_EQ(text, c.expected) << c.name;
    }
}

// One form before and after, as lines without their line ends. Order and indentation count, since
// the lists are compared element by element.
struct Case {
    const char* name;
    std::vector<std::string> input;
    std::vector<std::string> expected;
};

// Each case goes through the whole chain of a form file: the replacement list,
// then the form rewriter.
const std::vector<Case> kCases = {
    {"header moved into the collection, item 2 left empty",
     {"object Form1: TForm1", "  Left = 10", "  Datasource = ds_main", "  Datasource2 = ds_second",
      "  WorkDatasource = ds_work", "  object Panel1: TPanel", "  end", "end"},
     {"object Form1: TForm1", "  Left = 10", "  Sources = <", "    Item", "      Datasource = ds_main", "    end",
      "    Item", "  Datasource = ds_second", "    end", "    Item", "    end", "    Item",
      "  Datasource = ds_work", "    end>", "  object Panel1: TPanel", "  end", "end"}},
    {"second source key goes to item 1 once",
     {"object Form1: TForm1", "  Datasource2Key = 'ID'", "end"},
     {"object Form1: TForm1", "  Sources = <", "    Item", "    end", "    Item", "  Key = 'ID'", "    end>", "end"}},
    {"main grid, first occurrence only",
     {"object Form1: TForm1", "  DBGrid = DBGrid1", "end"},
     {"object Form1: TForm1", "  Sources = <", "    Item", "  Grid = DBGrid1", "    end>", "end"}},
    {"property names in other letter case",
     {"object Form1: TForm1", "  datasource2key = 1", "end"},
     {"object Form1: TForm1", "  Sources = <", "    Item", "    end", "    Item", "  Key = 1", "    end>", "end"}},
    {"two properties of one item stand in reverse order",
     {"object Form1: TForm1", "  Datasource2Key = 'ID'", "  Datasource2Navigator = nav2", "end"},
     {"object Form1: TForm1", "  Sources = <", "    Item", "    end", "    Item", "  Navigator = nav2",
      "  Key = 'ID'", "    end>", "end"}},
    {"unmoved property between moved ones ends after the collection",
     {"object Form1: TForm1", "  Datasource = a", "  Left = 1", "  Datasource2 = b", "  Top = 2", "end"},
     {"object Form1: TForm1", "  Sources = <", "    Item", "      Datasource = a", "    end", "    Item",
      "  Datasource = b", "    end>", "  Left = 1", "  Top = 2", "end"}},
    {"control focus at the top level",
     {"object Form1: TForm1", "  ControlFocus = ed_nom", "end"},
     {"object Form1: TForm1", "  Sources = <", "    Item", "      ControlFocus = ed_nom", "    end>", "end"}},
    {"deeper data source is not indented",
     {"object Form1: TForm1", "    Datasource = ds", "end"},
     {"object Form1: TForm1", "    Datasource = ds", "end"}},
    {"header ends at the first child",
     {"object Form1: TForm1", "  object Panel1: TPanel", "  end", "  Datasource2 = late", "end"},
     {"object Form1: TForm1", "  object Panel1: TPanel", "  end", "  Datasource2 = late", "end"}},
    {"header ends at a group view line",
     {"object Form1: TForm1", "  Hint = 'groupview'", "  Datasource2 = late", "end"},
     {"object Form1: TForm1", "  Hint = 'groupview'", "  Datasource2 = late", "end"}},
    // A form inheriting from another declares its children with "inherited"
    // (or "inline", for a frame): the header ends at such a child as well, so
    // a grid's header, which the main source's "DBGrid" row would change, stays
    // where it is; its class, which only ends with the letters of an old
    // class, keeps its name.
    {"inherited form ends its header at an inherited child",
     {"inherited FrmCadastro: TFrmCadastro", "  Caption = 'Cadastro'", "  Datasource2 = ds2",
      "  inherited grid: TSoftDBGrid", "    DataSource = ds", "    Datasource2 = ds3", "  end", "end"},
     {"inherited FrmCadastro: TFrmCadastro", "  Caption = 'Cadastro'", "  Sources = <", "    Item", "    end",
      "    Item", "  Datasource = ds2", "    end>", "  inherited grid: TSoftDBGrid", "    DataSource = ds",
      "    Datasource2 = ds3", "  end", "end"}},
    {"header ends at an inline frame",
     {"object Form1: TForm1", "  inline Frame1: TFrameDBGrid", "    Datasource2 = late", "  end", "end"},
     {"object Form1: TForm1", "  inline Frame1: TFrameDBGrid", "    Datasource2 = late", "  end", "end"}},
    {"inherited form ends its header at an object child",
     {"inherited Form2: TForm2", "  object Panel1: TPanel", "    Datasource2 = ds2", "  end", "end"},
     {"inherited Form2: TForm2", "  object Panel1: TPanel", "    Datasource2 = ds2", "  end", "end"}},
    {"a value holding \"object \" is no header",
     {"object Form1: TForm1", "  Hint = 'object Form1: TForm1'", "  Datasource2 = ds2", "end"},
     {"object Form1: TForm1", "  Hint = 'object Form1: TForm1'", "  Sources = <", "    Item", "    end",
      "    Item", "  Datasource = ds2", "    end>", "end"}},
    // The groups rename property names: the form's own header, values that
    // mention an old name and the lines of a value spread over several lines
    // stay where they are, as they are.
    {"form named after an old property",
     {"inherited frmBaseDBGridEhList: TfrmBaseDBGridEhList", "  Caption = 'frmBaseDBGridEhList'",
      "  OnKeyDown = DBGrid1KeyDown", "  ActiveControl = DBGrid1", "  Hint = ", "    'Datasource2 = x'",
      "  DBGrid = DBGrid1", "end"},
     {"inherited frmBaseDBGridEhList: TfrmBaseDBGridEhList", "  Caption = 'frmBaseDBGridEhList'",
      "  OnKeyDown = DBGrid1KeyDown", "  ActiveControl = DBGrid1", "  Hint = ", "    'Datasource2 = x'",
      "  Sources = <", "    Item", "  Grid = DBGrid1", "    end>", "end"}},
    {"object form named after an old property",
     {"object FormDatasource2: TFormDatasource2", "  Left = 1", "end"},
     {"object FormDatasource2: TFormDatasource2", "  Left = 1", "end"}},
    {"work panel wrapped in a panels collection",
     {"object Form1: TForm1", "  DataWork4Panel = Panel2", "end"},
     {"object Form1: TForm1", "  Sources = <", "    Item", "    end", "    Item", "    end", "    Item",
      "    end", "    Item", "  Panels = <", "    Item", "  Panel = Panel2", "    end>", "    end>", "end"}},
    {"grid lookup rows apply shorter name first",
     {"object Form1: TForm1", "  GridLookupTable = T", "  GridLookupPanel = P", "end"},
     {"object Form1: TForm1", "  Sources = <", "    Item", "    end", "    Item", "    end", "    Item",
      "  GridPanel = P", "  Table = T", "    end>", "end"}},
    {"table of a query component and a button",
     {"object Form1: TForm1", "  object adot_clients: TADOTable", "    TableName = 'CLIENTS'", "  end",
      "  object bt_fermer: TdxButton", "  end", "end"},
     {"object Form1: TForm1", "  object zq_clients: TZQuery", "    SQL.Strings = ('SELECT * FROM CLIENTS')",
      "  end", "  object bt_fermer: TFWClose", "  end", "end"}},
    {"no header property", {"object Form1: TForm1", "  Left = 1", "end"}, {"object Form1: TForm1", "  Left = 1", "end"}},
    {"empty form file", {}, {}},
};

// Items are counted from 0 and missing ones are created empty. "DataWork4Panel = Panel2" belongs
// to item 3, so three empty items come before it; its line is then wrapped in a Panels collection
// inside that item. A moved line goes in right under its Item line, which is why Datasource2Key
// followed by Datasource2Navigator comes out with Navigator first.
TEST(FormMigration, TableOfCases) {
    for (const Case& c : kCases) {
        EXPECT_EQ(migrateLines(c.input, true), c.expected) << c.name;
    }
}

// The panel and button searches of every line are answered from one search over
// the text for the lines the header and the panels have not written. Forms where
// the written lines sit everywhere: panels moved out of the header, panel lines
// in the body (two in a row, one whose rename leaves the name again), buttons
// next to all of them, line ends of every kind; each must give what searching
// every line gives, with one yield per line each time.
TEST(FormMigration, SearchesOverTheTextAgreeWithSearchesOfEveryLine) {
    // The rows reach the collection out of order: DataWork4Panel creates items 0 to 3, then the
    // later rows go into items 1, 2 and 0, pushing down lines already written. The button line
    // between them is not moved and ends up after the collection. The first line must keep its 21
    // characters, line end included, because a form below cuts it off by that count.
    const std::string header =
        "object Form1: TForm1\n  DataWork4Panel = P1\n  bt_ok: TJvXPButton\n  Datasource2Panel = P2\n"
        "  GridLookupPanel = P3\n  DBGrid = g\n";
    // Wrapping turns one panel line into four, so after A is wrapped, B stands three lines lower
    // than in the text that was searched. PanelToReplaceToReplace becomes PanelToReplace once its
    // name is shortened to Panel, so a written line can hold the searched word again. The line
    // with D needs both the panel and the button pass, and one button class is in lower case. The
    // first line is a child object, which ends the header.
    const std::string body =
        "  object bt_quit: TJvXPButton\n  end\n  PanelToReplace = A\n  PanelToReplace = B\n"
        "  x: tjvxpbutton; bt_print\n  PanelToReplaceToReplace = C\n  bt_annul: TJvXPButton\n"
        "  object P: TPanel\n  PanelToReplace = D bt_enr TJvXPButton\n  end\nend\n";
    // In the form with a second object, substr(21) drops "object Form1: TForm1" and its LF, so the
    // same header rows come again inside a child, where they must not be moved. The form without a
    // final line end puts a panel and a button on its last line, and the empty one has no line to
    // search.
    const std::vector<std::pair<const char*, std::string>> forms = {
        {"header and body", header + body},
        {"body only", "object Form1: TForm1\n  Left = 1\n" + body},
        {"header only", header + "end\n"},
        {"second object ends the header", header + "  object A: TA\n" + header.substr(21) + body},
        {"no line end at the end", header + body + "  PanelToReplace = E TJvXPButton"},
        {"CR LF line ends", "object Form1: TForm1\r\n  DataWork4Panel = P\r\n  object b: TJvXPButton\r\n"
                            "  PanelToReplace = Q\r\n  bt_ok: TJvXPButton\r\nend\r\n"},
        {"CR line ends", "object Form1: TForm1\r  Datasource2Panel = P\r  bt_quit: TJvXPButton\rend\r"},
        {"empty", ""},
    };
    for (const auto& [name, text] : forms) {
        std::vector<std::string> results;
        std::vector<int> yields;
        // The order fixes the indexes used below: 0 is the engine's own rewriter, 1 the full
        // rewrite.
        for (const bool inFull : {false, true}) {
            // A new host for each run, so that its yield count starts afresh and covers that run
            // alone. It is declared before the engine, which keeps a reference to it.
            RecordingHost host;
            TStringList lines;
            if (inFull) {
                testing::rewriteInFull(host, lines, text, true);
            } else {
                // Calling the rewriter directly skips the re-encoding, the change of line ends to
                // LF and the replacement list. The CR LF and CR forms thus reach the searches and
                // the split as written, and the origins of the lines have to agree with the list
                // for those line ends as well.
                MigrationEngine engine(host);
                engine.ConvertitLigneDFM(lines, text);
            }
            results.push_back(lines.text());
            yields.push_back(host.yields);
        }
        // The two runs are compared with each other, not with a written-out result; exact outputs
        // are the business of the case table above.
        EXPECT_EQ(results[0], results[1]) << name;
        // A line that the search rules out must still yield. Skipping the yield along with the
        // work would leave the text right but call the host less often during a long form.
        EXPECT_EQ(yields[0], yields[1]) << name;
    }
}

}  // namespace
}  // namespace porter::migrator
