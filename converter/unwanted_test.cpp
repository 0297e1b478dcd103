/*
 * Pins down, with tables of literal lines, which lines the two line tests accept and which lines
 * the block removals take out of a list. The line tests are called first as free functions, then
 * through LineRules, where kLineRules has to give the same answers as kNaiveLineRules. The
 * removals run through a ConverterEngine over a TStringList: DeleteUntilEnd is handed a header
 * index and a column, while ConvertitLigneLFM picks the headers itself with the field test. The
 * expected results depend on the exact blanks and case of the patterns in converter/unwanted.h, so
 * a change to those lists has to be matched here.
 */
#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

#include "common/errors.h"
#include "common/host.h"
#include "common/text_ops.h"
#include "converter/converter_engine.h"
#include "converter/naive_rules_test_support.h"
#include "converter/unwanted.h"
#include "testing/recording_host.h"

namespace porter::converter {
namespace {

using Lines = std::vector<std::string>;

TEST(PosUnwanted, PrefixBlankAndGridParts) {
    struct Case {
        const char* name;
        // Joined to the pattern with nothing in between: ":" and "TcxStyle" are looked for as
        // ":TcxStyle".
        const char* prefix;
        const char* line;
        bool grid;
        bool expected;
    };
    // The blanks decide most of these rows. With prefix ":" the line "cxStyle1: TcxStyle;" is
    // refused, because the blank separates the colon from the class. "ppDBPipeline1:
    // TppDBPipeline;" is accepted, because there the blank belongs to the pattern and ":" plus "
    // TppDBPipeline" is found whole.
    const Case cases[] = {
        {"style repository caught by TcxStyle", "", "  object cxStyleRepository1: TcxStyleRepository", false, true},
        {"style", "", "    object cxStyle1: TcxStyle", false, true},
        {"grid level header", "", "  object ExtDBGrid1Level1: TExtDBGridLevel", false, true},
        {"pipeline needs its blank", "", "  object ppDBPipeline1: TppDBPipeline", false, true},
        {"pipeline without blank", "", "  object ppDBPipeline1:TppDBPipeline", false, false},
        {"grid part not unwanted in forms", "", "  object Col1: TExtDBGridDBColumn", false, false},
        {"grid part on request", "", "  object Col1: TExtDBGridDBColumn", true, true},
        {"case-sensitive", "", "  object s: TCXSTYLE", false, false},
        {"colon then blank misses", ":", "    cxStyle1: TcxStyle;", true, false},
        {"colon without blank", ":", "    cxStyle1:TcxStyle;", true, true},
        {"colon then blank pipeline", ":", "    ppDBPipeline1: TppDBPipeline;", true, true},
        {"grid part after colon", ":", "    Col1:TExtDBGridDBColumn;", true, true},
        {"grid part not requested", ":", "    Col1:TExtDBGridDBColumn;", false, false},
        {"grid part after colon and blank", ":", "    Col1: TExtDBGridDBColumn;", true, false},
        {"banded column needs trailing blank", ":", "    Col1:TExtDBGridDBBandedColumn;", true, false},
        {"banded column with trailing blank", ":", "    Col1:TExtDBGridDBBandedColumn ;", true, true},
        {"prefixed occurrence later in line", ":", "  { TcxStyle } s:TcxStyle;", true, true},
        {"plain component", ":", "    Edit1:TEdit;", true, false},
        {"empty line", "", "", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FB_PosUnwanted(c.prefix, c.line, c.grid), c.expected);
    }
}

// Each listed class, written as a unit declaration without blank; a typo in a
// pattern shows up as the class that is no longer caught.
TEST(PosUnwanted, EveryListedClass) {
    // TppDBPipeline is left out because its pattern starts with a blank, which "X:" followed at
    // once by the class cannot supply. TcxIntlCustom and TcxStyleSheet are longer than the
    // patterns that catch them, TcxIntl and TcxStyle, so they also hold the rule that a pattern
    // matches the start of a longer class name.
    const char* always[] = {
        "TExtDBGridBandedTableViewStyleSheet", "TExtDBGridTableViewStyleSheet",
        "TDBCheckVirtualDBTreeExReportLink",   "TDBCheckVirtualDBTreeExStyleSheet",
        "TdxCustomContainerReportLink",        "TExtraOptions",
        "TRLDetailGrid",                       "TcxIntlPrintSys3",
        "TcxIntlBars",                         "TcxIntlCustom",
        "TDBCheckVirtualDBTreeExColumn",       "TExtDBGridLevel",
        "TcxEditStyleController",              "TWizardTree",
        "TcxHintStyleController",              "TdxPrintStyleManager",
        "TBasedxPrintStyle",                   "TcxStyleSheet",
    };
    for (const char* cls : always) {
        SCOPED_TRACE(cls);
        EXPECT_TRUE(FB_PosUnwanted(":", std::string("  X:") + cls + ";", false));
        EXPECT_TRUE(FB_PosUnwanted("", std::string("  object X: ") + cls, false));
    }
    // TExtDBGridDBBandedColumn is left out because its pattern ends with a blank, while the lines
    // built below put ";" right after the class.
    const char* gridParts[] = {"TExtDBGridDBColumn", "TExtDBGridDBBandedTableView",
                               "TExtDBGridDBTableView", "TColumnIndex"};
    for (const char* cls : gridParts) {
        SCOPED_TRACE(cls);
        EXPECT_TRUE(FB_PosUnwanted(":", std::string("  X:") + cls + ";", true));
        // The same line without the grid flag has to be refused, which shows that none of these
        // names is caught by way of kUnwantedClasses.
        EXPECT_FALSE(FB_PosUnwanted(":", std::string("  X:") + cls + ";", false));
    }
}

TEST(IsField, ClassesIndyAndOem) {
    struct Case {
        const char* line;
        Revision revision;
        bool expected;
    };
    // Class patterns keep their case, so "tstringfield" is refused, while the OEM fragments are
    // sought in the lowered line: "CharToOEM" becomes "chartooem", which holds "tooem". The
    // revision switches off only the OEM part, as the two Earlier rows show: OemToChar is refused,
    // TStringField still accepted.
    const Case cases[] = {
        {"    IdHTTP1: TIdHTTP;", Revision::Current, true},
        {"    IdHTTP1:TIdHTTP;", Revision::Current, false},
        {"  object IdAntiFreeze1: TIdAntiFreeze", Revision::Current, true},
        {"    IdEncoderMIME1: TIdEncoderMIME;", Revision::Current, true},
        {"    qryClientNOM: TIBStringField;", Revision::Current, true},
        {"    qryClientNOM: tstringfield;", Revision::Current, false},
        {"    Edit1: TEdit;", Revision::Current, false},
        {"  OemToChar(PChar(s), PChar(s));", Revision::Current, true},
        {"  CharToOEM(PChar(s), PChar(s));", Revision::Current, true},
        {"  OemToChar(PChar(s), PChar(s));", Revision::Earlier, false},
        {"    Q1NOM: TStringField;", Revision::Earlier, true},
        {"", Revision::Current, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(FB_IsField(c.line, c.revision), c.expected);
    }
    // The three Indy classes are missing on purpose of the line built below: it writes "F:" with
    // no blank, and their patterns begin with ": ".
    const char* classes[] = {"TIBStringField", "TIBBlobField",  "TIBIntegerField", "TIBDateTimeField",
                             "TIBFloatField",  "TBlobField",    "TFMTBCDField",    "TDateTimeField",
                             "TTimeField",     "TDateField",    "TIntegerField",   "TStringField",
                             "TFloatField",    "TMemoField"};
    for (const char* cls : classes) {
        SCOPED_TRACE(cls);
        EXPECT_TRUE(FB_IsField(std::string("  object F:") + cls));
    }
}

// The line tests look only at the T's of a line (or at the places of the
// prefix, when there is one) and at the patterns that can stand there; they
// must agree with the searches of every pattern in turn on lines where that
// shortcut could go wrong: a pattern whose T is not its first byte, patterns
// at either end of the line or cut short by it, a T as the last byte, runs of
// T's, prefixes that repeat or overlap, a prefix that only a later occurrence
// carries.
TEST(LineTests, ShortcutsAgreeWithEveryPatternSearchedInTurn) {
    // Two rows traced: in "TTTimeField" the pattern TTimeField starts at the second T, so a scan
    // may not skip ahead after failing at the first. In ":::TWizardTree" the prefix "::" stands at
    // offsets 0 and 1, and only the one at 1 is followed by the class, so a search that jumps a
    // whole prefix length after a miss would lose it.
    const char* lines[] = {
        "TcxStyle",
        "X:TcxStyle",
        "X:TcxStyl",
        "X:T",
        "T",
        "",
        ":",
        "TppDBPipeline",
        " TppDBPipeline",
        ": TppDBPipeline",
        "x:TppDBPipeline",
        "TExtDBGridDBBandedColumn",
        ":TExtDBGridDBBandedColumn",
        ":TExtDBGridDBBandedColumn ",
        "TTTimeField",
        ":TTTTcxIntl",
        "TcxStyle :TcxStyle",
        "  { TcxStyle } s:TcxStyle;",
        ": TIdHTTP",
        ":TIdHTTP",
        " : TIdAntiFreeze1",
        "x: TIdEncoderMIM",
        "TIBStringFiel",
        "qTIBStringField",
        "    Col1:TExtDBGridDBColumn;",
        "    ExtDBGrid1DBTableView1: TExtDBGridDBTableView;",
        "  object cxStyleRepository1: TcxStyleRepository",
        "procedure TForm1.TcxStyleClick(Sender: TObject);",
        "OemToChar",
        "CharToOem",
        "xTOOEM",
        "tooe",
        "oem",
        "oemt",
        "ooemto",
        "to oem",
        "tooemto",
        "X:X:TcxStyle",
        "::TcxStyle",
        ":::TWizardTree",
        "TcxStyle:",
        "X: :TcxStyle",
        ":  TppDBPipeline",
        "X:TExtDBGridDBColumn",
    };
    // The prefixes the rewriters pass ("" and ":"), and others that repeat,
    // overlap or end with a blank.
    constexpr const char* kPrefixes[] = {"", ":", " ", "::", "X:", ": "};
    // Taken from the array, so a prefix added to kPrefixes widens Outcome and the loops with it.
    // It has to be a constant expression because it is an array bound.
    constexpr int kPrefixCount = static_cast<int>(std::size(kPrefixes));
    // Holds all answers for one line, 6 prefixes times 2 grid settings plus 2 revisions, 14 in
    // total, so that two rule sets can be compared with a single ==.
    struct Outcome {
        bool unwanted[kPrefixCount][2];  // by prefix, grid parts or not
        bool field[2];                   // current, earlier
        bool operator==(const Outcome&) const = default;
    };
    // Takes the rules as a parameter so that both sets are asked exactly the same questions in the
    // same order of slots.
    const auto outcome = [&](const std::string& line, const LineRules& rules) {
        Outcome o{};
        for (int p = 0; p < kPrefixCount; ++p) {
            for (int g = 0; g < 2; ++g) o.unwanted[p][g] = rules.posUnwanted(kPrefixes[p], line, g == 1);
        }
        o.field[0] = rules.isField(line, Revision::Current);
        o.field[1] = rules.isField(line, Revision::Earlier);
        return o;
    };
    int accepted = 0;
    for (const char* original : lines) {
        // Changing the case moves the places a scan has to look at. Upper case turns "X:TcxStyle"
        // into "X:TCXSTYLE", with one more T and no match; lower case leaves no T at all, yet
        // "oemtochar" must still be accepted.
        for (const std::string& line : {std::string(original), upperAscii(original), lowerAscii(original)}) {
            SCOPED_TRACE(line);
            const Outcome full = outcome(line, kNaiveLineRules);
            // On a mismatch the trace gives the line, but not which of the 14 answers differ.
            EXPECT_TRUE(outcome(line, kLineRules) == full);
            // Counts the naive results, so the total does not depend on the shortcut. Grid slot 1
            // is used because the flag only adds patterns. The field answer is added once per
            // prefix, so one field line contributes 6.
            for (int p = 0; p < kPrefixCount; ++p) accepted += full.unwanted[p][1] + full.field[0];
        }
    }
    // The table must hold lines that the tests accept, or it proves little.
    EXPECT_GT(accepted, 10);
}

TEST(DeleteUntilEnd, RemovesThroughClosingLine) {
    struct Case {
        const char* name;
        Lines input;
        // A 0-based list index, unlike the column below, which is 1-based.
        int header;
        int column;
        Lines expected;
    };
    // In the first row the header is at index 1 and the column is 3. The "end" of the nested S1
    // stands at column 5 and is passed over; the next one stands at column 3 and closes the block,
    // so indices 1 to 6 go. In the third row -1 accepts the "end" inside "Sender1", so the header
    // line alone is removed.
    const Case cases[] = {
        {"nested blocks and properties go with the block",
         {"object F: TForm", "  object S: TcxStyleRepository", "    Left = 8", "    object S1: TcxStyle",
          "      Color = clRed", "    end", "  end", "  object E: TEdit", "  end", "end"},
         1, 3,
         {"object F: TForm", "  object E: TEdit", "  end", "end"}},
        {"a word starting with end at the column ends it",
         {"  object A: TX", "    Endpoint = 1", "  endMarker = 2", "  end", "last"}, 0, 3, {"  end", "last"}},
        {"any column: first line holding end, the header included",
         {"  object Sender1: TEdit", "  end", "next"}, 0, -1, {"  end", "next"}},
        {"closing line is the last one", {"a", "  object A: TX", "  end"}, 1, 3, {"a"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NullHost host;
        ConverterEngine engine(host);
        TStringList list(c.input);
        engine.DeleteUntilEnd(list, c.header, c.column);
        EXPECT_EQ(list.lines(), c.expected);
    }
}

TEST(DeleteUntilEnd, UnclosedBlockLeavesListAndNamesHeaderLine) {
    NullHost host;
    ConverterEngine engine(host);
    const Lines input = {"object F: TForm", "  Left = 1", "    object S: TcxStyle", "      Color = 1", "end"};
    struct Case {
        int header;
        // Column 0 must match nothing. If a line without "end" were treated as having it at
        // position 0, "  Left = 1" would close its own block and be deleted instead of raising the
        // error.
        int column;
    };
    // Column 5 never gets its "end"; column 0 is what a line without "object" gives.
    for (const Case c : {Case{2, 5}, Case{1, 0}}) {
        TStringList list(input);
        try {
            engine.DeleteUntilEnd(list, c.header, c.column);
            // Records the failure without leaving the test, so the list is still compared below.
            ADD_FAILURE() << "no error for header " << c.header;
        } catch (const RuleError& e) {
            EXPECT_EQ(e.line(), c.header + 1);
            // The whole text is compared, French quotes included, so rewording the message or
            // changing how either source file is encoded breaks this line.
            EXPECT_EQ(std::string(e.what()), "pas de ligne « end » fermant le bloc ouvert ici");
        }
        // Holds only if the closing line is found before anything is deleted.
        EXPECT_EQ(list.lines(), input);
    }
    TStringList list(input);
    // Index 5 is one past the last of the five lines. A header outside the list is an index error,
    // not a RuleError about an unclosed block.
    EXPECT_THROW(engine.DeleteUntilEnd(list, 5, 1), ListIndexError);
}

TEST(ConvertitLigneLFM, RemovesFieldBlocks) {
    struct Case {
        const char* name;
        Revision revision;
        Lines input;
        Lines expected;
    };
    // Each row fixes one rule of the pass. Two field blocks in a row: after a removal the next
    // header slides into the same index and has to be examined there. Nested block: QX opens at
    // column 5, so the "end" at column 5 closes it and the one at column 3 stays with Q. Property
    // line: "OnShow = OemToCharShow" passes the field test but opens no block, so acceptance alone
    // must not trigger a removal.
    const Case cases[] = {
        {"two field blocks in a row",
         Revision::Current,
         {"object F: TForm", "  object Q: TIBQuery", "  end", "  object QNOM: TIBStringField",
          "    FieldName = 'NOM'", "  end", "  object QAGE: TIntegerField", "    FieldName = 'AGE'", "  end",
          "  object E: TEdit", "  end", "end"},
         {"object F: TForm", "  object Q: TIBQuery", "  end", "  object E: TEdit", "  end", "end"}},
        {"nested field block inside a kept block",
         Revision::Current,
         {"object F: TForm", "  object Q: TQuery", "    object QX: TFloatField", "      Size = 2", "    end",
          "  end", "end"},
         {"object F: TForm", "  object Q: TQuery", "  end", "end"}},
        {"inherited and inline headers close at their own column",
         Revision::Current,
         {"inherited F: TForm2", "  inherited QNOM: TStringField", "  end", "  inline H: TIdHTTP",
          "  end", "end"},
         {"inherited F: TForm2", "end"}},
        {"an OEM call on a property line is not a block",
         Revision::Current,
         {"object F: TForm", "  OnShow = OemToCharShow", "end"},
         {"object F: TForm", "  OnShow = OemToCharShow", "end"}},
        {"OEM in a header: only the current rules drop it",
         Revision::Earlier,
         {"object F: TForm", "  object OemToAnsi1: TLabel", "  end", "end"},
         {"object F: TForm", "  object OemToAnsi1: TLabel", "  end", "end"}},
        {"OEM in a header, current rules",
         Revision::Current,
         {"object F: TForm", "  object OemToAnsi1: TLabel", "  end", "end"},
         {"object F: TForm", "end"}},
        {"nothing accepted", Revision::Current, {"object F: TForm", "  Caption = 'x'", "end"},
         {"object F: TForm", "  Caption = 'x'", "end"}},
        {"empty list", Revision::Current, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingHost host;
        ConverterEngine engine(host, c.revision);
        TStringList list(c.input);
        engine.ConvertitLigneLFM(list);
        EXPECT_EQ(list.lines(), c.expected);
    }
}

TEST(ConvertitLigneLFM, YieldsOncePerExaminedLine) {
    RecordingHost host;
    ConverterEngine engine(host);
    // Examined: F, QNOM (removed with its two lines), E, end of E, end.
    TStringList list(Lines{"object F: TForm", "  object QNOM: TStringField", "  end", "  object E: TEdit",
                           "  end", "end"});
    engine.ConvertitLigneLFM(list);
    // Six lines go in, and the "end" deleted along with QNOM is never examined, which leaves 5.
    // Moving on by one index after the removal would skip the TEdit header and give 4.
    EXPECT_EQ(host.yields, 5);
}

TEST(ConvertitLigneLFM, UnclosedFieldBlockKeepsList) {
    NullHost host;
    ConverterEngine engine(host);
    const Lines input = {"object F: TForm", "  object QNOM: TStringField", "    Size = 1"};
    TStringList list(input);
    // The block opens at column 3 and the list runs out before any "end", so the error of the
    // block removal must pass through the whole-form pass uncaught. No field block precedes this
    // one, hence the list is expected back exactly as it was.
    EXPECT_THROW(engine.ConvertitLigneLFM(list), RuleError);
    EXPECT_EQ(list.lines(), input);
}

}  // namespace
}  // namespace porter::converter
