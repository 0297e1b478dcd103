/*
 * Runs forms, written as vectors of lines, through ConverterEngine::ConvertitLigneDFM and compares
 * what comes out with the lines expected. convert builds a new engine and list for one run;
 * expectForms puts each table row through it twice, so a rule whose output a further run would
 * change fails its case. checkFormText judges input and output as form text, and the last test
 * holds that judge itself to forms it must reject. The tests after the tables cover the host's
 * yields, the earlier revision, the errors raised on unfinished or cut input, and equality with a
 * second set of line rules. No engine, list or host is shared between tests.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/errors.h"
#include "common/host.h"
#include "common/line_list.h"
#include "converter/converter_engine.h"
#include "converter/naive_rules_test_support.h"
#include "testing/form_text_check.h"
#include "testing/recording_host.h"

namespace porter::converter {
namespace {

using Lines = std::vector<std::string>;
using testing::checkFormText;

// One row of a table. The name only points at text the row does not own, so that text must live
// until expectForms returns: a string literal does, and ColumnProperties keeps its strings in a
// vector for this.
struct FormCase {
    const char* name;
    Lines input;
    // Compared whole, indentation included: the collection lines the pass writes itself stand at a
    // fixed indentation, whatever the grid's depth, while lines it keeps stay at their old column.
    Lines expected;
};

// Each call starts a new engine on a copy of the input, so one run leaves nothing behind for the
// next. A null host means the local NullHost, and null rules mean the line rules the engine
// already has. Errors raised by the engine pass through to the caller and the half-edited list is
// lost with them; a test that has to look at the list after an error drives the engine itself.
Lines convert(const Lines& input, Revision revision = Revision::Current, Host* host = nullptr,
              const LineRules* rules = nullptr) {
    // Locals are destroyed in reverse order, so standing before the engine keeps this host alive
    // as long as the engine, also when an exception leaves the function.
    NullHost quiet;
    ConverterEngine engine(host != nullptr ? *host : quiet, revision);
    if (rules != nullptr) engine.setLineRules(*rules);
    TStringList lines(input);
    // The list is edited in place, while input stays as it was; callers compare the result with it
    // or convert it again under another setting.
    engine.ConvertitLigneDFM(lines, "Form1.dfm");
    return lines.lines();
}

// Every case here is a whole form: the output must equal the expected lines
// and read as form text, and converting it again must change nothing (a run
// stopped by an error is finished by running it again over what it wrote).
void expectForms(const std::vector<FormCase>& cases) {
    for (const FormCase& c : cases) {
        SCOPED_TRACE(c.name);
        // ASSERT_EQ leaves only this function: a case whose input is not a form ends the remaining
        // cases of its table, and the calling test goes on after the call. The check keeps a
        // mistyped case from being taken for the behaviour of a rule.
        ASSERT_EQ(checkFormText(c.input), "") << "input of the case is not a form";
        const Lines out = convert(c.input);
        EXPECT_EQ(out, c.expected);
        EXPECT_EQ(checkFormText(out), "");
        // The second run meets no column object any more. In the worked example it enters the grid
        // at the TExtDBGrid header, finds neither a view class nor a column class, and leaves the
        // lines as they are until the "end" at column 3 takes it out again. If it opened a
        // collection there, Title.Caption would become Title.Title.Caption.
        EXPECT_EQ(convert(out), out) << "a second conversion changes the form";
    }
}

// The view header at column 5 is deleted and its properties are walked: DataSource stays, the "<>"
// summary goes. The NOM header at column 7 turns into the "Columns" line plus an "item" line, and
// its own "end" is deleted. The CODE header then becomes "end" and "item". CODE's "end" is
// followed by another closing line, so the view's "end" at column 5 becomes "end>" and CODE's
// goes.
TEST(FormRewriting, WorkedExampleLineForLine) {
    const Lines input = {
        "object Form1: TForm1",
        "  object ExtDBGrid1: TExtDBGrid",
        "    Left = 0",
        "    object ExtDBGrid1DBTableView1: TExtDBGridDBTableView",
        "      DataController.DataSource = ds",
        "      DataController.Summary.DefaultGroupSummaryItems = <>",
        "      object ExtDBGrid1DBTableView1NOM: TExtDBGridDBColumn",
        "        Caption = 'Nom'",
        "        DataBinding.FieldName = 'NOM'",
        "        Properties.ReadOnly = True",
        "        Width = 100",
        "      end",
        "      object ExtDBGrid1DBTableView1CODE: TExtDBGridDBColumn",
        "        DataBinding.FieldName = 'CODE'",
        "      end",
        "    end",
        "    object ExtDBGrid1Level1: TExtDBGridLevel",
        "      GridView = ExtDBGrid1DBTableView1",
        "    end",
        "  end",
        "  object BtnFermer: TJvXPButton",
        "    Properties.OnClick = BtnFermerClick",
        "  end",
        "end",
    };
    // The level object has to be gone before the grid detection sees it: its class TExtDBGridLevel
    // holds the text TExtDBGrid, and the "end>" at column 5 has by then taken the pass out of the
    // grid, so the header would open the grid state anew. The grid's own "end" at column 3 is read
    // as a line outside a grid, and the button after it gets the general rules.
    const Lines expected = {
        "object Form1: TForm1",
        "  object ExtDBGrid1: TExtDBGrid",
        "    Left = 0",
        "      DataController.DataSource = ds",
        "              Columns = <",
        "              item",
        "        Title.Caption = 'Nom'",
        "        FieldName = 'NOM'",
        "        Width = 100",
        "              end",
        "              item",
        "        FieldName = 'CODE'",
        "    end>",
        "  end",
        "  object BtnFermer: TFWClose",
        "    OnClick = BtnFermerClick",
        "  end",
        "end",
    };
    expectForms({{"worked example", input, expected}});
}

// removeUnwantedBlock is the first rule for a line in each state of the pass. After deleting a
// block it steps back one line, so that the line which moved up is read next. The case with Intl
// and Ctl in a row depends on that: without the step, Ctl's header would be passed over and its
// block would stay. In the inherited case the block's end is the one at column 3, under
// "inherited"; the nested style's "end" at column 5 does not close it.
TEST(FormRewriting, UnwantedBlocks) {
    // In the string value case the hint opens no block, so nothing is deleted, yet its text holds
    // TExtDBGrid and the detection enters the grid. The level column is 0 there, since the line
    // has no "object" in it, and the position of "end" is 0 too, so endOfGridOrTree leaves the
    // grid on the same line. This is why the line after it still loses its "DataBinding." prefix.
    expectForms({
        {"the level object of a grid goes with its block",
         {"object Form1: TForm1",
          "  object G: TExtDBGrid",
          "    object GView: TExtDBGridDBTableView",
          "      object GViewA: TExtDBGridDBColumn",
          "        DataBinding.FieldName = 'A'",
          "      end",
          "    end",
          "    object GLevel1: TExtDBGridLevel",
          "      GridView = GView",
          "    end",
          "  end",
          "end"},
         {"object Form1: TForm1",
          "  object G: TExtDBGrid",
          "              Columns = <",
          "              item",
          "        FieldName = 'A'",
          "    end>",
          "  end",
          "end"}},
        {"a style repository inside a grid goes with its nested styles",
         {"object Form1: TForm1",
          "  object G: TExtDBGrid",
          "    object GStyles: TcxStyleRepository",
          "      object GStyle1: TcxStyle",
          "        Color = clRed",
          "      end",
          "    end",
          "    object GView: TExtDBGridDBTableView",
          "      object GViewA: TExtDBGridDBColumn",
          "        DataBinding.FieldName = 'A'",
          "      end",
          "    end",
          "  end",
          "end"},
         {"object Form1: TForm1",
          "  object G: TExtDBGrid",
          "              Columns = <",
          "              item",
          "        FieldName = 'A'",
          "    end>",
          "  end",
          "end"}},
        {"an inherited header is removed with its block, closed under its first word",
         {"inherited Form2: TForm2",
          "  inherited cxStyleRepository2: TcxStyleRepository",
          "    object cxStyle1: TcxStyle",
          "      Color = clRed",
          "    end",
          "  end",
          "  inherited BtnFermer: TJvXPButton",
          "  end",
          "end"},
         {"inherited Form2: TForm2",
          "  inherited BtnFermer: TFWClose",
          "  end",
          "end"}},
        {"an unwanted block as the first child and two in a row",
         {"object Form1: TForm1",
          "  object Intl: TcxIntl",
          "  end",
          "  object Ctl: TcxEditStyleController",
          "    Style.Color = clRed",
          "  end",
          "  Caption = 'x'",
          "end"},
         {"object Form1: TForm1",
          "  Caption = 'x'",
          "end"}},
        {"a string value naming an unwanted class is an ordinary line",
         {"object Form1: TForm1",
          "  object Lbl: TLabel",
          "    Hint = 'TExtDBGridLevel'",
          "    DataBinding.FieldName = 'TcxStyle'",
          "  end",
          "end"},
         {"object Form1: TForm1",
          "  object Lbl: TLabel",
          "    Hint = 'TExtDBGridLevel'",
          "    FieldName = 'TcxStyle'",
          "  end",
          "end"}},
    });
}

// Which "end" closes the collection depends on the view level. Under a view at column 5 the
// columns stand at column 7: their closing lines go, nextColumn writes an "end" before each
// further item, and the view's "end" becomes "end>". Without a view the columns stand at column 5
// and their closing lines stay as item ends, so nextColumn writes only "item"; the last one
// becomes "end>" as no column header follows. In the banded case the lines from the grid's "end"
// through the "end>" of Bands go, so GBandedB directly follows GA.
TEST(FormRewriting, GridLayouts) {
    // Where the view closes first, TColumnIndex is both a view class and a column class, so the
    // loop of skipViewLevel does not run and Tag is read as a plain grid line. The "end" at column
    // 5 then opens the collection. GCol1 finds the fresh "item" above it and only loses its
    // header; GCol2 writes "end" and "item". GCol2's own "end" stays until the grid's "end" at
    // column 3 is read, which turns the line above it into "end>".
    expectForms({
        {"view properties stay ahead of the collection, the view's collections go",
         {"object Form1: TForm1",
          "  object G: TExtDBGrid",
          "    Left = 0",
          "    object GView: TExtDBGridDBTableView",
          "      DataController.DataSource = ds",
          "      DataController.Summary.FooterSummaryItems = <",
          "        item",
          "          Kind = skSum",
          "          FieldName = 'TOTAL'",
          "        end>",
          "      OptionsView.GroupByBox = False",
          "      Style.Color = clWindow",
          "      object GViewA: TExtDBGridDBColumn",
          "        DataBinding.FieldName = 'A'",
          "      end",
          "    end",
          "  end",
          "end"},
         {"object Form1: TForm1",
          "  object G: TExtDBGrid",
          "    Left = 0",
          "      DataController.DataSource = ds",
          "      OptionsView.GroupByBox = False",
          "      Style.Color = clWindow",
          "              Columns = <",
          "              item",
          "        FieldName = 'A'",
          "    end>",
          "  end",
          "end"}},
        {"with a view level, column closing lines go and the view's becomes end>",
         {"object Form1: TForm1",
          "  object G: TExtDBGrid",
          "    object GView: TExtDBGridDBTableView",
          "      object GViewA: TExtDBGridDBColumn",
          "        DataBinding.FieldName = 'A'",
          "      end",
          "      object GViewB: TExtDBGridDBColumn",
          "        DataBinding.FieldName = 'B'",
          "      end",
          "      object GViewC: TExtDBGridDBColumn",
          "        DataBinding.FieldName = 'C'",
          "      end",
          "    end",
          "  end",
          "  object Btn: TButton",
          "    Properties.OnClick = BtnClick",
          "  end",
          "end"},
         {"object Form1: TForm1",
          "  object G: TExtDBGrid",
          "              Columns = <",
          "              item",
          "        FieldName = 'A'",
          "              end",
          "              item",
          "        FieldName = 'B'",
          "              end",
          "              item",
          "        FieldName = 'C'",
          "    end>",
          "  end",
          "  object Btn: TButton",
          "    OnClick = BtnClick",
          "  end",
          "end"}},
        {"without a view level, the one column's closing line becomes end>",
         {"object Form1: TForm1",
          "  object G: TExtDBGrid",
          "    Left = 0",
          "    object GA: TExtDBGridDBColumn",
          "      Caption = 'A'",
          "    end",
          "  end",
          "end"},
         {"object Form1: TForm1",
          "  object G: TExtDBGrid",
          "    Left = 0",
          "              Columns = <",
          "              item",
          "      Title.Caption = 'A'",
          "    end>",
          "  end",
          "end"}},
        {"without a view level, column closing lines stay as item ends, the last is end>",
         {"object Form1: TForm1",
          "  object G: TExtDBGrid",
          "    object GA: TExtDBGridDBColumn",
          "      DataBinding.FieldName = 'A'",
          "    end",
          "    object GB: TExtDBGridDBColumn",
          "      DataBinding.FieldName = 'B'",
          "    end",
          "    object GC: TExtDBGridDBColumn",
          "      DataBinding.FieldName = 'C'",
          "    end",
          "    object GLevel: TExtDBGridLevel",
          "    end",
          "  end",
          "end"},
         {"object Form1: TForm1",
          "  object G: TExtDBGrid",
          "              Columns = <",
          "              item",
          "      FieldName = 'A'",
          "    end",
          "              item",
          "      FieldName = 'B'",
          "    end",
          "              item",
          "      FieldName = 'C'",
          "    end>",
          "  end",
          "end"}},
        {"a banded view after the grid continues its collection",
         {"object Form1: TForm1",
          "  object G: TExtDBGrid",
          "    object GA: TExtDBGridDBColumn",
          "      DataBinding.FieldName = 'A'",
          "    end",
          "  end",
          "  object GBanded: TExtDBGridDBBandedTableView",
          "    Bands = <",
          "      item",
          "        Caption = 'Bande 1'",
          "      end>",
          "    object GBandedB: TExtDBGridDBBandedColumn",
          "      Position.BandIndex = 0",
          "      DataBinding.FieldName = 'B'",
          "    end",
          "  end",
          "end"},
         {"object Form1: TForm1",
          "  object G: TExtDBGrid",
          "              Columns = <",
          "              item",
          "      FieldName = 'A'",
          "    end",
          "              item",
          "      FieldName = 'B'",
          "    end>",
          "  end",
          "end"}},
        {"columns written after their view, which closed first",
         {"object Form1: TForm1",
          "  object G: TExtDBGrid",
          "    object GIdx: TColumnIndex",
          "      Tag = 1",
          "    end",
          "    object GCol1: TExtDBGridDBColumn",
          "      Caption = 'A'",
          "    end",
          "    object GCol2: TExtDBGridDBColumn",
          "      Caption = 'B'",
          "    end",
          "  end",
          "end"},
         {"object Form1: TForm1",
          "  object G: TExtDBGrid",
          "      Tag = 1",
          "              Columns = <",
          "              item",
          "      Title.Caption = 'A'",
          "              end",
          "              item",
          "      Title.Caption = 'B'",
          "    end>",
          "  end",
          "end"}},
        {"a tree loses its column objects and its closing line ends the tree",
         {"object Form1: TForm1",
          "  object Tree: TDBCheckVirtualDBTreeEx",
          "    Header.Options = [hoVisible]",
          "    Properties.OnChange = TreeChange",
          "    object TreeCol1: TDBCheckVirtualDBTreeExColumn",
          "      FieldName = 'NOM'",
          "    end",
          "    object TreeCol2: TDBCheckVirtualDBTreeExColumn",
          "      FieldName = 'CODE'",
          "    end",
          "  end",
          "  object Btn: TButton",
          "    Properties.OnClick = BtnClick",
          "  end",
          "end"},
         {"object Form1: TForm1",
          "  object Tree: TDBCheckVirtualDBTreeEx",
          "    Header.Options = [hoVisible]",
          "    Properties.OnChange = TreeChange",
          "  end",
          "  object Btn: TButton",
          "    OnClick = BtnClick",
          "  end",
          "end"}},
        {"a grid with neither view nor columns is left as it is",
         {"object Form1: TForm1",
          "  object G: TExtDBGrid",
          "    Properties.OnChange = GChange",
          "  end",
          "  object E: TEdit",
          "    Properties.OnChange = EChange",
          "  end",
          "end"},
         {"object Form1: TForm1",
          "  object G: TExtDBGrid",
          "    Properties.OnChange = GChange",
          "  end",
          "  object E: TEdit",
          "    OnChange = EChange",
          "  end",
          "end"}},
        {"a view level without columns: the grid's closing line ends the grid",
         {"object Form1: TForm1",
          "  object G: TExtDBGrid",
          "    object GView: TExtDBGridDBTableView",
          "      Properties.ReadOnly = True",
          "    end",
          "  end",
          "  object BtnFermer: TJvXPButton",
          "    mmHeight = 4233",
          "  end",
          "end"},
         {"object Form1: TForm1",
          "  object G: TExtDBGrid",
          "      Properties.ReadOnly = True",
          "  end",
          "  object BtnFermer: TFWClose",
          "    Height = 4",
          "  end",
          "end"}},
    });
}

// One column line inside a grid with a view level, and what becomes of it.
TEST(FormRewriting, ColumnProperties) {
    struct Row {
        const char* line;
        Lines expected;  // nothing: the line is dropped
    };
    // The rules look for text anywhere in the line, not for whole names. MinWidth holds "Width"
    // and so goes on to the general rules, which leave it alone. Caption = 'Style.Color' first
    // becomes Title.Caption = 'Style.Color', and the renaming then cuts the value to 'Color'.
    // DataBinding.DataSource holds none of FieldName, Caption and Width, so it keeps its prefix
    // here, though the same line outside a grid loses it.
    const std::vector<Row> rows = {
        {"Properties.ReadOnly = True", {}},
        {"Options.Editing = False", {}},
        {"Styles.Content = cxStyle1", {}},
        {"Position.ColIndex = 0", {}},
        {"PropertiesClassName = 'TcxTextEditProperties'", {}},
        {"GroupSummaryItems = <>", {}},
        {"Caption = 'Nom'", {"Title.Caption = 'Nom'"}},
        {"DataBinding.FieldName = 'NOM'", {"FieldName = 'NOM'"}},
        // A caption goes on through the renaming of property paths.
        {"Caption = 'Style.Color'", {"Title.Caption = 'Color'"}},
        {"MinWidth = 20", {"MinWidth = 20"}},
        // Neither field, caption nor width: unchanged, not renamed.
        {"DataBinding.DataSource = ds", {"DataBinding.DataSource = ds"}},
        {"Style.Color = clRed", {"Style.Color = clRed"}},
        {"Visible = False", {"Visible = False"}},
    };
    std::vector<FormCase> cases;
    std::vector<std::string> names;
    // The cases keep pointers into these strings. Without the room reserved up front, a push_back
    // could move the strings to new storage, and a short string keeps its characters inside
    // itself, so the earlier names would dangle.
    names.reserve(rows.size());
    for (const Row& r : rows) {
        names.push_back(r.line);
        // The line under test stands right after the column's header, and Width follows it. Width
        // = 80 has to come out untouched whether the line before it stays, changes or is deleted;
        // after a deletion the step back makes it the next line read.
        Lines input = {"object Form1: TForm1",
                       "  object G: TExtDBGrid",
                       "    object GView: TExtDBGridDBTableView",
                       "      object GViewA: TExtDBGridDBColumn",
                       std::string("        ") + r.line,
                       "        Width = 80",
                       "      end",
                       "    end",
                       "  end",
                       "end"};
        // The grid's header stays and the view's header is gone without a trace; the column's
        // header has become the last two of these lines.
        Lines expected = {"object Form1: TForm1", "  object G: TExtDBGrid", "              Columns = <",
                          "              item"};
        // A kept line still has its eight spaces, since the column rules replace text within the
        // line. An empty list adds nothing, which stands for a deleted line.
        for (const std::string& e : r.expected) expected.push_back("        " + e);
        // The column's "end" at column 7 is gone, and the view's "end" at column 5 carries the ">"
        // of the collection.
        expected.insert(expected.end(), {"        Width = 80", "    end>", "  end", "end"});
        cases.push_back({names.back().c_str(), input, expected});
    }
    expectForms(cases);
}

// In the first case the property stands at column 5, so only an "end>" at column 7 closes the
// list; an item's plain "end" does not match. The text grows to 'NOM,VILLE,CP, and its last comma
// is then turned into the closing quote; the caption adds nothing. The finished line takes the
// place of the list's closing line, with two fixed spaces of indentation instead of the property's
// four.
TEST(FormRewriting, LookupListColumns) {
    // A "<>" list has no "end>" of its own. A search for one would run on into the next component,
    // whose list also closes at column 7, and would take Other's header along; the second lookup
    // is in that case to show it. When no field is named, the text still ends in its opening
    // quote, so a second quote is added in place of the swapped comma.
    expectForms({
        {"several columns make one LookupDisplay line",
         {"object Form1: TForm1",
          "  object Lookup: TcxDBLookupComboBox",
          "    Properties.ListColumns = <",
          "      item",
          "        FieldName = 'NOM'",
          "      end",
          "      item",
          "        Caption = 'Ville'",
          "        FieldName = 'VILLE'",
          "      end",
          "      item",
          "        FieldName = 'CP'",
          "      end>",
          "    Properties.ListSource = dsVilles",
          "  end",
          "end"},
         {"object Form1: TForm1",
          "  object Lookup: TcxDBLookupComboBox",
          "  LookupDisplay = 'NOM,VILLE,CP'",
          "    LookupSource = dsVilles",
          "  end",
          "end"}},
        {"one column",
         {"object Form1: TForm1",
          "  object Lookup: TcxDBLookupComboBox",
          "    Properties.ListColumns = <",
          "      item",
          "        FieldName = 'CODE'",
          "      end>",
          "  end",
          "end"},
         {"object Form1: TForm1",
          "  object Lookup: TcxDBLookupComboBox",
          "  LookupDisplay = 'CODE'",
          "  end",
          "end"}},
        {"columns naming no field give an empty display, still a closed string",
         {"object Form1: TForm1",
          "  object Lookup: TcxDBLookupComboBox",
          "    Properties.ListColumns = <",
          "      item",
          "        Caption = 'Nom'",
          "      end>",
          "  end",
          "end"},
         {"object Form1: TForm1",
          "  object Lookup: TcxDBLookupComboBox",
          "  LookupDisplay = ''",
          "  end",
          "end"}},
        {"an empty one-line list goes alone",
         {"object Form1: TForm1",
          "  object Lookup: TcxDBLookupComboBox",
          "    Properties.ListColumns = <>",
          "    Properties.KeyFieldNames = 'ID'",
          "  end",
          "  object Other: TcxDBLookupComboBox",
          "    Properties.ListColumns = <",
          "      item",
          "        FieldName = 'X'",
          "      end>",
          "  end",
          "end"},
         {"object Form1: TForm1",
          "  object Lookup: TcxDBLookupComboBox",
          "    LookupField = 'ID'",
          "  end",
          "  object Other: TcxDBLookupComboBox",
          "  LookupDisplay = 'X'",
          "  end",
          "end"}},
    });
}

// The first case looks for "end>" at column 7, two right of its property. The nested SubItems list
// closes at column 11 and is passed over. Bar2's Items closes at column 7 as well, but the search
// stops at the first match, so Bar's caption and closing line and Bar2's header all stay.
TEST(FormRewriting, ItemsCollections) {
    // The part of the name after its last dot is compared in full. Properties.Items and
    // SubItems.Items both leave "Items" and go; ItemsEx, ItemsData and DefaultGroupSummaryItems
    // merely contain the word and stay. Items.Strings leaves "Strings", so a string list keeps its
    // lines.
    expectForms({
        {"a collection named Items goes through its own closing line, nested ones included",
         {"object Form1: TForm1",
          "  object Bar: TdxBar",
          "    Items = <",
          "      item",
          "        Caption = 'A'",
          "      end",
          "      item",
          "        SubItems = <",
          "          item",
          "            Caption = 'B'",
          "          end>",
          "      end>",
          "    Caption = 'Barre'",
          "  end",
          "  object Bar2: TdxBar",
          "    Items = <",
          "      item",
          "      end>",
          "  end",
          "end"},
         {"object Form1: TForm1",
          "  object Bar: TdxBar",
          "    Caption = 'Barre'",
          "  end",
          "  object Bar2: TdxBar",
          "  end",
          "end"}},
        {"an empty one-line Items collection goes alone",
         {"object Form1: TForm1",
          "  object View: TPanel",
          "    Properties.OnChange = ViewChange",
          "    Items = <>",
          "    Tag = 2",
          "  end",
          "end"},
         {"object Form1: TForm1",
          "  object View: TPanel",
          "    OnChange = ViewChange",
          "    Tag = 2",
          "  end",
          "end"}},
        {"Items after the last dot goes; a name that only holds Items stays with its items",
         {"object Form1: TForm1",
          "  object Combo: TComboBoxEx",
          "    ItemsEx = <",
          "      item",
          "        Caption = 'Un'",
          "      end>",
          "    Properties.Items = <",
          "      item",
          "        Value = 1",
          "      end>",
          "  end",
          "  object View: TPanel",
          "    DataController.Summary.DefaultGroupSummaryItems = <>",
          "    ItemsData = <",
          "      item",
          "      end>",
          "    SubItems.Items = <>",
          "  end",
          "end"},
         {"object Form1: TForm1",
          "  object Combo: TComboBoxEx",
          "    ItemsEx = <",
          "      item",
          "        Caption = 'Un'",
          "      end>",
          "  end",
          "  object View: TPanel",
          "    DataController.Summary.DefaultGroupSummaryItems = <>",
          "    ItemsData = <",
          "      item",
          "      end>",
          "  end",
          "end"}},
        {"a string list named Items is not a collection",
         {"object Form1: TForm1",
          "  object Combo: TComboBox",
          "    Items.Strings = (",
          "      'Un'",
          "      'Deux')",
          "  end",
          "end"},
         {"object Form1: TForm1",
          "  object Combo: TComboBox",
          "    Items.Strings = (",
          "      'Un'",
          "      'Deux')",
          "  end",
          "end"}},
    });
}

TEST(FormRewriting, ItemsCollectionNeverClosedIsLeftAsItIs) {
    // The item's "end" at column 7 lacks the ">", so the search runs through to the end of the
    // list. Lines are erased only once a closing line is found, so nothing is gone by then, and
    // the property line goes on to the rules after this one.
    const Lines input = {"object Form1: TForm1", "  object Bar: TdxBar", "    Items = <",
                         "      item",          "        Caption = 'A'", "      end",
                         "  end",               "end"};
    // convert is called directly, because expectForms would refuse an input whose collection is
    // not closed.
    EXPECT_EQ(convert(input), input);
}

TEST(FormRewriting, ReportRules) {
    struct Row {
        const char* line;
        const char* expected;  // nullptr: the line is dropped
    };
    // The digits cut depend on how many there are: 4233 loses three, 500 loses two, 50 loses one
    // and 7 none, so at least one is left. 215900 gives 215, as the digits are cut and not
    // rounded. The sign is not counted: -500 has three digits, loses two and gives -5, where
    // counting the sign would cut three characters and leave a bare "-".
    const std::vector<Row> rows = {
        {"PreviewOptions.WindowState = wsMaximized", nullptr},
        {"PreviewOptions.WindowState = wsNormal", nullptr},
        {"PreviewOptions.PreviewBoundsRect = 0", nullptr},
        {"mmHeight = 4233", "Height = 4"},
        {"mmLeft = 500", "Left = 5"},
        {"mmTop = 50", "Top = 5"},
        {"mmWidth = 7", "Width = 7"},
        {"mmWidth = 215900", "Width = 215"},
        {"mmLeft = -500", "Left = -5"},
        {"mmTop = -5", "Top = -5"},
    };
    std::vector<FormCase> cases;
    for (const Row& r : rows) {
        Lines expected = {"object Form1: TForm1", "  object Report: TppReport"};
        if (r.expected != nullptr) expected.push_back(std::string("      ") + r.expected);
        expected.insert(expected.end(), {"    Tag = 1", "  end", "end"});
        // Tag comes after the line under test, so a dropped line is seen to take nothing else with
        // it.
        cases.push_back({r.line,
                         {"object Form1: TForm1", "  object Report: TppReport",
                          std::string("      ") + r.line, "    Tag = 1", "  end", "end"},
                         expected});
    }
    expectForms(cases);
}

// The order in the list decides the result. The pass reads the report first and copies the
// DataSource line of the pipeline below it; the pipeline's block goes only when the pass gets to
// it. A pipeline above the report has been deleted by the time the report is read. The line is
// copied as written in the pipeline, so Text1, whose property stood at column 7, gets its
// DataSource at column 5.
TEST(FormRewriting, ReportPipelines) {
    // Blocks of class TppDBPipeline go, while those of TppBDEPipeline stay in the output. The
    // components named Layout and False are bait: they would be found if the rule took a property
    // whose name merely ends in DataPipeline. In the same way the nested field's DataSource,
    // DataSourceName and the memo's strings are near matches that must not be taken for the
    // pipeline's own property.
    expectForms({
        {"a pipeline written after the report gives its data source",
         {"object Form1: TForm1",
          "  object Report: TppReport",
          "    DataPipeline = ppDBPipeline1",
          "    object Text1: TppDBText",
          "      DataPipeline = ppDBPipeline1",
          "      mmHeight = 4233",
          "    end",
          "  end",
          "  object ppDBPipeline1: TppDBPipeline",
          "    DataSource = dsClients",
          "    UserName = 'Clients'",
          "  end",
          "end"},
         {"object Form1: TForm1",
          "  object Report: TppReport",
          "    DataSource = dsClients",
          "    object Text1: TppDBText",
          "    DataSource = dsClients",
          "      Height = 4",
          "    end",
          "  end",
          "end"}},
        {"a pipeline written before the report is gone already: the line stays",
         {"object Form1: TForm1",
          "  object ppDBPipeline1: TppDBPipeline",
          "    DataSource = dsClients",
          "  end",
          "  object Report: TppReport",
          "    DataPipeline = ppDBPipeline1",
          "  end",
          "end"},
         {"object Form1: TForm1",
          "  object Report: TppReport",
          "    DataPipeline = ppDBPipeline1",
          "  end",
          "end"}},
        {"the last pipeline of that name counts",
         {"object Form1: TForm1",
          "  object Report: TppReport",
          "    DataPipeline = Pipe",
          "  end",
          "  object Pipe: TppDBPipeline",
          "    DataSource = dsFirst",
          "  end",
          "  object Pipe: TppDBPipeline",
          "    DataSource = dsLast",
          "  end",
          "end"},
         {"object Form1: TForm1",
          "  object Report: TppReport",
          "    DataSource = dsLast",
          "  end",
          "end"}},
        {"no data source in the pipeline: the line stays",
         {"object Form1: TForm1",
          "  object Report: TppReport",
          "    DataPipeline = Pipe",
          "  end",
          "  object Pipe: TppDBPipeline",
          "    UserName = 'x'",
          "  end",
          "end"},
         {"object Form1: TForm1",
          "  object Report: TppReport",
          "    DataPipeline = Pipe",
          "  end",
          "end"}},
        {"only the report's own DataPipeline property is replaced",
         {"object Form1: TForm1",
          "  object Report: TppReport",
          "    DataPipeline = Data",
          "    Template.DatabaseSettings.DataPipeline = Layout",
          "    ParentDataPipeline = False",
          "  end",
          "  object Data: TppDBPipeline",
          "    DataSource = dsData",
          "  end",
          "  object Layout: TppDBPipeline",
          "    DataSource = dsLayout",
          "  end",
          "  object False: TppBDEPipeline",
          "    DataSource = dsFalse",
          "  end",
          "end"},
         {"object Form1: TForm1",
          "  object Report: TppReport",
          "    DataSource = dsData",
          "    Template.DatabaseSettings.DataPipeline = Layout",
          "    ParentDataPipeline = False",
          "  end",
          "  object False: TppBDEPipeline",
          "    DataSource = dsFalse",
          "  end",
          "end"}},
        {"a pipeline without a data source of its own: a later data source component is not it",
         {"object Form1: TForm1",
          "  object Report: TppReport",
          "    object Text1: TppDBText",
          "      DataPipeline = Pipe",
          "    end",
          "  end",
          "  object Pipe: TppDBPipeline",
          "    UserName = 'Pipe'",
          "  end",
          "  object dsKardex: TDataSource",
          "    DataSet = qKardex",
          "  end",
          "end"},
         {"object Form1: TForm1",
          "  object Report: TppReport",
          "    object Text1: TppDBText",
          "      DataPipeline = Pipe",
          "    end",
          "  end",
          "  object dsKardex: TDataSource",
          "    DataSet = qKardex",
          "  end",
          "end"}},
        {"a pipeline without a data source of its own: a later string naming one is not it",
         {"object Form1: TForm1",
          "  object Report: TppReport",
          "    DataPipeline = Pipe",
          "  end",
          "  object Pipe: TppDBPipeline",
          "    object PipeField1: TppField",
          "      DataSource = dsNested",
          "    end",
          "    DataSourceName = 'ds'",
          "  end",
          "  object Memo1: TMemo",
          "    Lines.Strings = (",
          "      'DataSource'",
          "      'DataSource = ds')",
          "  end",
          "end"},
         {"object Form1: TForm1",
          "  object Report: TppReport",
          "    DataPipeline = Pipe",
          "  end",
          "  object Memo1: TMemo",
          "    Lines.Strings = (",
          "      'DataSource'",
          "      'DataSource = ds')",
          "  end",
          "end"}},
        {"the pipeline's own data source, past its nested blocks, in an inherited header",
         {"object Form1: TForm1",
          "  object Report: TppReport",
          "    DataPipeline = Pipe",
          "  end",
          "  inherited Pipe: TppBDEPipeline",
          "    object PipeField1: TppField",
          "      DataSource = dsNested",
          "    end",
          "    DataSource = dsOwn",
          "  end",
          "end"},
         {"object Form1: TForm1",
          "  object Report: TppReport",
          "    DataSource = dsOwn",
          "  end",
          "  inherited Pipe: TppBDEPipeline",
          "    object PipeField1: TppField",
          "      DataSource = dsNested",
          "    end",
          "    DataSource = dsOwn",
          "  end",
          "end"}},
    });
}

TEST(FormRewriting, FormWithoutSpecialComponentsIsRenamedLineByLine) {
    const Lines input = {
        "object Form1: TForm1",
        "  Caption = 'Clients'",
        "  object BtnFermer: TJvXPButton",
        "    Caption = 'Fermer'",
        "    OnClick = BtnFermerClick",
        "  end",
        "  object BtnSupp: TFlatSpeedButton",
        "  end",
        "  object EdCode: TcxDBTextEdit",
        "    DataBinding.DataSource = ds",
        "    DataBinding.FieldName = 'CODE'",
        "    Properties.OnChange = EdCodeChange",
        "    Style.Color = clWindow",
        "  end",
        "end",
    };
    const Lines expected = {
        "object Form1: TForm1",
        "  Caption = 'Clients'",
        "  object BtnFermer: TFWClose",
        "    Caption = 'Fermer'",
        "    OnClick = BtnFermerClick",
        "  end",
        "  object BtnSupp: TFSMDelete",
        "  end",
        "  object EdCode: TcxDBTextEdit",
        "    DataSource = ds",
        "    FieldName = 'CODE'",
        "    OnChange = EdCodeChange",
        "    Color = clWindow",
        "  end",
        "end",
    };
    // The expected lines are written out first, because the comparison below would also hold if
    // the renaming did nothing at all.
    expectForms({{"plain form", input, expected}});

    NullHost host;
    const ConverterEngine engine(host);
    Lines lineByLine = input;
    // ConvertitLigneDFMPas changes one line in place and is given nothing about its neighbours. An
    // equal result means that, for a form with no grid, collection or report in it, the pass adds
    // nothing of its own to the renaming.
    for (std::string& line : lineByLine) engine.ConvertitLigneDFMPas(line);
    EXPECT_EQ(convert(input), lineByLine);
}

TEST(FormRewriting, EmptyListStaysEmpty) {
    RecordingHost host;
    // The pass starts at index -1 and goes on while that is less than the count minus one. For an
    // empty list this is -1 < -1, so neither a rule nor the host call inside the loop is reached.
    EXPECT_TRUE(convert({}, Revision::Current, &host).empty());
    EXPECT_EQ(host.yields, 0);
}

TEST(FormRewriting, YieldsOncePerLine) {
    const Lines form = {"object Form1: TForm1", "  object E: TEdit", "    Properties.OnChange = X",
                        "  end", "end"};
    // The current pass calls the host at the top of each step, before any rule. This form loses no
    // line, so five lines give five yields, and the earlier revision is held to the same number.
    // Each revision gets its own host, so the count starts afresh.
    for (Revision revision : {Revision::Current, Revision::Earlier}) {
        RecordingHost host;
        convert(form, revision, &host);
        EXPECT_EQ(host.yields, static_cast<long>(form.size()));
    }
    // A removed block is not walked line by line.
    RecordingHost host;
    convert({"object Form1: TForm1", "  object S: TcxStyleRepository", "    Tag = 1", "  end", "end"},
            Revision::Current, &host);
    // The first step reads the form's header, the second the repository's header, which takes its
    // three lines with it, and the third the form's "end": three yields for five lines.
    EXPECT_EQ(host.yields, 3);
}

TEST(FormRewriting, EarlierRevisionRenamesFormStatePropertiesOnly) {
    // Most of this input is text the current rules would act on: a repository, a view level, a
    // "Properties." prefix, a button class and a height in "mm". Under the earlier revision those
    // lines have to come out as they went in.
    const Lines input = {
        "object Form1: TForm1",
        "  object Info: TOnFormInfoIni",
        "    SauvePosForm = True",
        "    SauvePosObjet = [feTEdit]",
        "  end",
        "  object S: TcxStyleRepository",
        "  end",
        "  object G: TExtDBGrid",
        "    object GView: TExtDBGridDBTableView",
        "      Properties.ReadOnly = True",
        "    end",
        "  end",
        "  object BtnFermer: TJvXPButton",
        "    mmHeight = 4233",
        "  end",
        "end",
    };
    Lines expected = input;
    // The indexes count from zero within input, so a line added above these two shifts both.
    expected[2] = "    SavePosForm = True";
    expected[3] = "    SavePosObjects = [feTEdit]";
    EXPECT_EQ(convert(input, Revision::Earlier), expected);
    // The expected text equals the output of the first run, so converting it stands for a second
    // conversion. It holds because neither new name is renamed again.
    EXPECT_EQ(convert(expected, Revision::Earlier), expected) << "a second conversion changes the form";
}

// Inputs the rules cannot finish on. Nothing is written back by the driver
// after an exception, so what matters is that it is raised, that it is the
// right one, and, where the rule can know before editing, that the list is
// left whole.
TEST(FormRewriting, UnfinishedInputRaises) {
    struct Row {
        const char* name;
        Lines input;
        // True where the error comes before any edit. False only leaves the list unchecked; it
        // does not claim that something changed.
        bool listUnchanged;
    };
    // In the lookup row the search for the closing line runs off the list before anything is
    // erased. The rows with a view have lost the view's header by the time a line past the end is
    // asked for. The column row without a view has five lines, and six once its header has become
    // two; its "end" at index 4 looks two lines ahead, at index 6, one past the last. In the
    // banded row the search for a column passes the Tag line and leaves the list the same way.
    const std::vector<Row> indexErrors = {
        {"lookup list without its closing line",
         {"object Form1: TForm1", "  object L: TcxDBLookupComboBox", "    Properties.ListColumns = <",
          "      item", "        FieldName = 'A'", "      end", "  end", "end"},
         true},
        {"view collection running past the end",
         {"object Form1: TForm1", "  object G: TExtDBGrid", "    object V: TExtDBGridDBTableView",
          "      Summary = <", "        item"},
         false},
        {"view header on the last line",
         {"object Form1: TForm1", "  object G: TExtDBGrid", "    object V: TExtDBGridDBTableView"},
         false},
        {"column closing line under a view on the last line",
         {"object Form1: TForm1", "  object G: TExtDBGrid", "    object V: TExtDBGridDBTableView",
          "      object VA: TExtDBGridDBColumn", "      end"},
         false},
        {"column closing line without a view near the end",
         {"object Form1: TForm1", "  object G: TExtDBGrid", "    object GA: TExtDBGridDBColumn",
          "    end", "  end"},
         false},
        {"banded view that never reaches a column or a closing line",
         {"object Form1: TForm1", "  object G: TExtDBGrid", "    object GA: TExtDBGridDBColumn",
          "    end", "  end", "  object B: TExtDBGridDBBandedTableView", "    Tag = 1"},
         false},
    };
    for (const Row& r : indexErrors) {
        SCOPED_TRACE(r.name);
        NullHost host;
        ConverterEngine engine(host);
        // The list is built here and not through convert, which would lose it along with the
        // exception.
        TStringList lines(r.input);
        EXPECT_THROW(engine.ConvertitLigneDFM(lines, "Form1.dfm"), ListIndexError);
        if (r.listUnchanged) {
            EXPECT_EQ(lines.lines(), r.input);
        }
    }

    // The repository opens at column 3, and the one "end" in the list stands at column 1, so the
    // block has no closing line.
    const Lines unclosed = {"object Form1: TForm1", "  Caption = 'x'", "  object S: TcxStyleRepository",
                            "    Tag = 1", "end"};
    NullHost host;
    ConverterEngine engine(host);
    TStringList lines(unclosed);
    // A plain try is used because the line number carried by the error is checked as well as its
    // type.
    try {
        engine.ConvertitLigneDFM(lines, "Form1.dfm");
        ADD_FAILURE() << "an unwanted block without its closing line must raise";
    } catch (const RuleError& e) {
        // The header is at index 2, and the error counts lines from 1.
        EXPECT_EQ(e.line(), 3);
    }
    EXPECT_EQ(lines.lines(), unclosed);
}

// Cut forms, as a damaged or half-saved file gives them: every prefix of the
// worked example and of a grid without a view, and the same forms with any one
// line missing. Each either converts or ends with one of the engine's errors;
// no read outside the list may get through unchecked.
TEST(FormRewriting, DamagedFormsEndWithAnEngineErrorOrConvert) {
    const std::vector<Lines> forms = {
        {"object Form1: TForm1", "  object ExtDBGrid1: TExtDBGrid", "    Left = 0",
         "    object V: TExtDBGridDBTableView", "      DataController.DataSource = ds",
         "      DataController.Summary.DefaultGroupSummaryItems = <>",
         "      object VNOM: TExtDBGridDBColumn", "        Caption = 'Nom'",
         "        DataBinding.FieldName = 'NOM'", "        Properties.ReadOnly = True",
         "      end", "      object VCODE: TExtDBGridDBColumn", "        Width = 3", "      end",
         "    end", "    object L1: TExtDBGridLevel", "      GridView = V", "    end", "  end",
         "  object Lk: TcxDBLookupComboBox", "    Properties.ListColumns = <", "      item",
         "        FieldName = 'A'", "      end>", "  end", "end"},
        {"object Form1: TForm1", "  object G: TExtDBGrid", "    object GA: TExtDBGridDBColumn",
         "      Caption = 'A'", "    end", "  end", "  object GB: TExtDBGridDBBandedTableView",
         "    Bands = <", "      item", "      end>", "    object GBB: TExtDBGridDBBandedColumn",
         "      Caption = 'B'", "    end", "  end", "end"},
    };
    for (const Lines& form : forms) {
        std::vector<Lines> damaged;
        // n runs up to form.size() itself, so the empty list and the whole form are among the
        // prefixes. For the second form, with 15 lines, that makes 16 prefixes, and the loop below
        // adds 15 variants with one line missing.
        for (std::size_t n = 0; n <= form.size(); ++n) damaged.emplace_back(form.begin(), form.begin() + n);
        for (std::size_t skip = 0; skip < form.size(); ++skip) {
            Lines d = form;
            d.erase(d.begin() + static_cast<long>(skip));
            damaged.push_back(d);
        }
        for (const Lines& d : damaged) {
            try {
                // The result is not looked at: a form that lacks a line may well convert to text
                // that is no form, so only the way the run ends is judged.
                convert(d);
            } catch (const EngineError&) {
                // the expected way for a damaged form to end
            } catch (const std::exception& e) {
                // Handlers are tried in order, so only an exception that is not an EngineError
                // gets here, such as the std::out_of_range of a standard container's checked
                // access. ADD_FAILURE records it without leaving the test, and the other variants
                // still run.
                ADD_FAILURE() << "unexpected exception: " << e.what() << " on " << d.size() << " lines";
            }
        }
    }
}

// The pass skips tests that a cheaper one proves would fail: class names all
// hold a "T", the grid columns "Column", the preview settings
// "PreviewOptions.", an "Items" property's name is part of its line; a block's
// column is only worked out where it is read; the unwanted-component test and
// the renaming look only where a row can match. Each form, cut short or
// missing a line, must give what the pass gives with the line rules written
// the plain way, down to the error.
TEST(FormRewriting, SkipsGiveWhatThePlainRulesGive) {
    // These forms put the searched words in awkward places: class names in hints and captions,
    // "end" inside Legend, "object" inside a value, class names in lower case, Items with no
    // blanks around the "=". A quick test that answered differently from the full one on such a
    // line would change the outcome.
    const std::vector<Lines> forms = {
        // A tree whose collection opens on a column header: the pass then runs
        // without grid or tree while the collection is open. A grid and a tree
        // without columns close at their header's column.
        {"object Form1: TForm1", "  object Tree1: TDBCheckVirtualDBTreeEx", "    Left = 0",
         "    object Col1: TExtDBGridDBColumn", "      Caption = 'A'", "      Width = 3",
         "    end", "    inherited Col2: TExtDBGridDBColumn", "      Legend = 'an object'",
         "      Caption = 'B'",
         "      Hint = 'TDBCheckVirtualDBTreeExColumn'", "    end", "    inline Frame1: TFrame",
         "      Items = <>", "    end", "  end", "  object E: TcxDBTextEdit",
         "    Properties.ReadOnly = True",
         "    Caption = 'E'", "  end", "  object G0: TExtDBGrid", "    Left = 1", "  end",
         "  object T0: TDBCheckVirtualDBTreeEx", "  end", "  object E2: TEdit",
         "    Properties.OnChange = X", "    Width = 4", "  end", "end"},
        // Grids with and without a view level, a banded view after the columns,
        // class names in values and in lower case.
        {"object Form1: TForm1", "  object G: TExtDBGrid", "    Hint = 'TExtDBGridDBTableView'",
         "    object V: TExtDBGridDBTableView", "      DataController.Summary.FooterSummaryItems = <",
         "        item", "          Column = VA", "        end>", "      object VA: TExtDBGridDBColumn",
         "        Caption = 'TColumnIndex'", "        Properties.ReadOnly = True",
         "        DataBinding.FieldName = 'A'", "      end", "      object VB: TColumnIndex",
         "        Width = 9", "      end", "    end", "    object GL: TExtDBGridLevel", "    end",
         "  end", "  object GB: TExtDBGridDBBandedTableView", "    Bands = <", "      item",
         "      end>", "    object GBB: TExtDBGridDBBandedColumn", "      Caption = 'B'",
         "    end", "  end", "  object g2: textdbgrid", "    object c: textdbgriddbcolumn",
         "      caption = 'column'", "    end", "  end", "  object G3: TExtDBGrid",
         "    object V3: TColumnIndex", "    end", "    object C3: TExtDBGridDBColumn",
         "      Styles.Content = S", "      PropertiesClassName = 'X'", "    end", "  end",
         "  object Tr: TDBCheckVirtualDBTreeEx", "    Header.Columns = <>", "  end", "end"},
        // "Items" properties and values, blanks around "=", lookups, reports.
        {"object Form1: TForm1", "  Items = <>", "  object B: TdxBarManager", "    Items = <",
         "      item", "        Caption = 'Items = <>'", "      end>", "    SummaryItems = <",
         "    >", "    Hint = 'Items = <'", "    ItemsX = <>", "   = <>", "  Items=<>",
         "    items = <>", "  end", "  object Lk: TcxDBLookupComboBox",
         "    Properties.ListColumns = <", "      item", "        FieldName = 'A'", "      end>",
         "    Properties.ListColumns = <>", "  end", "  object R: TppReport",
         "    DataPipeline = P", "    mmHeight = 1234", "    PreviewOptions.WindowState = wsNormal",
         "    PreviewOptions.Zoom = 2", "    Hint = 'previewoptions.windowstate'",
         "    PreviewOptions = PreviewBoundsRect", "  end", "  object P: TppDBPipeline",
         "    DataSource = ds", "  end", "end"},
    };
    // Turns an error into a one-line list, so the comparison covers errors too: two outcomes are
    // equal when both runs give the same lines or both fail with the same message. Both returns
    // must have the type Lines, or the lambda's return type could not be deduced.
    const auto outcome = [](const Lines& input, const LineRules& rules) {
        try {
            return convert(input, Revision::Current, nullptr, &rules);
        } catch (const EngineError& e) {
            return Lines{std::string("error: ") + e.what()};
        }
    };
    for (const Lines& form : forms) {
        std::vector<Lines> variants;
        // Starts at one line, not at the empty list, because the failure message below calls
        // front(), which must not be used on an empty vector.
        for (std::size_t n = 1; n <= form.size(); ++n) variants.emplace_back(form.begin(), form.begin() + n);
        for (std::size_t skip = 0; skip < form.size(); ++skip) {
            Lines v = form;
            v.erase(v.begin() + static_cast<long>(skip));
            variants.push_back(v);
        }
        for (const Lines& v : variants) {
            const Lines full = outcome(v, kNaiveLineRules);
            // Both runs go through the same pass; only the LineRules given to the engine differ.
            // kLineRules is such a LineRules value here, not the pass's private table of the same
            // name. ASSERT_EQ ends the test at the first variant that differs, and the message
            // gives the form's first line and the variant's length to find it by.
            ASSERT_EQ(outcome(v, kLineRules), full) << "form starting " << v.front() << ", " << v.size() << " lines";
        }
    }
}

// The checker the tables rely on must itself reject what is not a form.
TEST(FormTextCheck, RejectsBrokenForms) {
    struct Row {
        const char* name;
        Lines lines;
        // checkFormText returns an empty text for a form and a message otherwise. Only emptiness
        // is compared, so the wording of a message is free to change.
        bool valid;
    };
    // Some of the broken rows are what a rewriting rule could produce: the second "end" for one
    // item, which nextColumn avoids by looking at the line above, and the LookupDisplay string
    // left open, which the lookup rule avoids when no field is named. The row with its "end" at
    // column 4 under a header at column 3 matters because the pass pairs blocks with their closing
    // lines by column.
    const std::vector<Row> rows = {
        {"a form with a collection",
         {"object F: TF", "  C = <", "    item", "      A = 1", "    end", "    item", "    end>", "end"},
         true},
        {"an empty collection on one line", {"object F: TF", "  C = <>", "end"}, true},
        {"end at another column", {"object F: TF", "  object A: TA", "   end", "end"}, false},
        {"block not closed", {"object F: TF", "  object A: TA", "end"}, false},
        {"collection not closed", {"object F: TF", "  C = <", "    item", "    end", "end"}, false},
        {"item outside a collection", {"object F: TF", "  item", "  end", "end"}, false},
        {"a second end for one item",
         {"object F: TF", "  C = <", "    item", "    end", "    end", "    item", "    end>", "end"},
         false},
        {"unterminated string", {"object F: TF", "  LookupDisplay = '", "end"}, false},
        {"text after the end", {"object F: TF", "end", "  A = 1"}, false},
        {"empty list", {}, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(checkFormText(r.lines).empty(), r.valid) << checkFormText(r.lines);
    }
}

}  // namespace
}  // namespace porter::converter
