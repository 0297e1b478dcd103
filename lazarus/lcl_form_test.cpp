/*
 * Feeds short forms in text to lclForm and compares what comes back exactly: the filtered text,
 * the units and packages gathered, the class changes and the steps left by hand. Behind that one
 * call the text is parsed, filtered line by line and parsed again, so the tests pin the filter's
 * choices as well as both ways of falling back to the input. The expected results also rest on the
 * LCL tables behind lclClassFor, lclPublishes and lclPropertyValues, so a change in those tables
 * can fail a test here with the filter untouched. The tests share no state, and each builds its
 * own form.
 */
#include "lazarus/lcl_form.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace porter::lazarus {
namespace {

// The last line gets its "\n" too. Input and expected text are both built here, so a comparison
// fails on a lost line or a changed indentation and not on a missing final line end.
std::string joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    return text;
}

// The two texts are held as lists of lines without their ends. The name serves the failure message
// alone, where it tells which row of the table broke.
struct FormCase {
    const char* name;
    std::vector<std::string> input;
    std::vector<std::string> expected;
};

// The root's own class, TForm1 or TDM, is never looked up: its properties choose between TForm,
// TFrame and TDataModule. That is why most forms here carry a Caption or a ClientHeight. Without
// one the root would be checked as a TDataModule, and a property such as Color or BorderIcons
// would be judged by the wrong class.
TEST(LclForm, LeavesOutWhatTheLclDoesNotRead) {
    // Indentation decides how far a dropped value reaches. DesignSize stands at column 4, so the
    // lines at column 6 go with it, and Text, back at column 4, ends the drop. The Bands
    // collection goes the same way, its "end>" at column 6 included. In the Columns collection
    // that is kept, "end>" closes both the item and the collection, so ViewStyle is checked
    // against TListView again and not against TListColumn.
    const FormCase cases[] = {
        {"form properties the LCL form lacks",
         {"object Form1: TForm1", "  Left = 10", "  OldCreateOrder = False", "  Caption = 'Essai'",
          "  TextHeight = 13", "end"},
         {"object Form1: TForm1", "  Left = 10", "  Caption = 'Essai'", "end"}},
        {"a nested path checked through the property's class",
         {"object Form1: TForm1", "  ClientHeight = 200", "  HorzScrollBar.Range = 400",
          "  HorzScrollBar.Size = 17", "  Font.Name = 'Tahoma'", "end"},
         {"object Form1: TForm1", "  ClientHeight = 200", "  HorzScrollBar.Range = 400", "  Font.Name = 'Tahoma'",
          "end"}},
        {"a value over several lines goes whole, the next property stays",
         {"object Form1: TForm1", "  Caption = 'x'", "  object Edit1: TEdit", "    Left = 1",
          "    DesignSize = (", "      121", "      21)", "    Text = 'a'", "  end", "end"},
         {"object Form1: TForm1", "  Caption = 'x'", "  object Edit1: TEdit", "    Left = 1", "    Text = 'a'",
          "  end", "end"}},
        {"the lines of a list are read by the class itself",
         {"object Form1: TForm1", "  Caption = 'x'", "  object Memo1: TMemo", "    Lines.Strings = (",
          "      'un'", "      'deux')", "  end", "end"},
         {"object Form1: TForm1", "  Caption = 'x'", "  object Memo1: TMemo", "    Lines.Strings = (",
          "      'un'", "      'deux')", "  end", "end"}},
        {"collection items checked against the item class",
         {"object Form1: TForm1", "  Caption = 'x'", "  object ListView1: TListView", "    Columns = <",
          "      item", "        Caption = 'Nom'", "        WidthType = -1", "        Width = 80", "      end",
          "      item", "        Caption = 'Ville'", "      end>", "    ViewStyle = vsReport", "  end", "end"},
         {"object Form1: TForm1", "  Caption = 'x'", "  object ListView1: TListView", "    Columns = <",
          "      item", "        Caption = 'Nom'", "        Width = 80", "      end", "      item",
          "        Caption = 'Ville'", "      end>", "    ViewStyle = vsReport", "  end", "end"}},
        {"a collection the class lacks goes with its items",
         {"object Form1: TForm1", "  Caption = 'x'", "  object Edit1: TEdit", "    Bands = <", "      item",
          "        Width = 3", "      end>", "    Text = 'a'", "  end", "end"},
         {"object Form1: TForm1", "  Caption = 'x'", "  object Edit1: TEdit", "    Text = 'a'", "  end", "end"}},
        {"value names the LCL lacks: the value, or the set's element",
         {"object Form1: TForm1", "  Color = clWebOrange", "  BorderIcons = [biSystemMenu, biMinimize]",
          "  Caption = 'x'", "  object Grid: TDBGrid", "    Options = [dgTitles, dgTitleHotTrack, dgTabs]",
          "    Color = clWindow", "    FixedColor = 12632256", "    Align = alClient", "  end", "end"},
         {"object Form1: TForm1", "  BorderIcons = [biSystemMenu, biMinimize]", "  Caption = 'x'",
          "  object Grid: TDBGrid", "    Options = [dgTitles, dgTabs]", "    Color = clWindow",
          "    FixedColor = 12632256", "    Align = alClient", "  end", "end"}},
        {"a value of another kind than the LCL's",
         {"object Form1: TForm1", "  Caption = 'x'", "  object Picker: TDateTimePicker",
          "    TimeFormat = 'h:mm AMPM'", "    Kind = dtkTime", "    Color = 'red'", "    Font.Color = -16777208",
          "    Anchors = akLeft", "  end", "end"},
         {"object Form1: TForm1", "  Caption = 'x'", "  object Picker: TDateTimePicker", "    Kind = dtkTime",
          "    Font.Color = -16777208", "  end", "end"}},
        {"values the LCL's setters refuse",
         {"object DM: TDM", "  object Q: TClientDataSet", "    PacketRecords = 0", "  end", "  object R: TBufDataset",
          "    PacketRecords = -1", "  end", "  object QAmount: TBCDField", "    Precision = 18", "    Size = 6",
          "  end", "  object QPrice: TBCDField", "    Size = 4", "  end", "end"},
         {"object DM: TDM", "  object Q: TBufDataset", "  end", "  object R: TBufDataset", "    PacketRecords = -1",
          "  end", "  object QAmount: TBCDField", "    Precision = 18", "  end", "  object QPrice: TBCDField",
          "    Size = 4", "  end", "end"}},
        {"a special folder where the LCL wants a path",
         {"object Form1: TForm1", "  Caption = 'x'", "  object Tree: TShellTreeView", "    Root = 'rfMyComputer'",
          "  end", "  object List: TShellListView", "    Root = '/home'", "  end", "end"},
         {"object Form1: TForm1", "  Caption = 'x'", "  object Tree: TShellTreeView", "  end",
          "  object List: TShellListView", "    Root = '/home'", "  end", "end"}},
        {"a third-party class keeps all it has",
         {"object Form1: TForm1", "  Caption = 'x'", "  object Tree: TVirtualStringTree",
          "    Header.Options = [hoVisible]", "    TextHeight = 3", "  end", "end"},
         {"object Form1: TForm1", "  Caption = 'x'", "  object Tree: TVirtualStringTree",
          "    Header.Options = [hoVisible]", "    TextHeight = 3", "  end", "end"}},
        // Free Pascal's data module publishes what the LCL's form does not.
        {"a data module is told from a form by what Delphi writes for it",
         {"object DM: TDM", "  OldCreateOrder = False", "  Left = 1", "  Height = 150", "  Width = 215",
          "  object Timer1: TTimer", "    Left = 8", "    Top = 8", "  end", "end"},
         {"object DM: TDM", "  OldCreateOrder = False", "  Left = 1", "  Height = 150", "  Width = 215",
          "  object Timer1: TTimer", "    Left = 8", "    Top = 8", "  end", "end"}},
    };
    for (const FormCase& c : cases) {
        // No isProjectClass is given, so TVirtualStringTree also yields a step left by hand. This
        // table compares the text alone; the steps have tests of their own further down.
        const LclFormResult result = lclForm(joined(c.input));
        EXPECT_EQ(result.text, joined(c.expected)) << c.name;
        // The result is already what the LCL reads.
        EXPECT_EQ(lclForm(result.text).text, result.text) << c.name;
    }
}

// Properties are checked against the class a component becomes, not the one it had: PlainText goes
// because the block is a TMemo by then.
TEST(LclForm, MapsClassesAndGathersUnitsAndPackages) {
    const LclFormResult result = lclForm(joined({
        "object Form1: TForm1",
        "  Caption = 'x'",
        "  object RichEdit1: TRichEdit",
        "    Lines.Strings = (",
        "      'texte')",
        "    PlainText = True",
        "  end",
        "  object Picker: TDateTimePicker",
        "    Kind = dtkDate",
        "  end",
        "  object PrintDialog1: TPrintDialog",
        "  end",
        "  object Button1: TButton",
        "    OnClick = Button1Click",
        "  end",
        "end",
    }));
    // In a header whose class changes, just the class name is replaced. The indentation, the
    // keyword and the component's name are copied from the input line.
    EXPECT_EQ(result.text, joined({
                               "object Form1: TForm1",
                               "  Caption = 'x'",
                               "  object RichEdit1: TMemo",
                               "    Lines.Strings = (",
                               "      'texte')",
                               "  end",
                               "  object Picker: TDateTimePicker",
                               "    Kind = dtkDate",
                               "  end",
                               "  object PrintDialog1: TPrintDialog",
                               "  end",
                               "  object Button1: TButton",
                               "    OnClick = Button1Click",
                               "  end",
                               "end",
                           }));
    // TMemo and TButton both need StdCtrls, which the set holds once. The form's own block adds no
    // unit.
    EXPECT_EQ(result.units, (std::set<std::string>{"StdCtrls", "DateTimePicker", "PrintersDlgs"}));
    // The LCL package is filtered out, though the units above include one that belongs to it.
    EXPECT_EQ(result.packages, (std::set<std::string>{"DateTimeCtrls", "Printer4Lazarus"}));
    // A class that keeps its name, or differs in letter case alone, is not a change and is not
    // listed.
    EXPECT_EQ(result.classChanges, (std::vector<std::pair<std::string, std::string>>{{"TRichEdit", "TMemo"}}));
    // The mapping of TRichEdit carries no note, and a dropped property is reported when its name
    // looks like an event's, which PlainText does not.
    EXPECT_TRUE(result.leftByHand.empty());
}

// Active is dropped by the mapping note of TTable, whatever TBufDataset publishes, while
// DatabaseName and TableName go because the new class does not publish them. OldCreateOrder stays:
// the root has neither a caption nor a client size, so it counts as a data module.
TEST(LclForm, ADatasetThatReadADatabaseIsNoLongerOpened) {
    const LclFormResult result = lclForm(joined({
        "object DM: TDM",
        "  OldCreateOrder = False",
        "  object Table1: TTable",
        "    Active = True",
        "    DatabaseName = 'DBDEMOS'",
        "    TableName = 'customer.db'",
        "    Left = 8",
        "  end",
        "  object DataSource1: TDataSource",
        "    DataSet = Table1",
        "  end",
        "end",
    }));
    EXPECT_EQ(result.text, joined({
                               "object DM: TDM",
                               "  OldCreateOrder = False",
                               "  object Table1: TBufDataset",
                               "    Left = 8",
                               "  end",
                               "  object DataSource1: TDataSource",
                               "    DataSet = Table1",
                               "  end",
                               "end",
                           }));
    EXPECT_EQ(result.units, (std::set<std::string>{"BufDataset", "DB"}));
    // BufDataset and DB come with an empty package name, which is never added to the set.
    EXPECT_TRUE(result.packages.empty());
    // The one step comes from the mapping note on the component; the three properties dropped
    // under it add none.
    ASSERT_EQ(result.leftByHand.size(), 1u);
    // The number is the line of the TTable header in the input, counted from 1.
    EXPECT_EQ(result.leftByHand[0].first, 3);
}

// Two different sources of steps: a class with no LCL counterpart, noted at its header, and an
// event the LCL class lacks, noted at the property's line. OnClick is published by TListBox, so it
// is kept without a note.
TEST(LclForm, SaysWhatIsLeftByHand) {
    const std::string input = joined({
        "object Form1: TForm1",
        "  Caption = 'x'",
        "  object Tree: TVirtualStringTree",
        "  end",
        "  object ListBox1: TListBox",
        "    OnMouseActivate = ListBox1MouseActivate",
        "    OnClick = ListBox1Click",
        "  end",
        "end",
    });
    const LclFormResult result = lclForm(input);
    ASSERT_EQ(result.leftByHand.size(), 2u);
    EXPECT_EQ(result.leftByHand[0].first, 3);
    EXPECT_NE(result.leftByHand[0].second.find("TVirtualStringTree"), std::string::npos);
    // Line numbers count the input's lines, so they still point to the right place in the form the
    // user has, even for a line that is gone from the result.
    EXPECT_EQ(result.leftByHand[1].first, 6);
    // The message quotes the event with its handler, which is what lets someone find the method
    // that is no longer called.
    EXPECT_NE(result.leftByHand[1].second.find("OnMouseActivate = ListBox1MouseActivate"), std::string::npos);
}

TEST(LclForm, AClassOfTheProjectItselfIsNoStepByHand) {
    const std::string input = joined({
        "object Form1: TForm1",
        "  Caption = 'x'",
        "  object Edit1: TIPEdit",
        "    Anything = 1",
        "  end",
        "  object Tree: TVirtualStringTree",
        "  end",
        "end",
    });
    // The predicate is asked about classes the LCL tables do not know. Accepting TIPEdit silences
    // its note but does not change how its block is filtered.
    const LclFormResult result =
        lclForm(input, [](std::string_view className) { return className == "TIPEdit"; });
    // Both classes are unknown to the tables, so their blocks have no class to check against and
    // even "Anything = 1" is kept.
    EXPECT_EQ(result.text, input);
    ASSERT_EQ(result.leftByHand.size(), 1u);
    EXPECT_EQ(result.leftByHand[0].first, 6);
}

TEST(LclForm, TextThatIsNoFormStaysAsItWas) {
    // The first text lacks its closing "end" and the second has no block at all. Both fail the
    // first parse, before the filter runs.
    for (const std::string& text : {std::string("object Form1: TForm1\n  Caption = 'x'\n"), std::string("")}) {
        const LclFormResult result = lclForm(text);
        EXPECT_EQ(result.text, text);
        EXPECT_EQ(result.leftByHand.size(), 1u);
    }
}

// The filter reads the layout Delphi writes; a value on a line of its own at
// the property's own indentation is read by the form parser but not by the
// filter, which must then leave the form whole rather than break it.
TEST(LclForm, ALayoutTheFilterCannotFollowLeavesTheFormAsItWas) {
    // TextHeight is dropped at column 2, but "  13" stands at column 2 as well, so the drop ends
    // there and the line is kept. The filtered text then holds a stray 13, the second parse
    // rejects it, and the input is returned.
    const std::string input = joined({"object Form1: TForm1", "  Caption = 'x'", "  TextHeight =", "  13", "end"});
    const LclFormResult result = lclForm(input);
    EXPECT_EQ(result.text, input);
    ASSERT_EQ(result.leftByHand.size(), 1u);
    // These words belong to the note of the second parse, so the test also shows that the input
    // itself was readable.
    EXPECT_NE(result.leftByHand[0].second.find("mise en page"), std::string::npos) << result.leftByHand[0].second;
}

// Each line carries its own end through the filter, and a dropped line takes its end with it. The
// text is written out in full because joined would end the lines with "\n". A header without a
// name, "object TMenuItem", is read as a class alone, so its properties are still checked and
// ShortCutText goes.
TEST(LclForm, KeepsLineEndsAndUnnamedItems) {
    const std::string input =
        "object Form1: TForm1\r\n  Caption = 'x'\r\n  object MainMenu1: TMainMenu\r\n"
        "    object TMenuItem\r\n      Caption = '-'\r\n      ShortCutText = 'x'\r\n    end\r\n  end\r\nend\r\n";
    EXPECT_EQ(lclForm(input).text,
              "object Form1: TForm1\r\n  Caption = 'x'\r\n  object MainMenu1: TMainMenu\r\n"
              "    object TMenuItem\r\n      Caption = '-'\r\n    end\r\n  end\r\nend\r\n");
}

}  // namespace
}  // namespace porter::lazarus
