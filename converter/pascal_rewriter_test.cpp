#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "common/host.h"
#include "converter/converter_engine.h"
#include "pipeline/file_pipeline.h"
#include "testing/recording_host.h"

namespace porter::converter {
namespace {

using Lines = std::vector<std::string>;

// One conversion with its result. Lines carry no line ends, and the comparison is exact, blanks
// and empty lines included. Because expected is itself converted again, a case whose output would
// still change on a second run cannot be written with this type.
struct UnitCase {
    const char* name;
    Lines input;
    Lines expected;
};

// Converts a copy of the input, so the caller's lines stay usable for comparison. The defaults are
// the current rules with no switch set; a test of the earlier rules or of a switch has to pass
// them explicitly.
Lines convert(const Lines& input, Revision revision = Revision::Current, Switches switches = {}) {
    NullHost host;
    ConverterEngine engine(host, revision, switches);
    TStringList list(input);
    // The engine edits the list in place, inserting and deleting lines, so the result is read from
    // the same list afterwards.
    engine.ConvertitLignePas(list, "Unit1.pas");
    return list.lines();
}

// Converting the result again must change nothing: a run stopped by an error
// is finished by running it again over what it wrote.
void expectConverted(const UnitCase& c, Revision revision = Revision::Current, Switches switches = {}) {
    // The cases run in loops over tables, so a failure would otherwise show only the line of the
    // shared check; the trace adds the case name to the message.
    SCOPED_TRACE(c.name);
    EXPECT_EQ(convert(c.input, revision, switches), c.expected);
    // The second run starts from the expected lines, not from what the first run produced, so this
    // check still means something when the one above has failed.
    EXPECT_EQ(convert(c.expected, revision, switches), c.expected) << "a second conversion changes the unit";
}

TEST(ConvertitLignePas, UsesClauses) {
    const UnitCase cases[] = {
        {"indented uses is not a clause",
         {"unit U;", "interface", "  uses cxGrid;", "type"},
         {"unit U;", "interface", "  uses cxGrid;", "type"}},
        {"last unit and the comma before it go, then ';' after the letter",
         {"interface", "uses Forms, cxGrid;", "type"},
         {"interface", "uses Forms;", "type"}},
        {"uses after one blank counts",
         {"interface", " uses Forms, dxBar;", "type"},
         {"interface", " uses Forms;", "type"}},
        {"emptied last line: the line before takes the ';'",
         {"interface", "uses", "  Forms, Dialogs,", "  cxGrid, dxBar;", "type"},
         {"interface", "uses", "  Forms, Dialogs;", "type"}},
        {"blank line inside the clause",
         {"interface", "uses Forms,", "", "  Dialogs;", "type"},
         {"interface", "uses Forms,", "  Dialogs;", "type"}},
        {"emptied middle line",
         {"interface", "uses Forms,", "  cxGrid, dxBar,", "  Dialogs;", "type"},
         {"interface", "uses Forms,", "  Dialogs;", "type"}},
        {"entry with an in-clause goes whole",
         {"interface", "uses Forms, cxGridX in 'cxGridX.pas', Dialogs;", "type"},
         {"interface", "uses Forms,  Dialogs;", "type"}},
        {"middle entry leaves two spaces",
         {"interface", "uses Windows, cxGrid, Forms;", "type"},
         {"interface", "uses Windows,  Forms;", "type"}},
        {"first entry of the line",
         {"interface", "uses cxGrid, Forms;", "type"},
         {"interface", "uses  Forms;", "type"}},
        {"prefix inside a name is kept",
         {"interface", "uses Forms, Unitcx, Mydx;", "type"},
         {"interface", "uses Forms, Unitcx, Mydx;", "type"}},
        {"prefix in any case",
         {"interface", "uses Forms, CxGrid, DXBar;", "type"},
         {"interface", "uses Forms;", "type"}},
        {"implementation clause",
         {"interface", "uses Forms;", "implementation", "uses Dialogs, dxBar;", "begin", "end."},
         {"interface", "uses Forms;", "implementation", "uses Dialogs;", "begin", "end."}},
        {"only the first uses clause of a section is followed",
         {"interface", "uses Forms;", "type", "uses cxGrid;"},
         {"interface", "uses Forms;", "type", "uses cxGrid;"}},
        {"a clause without its ';' is left as it is",
         {"interface", "uses Forms, cxGrid", "type", "  TForm1 = class(TForm)"},
         {"interface", "uses Forms, cxGrid", "type", "  TForm1 = class(TForm)"}},
    };
    for (const UnitCase& c : cases) expectConverted(c);
}

// A ";" or a unit name inside a comment ends or names nothing, and the
// comments stay where they are.
TEST(ConvertitLignePas, UsesClauseComments) {
    const UnitCase cases[] = {
        {"a commented-out list ending with ';' before the real one",
         {"interface", "uses", "  {Winapi.Windows, Winapi.Messages,", "  Vcl.Dialogs; }", "  Windows, Forms, cxGrid;",
          "type"},
         {"interface", "uses", "  {Winapi.Windows, Winapi.Messages,", "  Vcl.Dialogs; }", "  Windows, Forms;", "type"}},
        {"commented-out lines",
         {"interface", "uses", "//  Windows, Messages,", "//  Forms, Dialogs;", "  Windows, cxGrid, Forms;", "type"},
         {"interface", "uses", "//  Windows, Messages,", "//  Forms, Dialogs;", "  Windows,  Forms;", "type"}},
        {"a comment between an entry and its comma",
         {"interface", "uses Forms, cxGrid { grids }, Dialogs;", "type"},
         {"interface", "uses Forms,  { grids } Dialogs;", "type"}},
        {"a comment after the ';' of a last unit",
         {"interface", "uses Forms, cxGrid; // grids", "type"},
         {"interface", "uses Forms; // grids", "type"}},
        {"a ';' left alone joins the last unit kept, before its comment",
         {"interface", "uses", "  Forms, // the forms", "  cxGrid;", "type"},
         {"interface", "uses", "  Forms; // the forms", "type"}},
        {"uses in a comment opens no clause",
         {"interface", "{uses cxGrid;}", "uses Forms, cxGrid;", "type"},
         {"interface", "{uses cxGrid;}", "uses Forms;", "type"}},
        {"uses in a comment over several lines opens no clause",
         {"interface", "(*", "uses cxGrid;", "*)", "uses Forms, cxGrid;", "type"},
         {"interface", "(*", "uses cxGrid;", "*)", "uses Forms;", "type"}},
        {"unit names inside a string are a file name",
         {"interface", "uses Forms, Grid in 'cx, dx.pas';", "type"},
         {"interface", "uses Forms, Grid in 'cx, dx.pas';", "type"}},
    };
    for (const UnitCase& c : cases) expectConverted(c);
}

// Removing an entry removes exactly one comma beside it: the one on its own
// line where it has one on each side, and not one across a directive.
TEST(ConvertitLignePas, UsesClauseSeparators) {
    const UnitCase cases[] = {
        {"leading commas, first entry",
         {"interface", "uses", "    cxGridExportLink", "  , Controller.Tabela", "  , Forms;", "type"},
         {"interface", "uses", "  Controller.Tabela", "  , Forms;", "type"}},
        {"leading commas, middle and last entries",
         {"interface", "uses", "    Forms", "  , cxGrid", "  , Dialogs", "  , dxBar;", "type"},
         {"interface", "uses", "    Forms", "  , Dialogs;", "type"}},
        {"trailing commas, entry alone on its line",
         {"interface", "uses", "  Forms,", "  cxGrid,", "  Dialogs;", "type"},
         {"interface", "uses", "  Forms,", "  Dialogs;", "type"}},
        {"blanks the removal did not leave stay",
         {"interface", "uses Windows, cxGrid, Forms;  ", "type"},
         {"interface", "uses Windows,  Forms;  ", "type"}},
        {"first entry of a line takes the line's indentation",
         {"interface", "uses Forms,", "  cxGrid, Dialogs;", "type"},
         {"interface", "uses Forms,", "  Dialogs;", "type"}},
        {"two removed entries in a row, then the last one",
         {"interface", "uses Forms, cxA, dxB, Dialogs, cxC;", "type"},
         {"interface", "uses Forms,  Dialogs;", "type"}},
        {"the comma inside the conditional goes with its entry",
         {"interface", "uses Forms {$IFDEF X}, cxGrid {$ELSE}, Dialogs {$ENDIF};", "type"},
         {"interface", "uses Forms {$IFDEF X} {$ELSE}, Dialogs {$ENDIF};", "type"}},
        {"an entry between two conditionals",
         {"interface", "uses Forms, {$IFDEF X} cxGrid {$ENDIF}, Dialogs;", "type"},
         {"interface", "uses Forms, {$IFDEF X}  {$ENDIF} Dialogs;", "type"}},
    };
    for (const UnitCase& c : cases) expectConverted(c);
}

// A clause left without units would read "uses;", and the separator repair
// would reach for "interface": the whole clause goes instead.
TEST(ConvertitLignePas, UsesClauseLosingEveryUnitGoesWhole) {
    const UnitCase cases[] = {
        {"one line, interface",
         {"unit U;", "", "interface", "", "uses cxGrid;", "", "type"},
         {"unit U;", "", "interface", "", "", "type"}},
        {"one line, two units",
         {"interface", "uses cxGrid, dxBar;", "type"},
         {"interface", "type"}},
        {"one line, implementation",
         {"interface", "uses Forms;", "implementation", "", "uses dxBar, cxGrid;", "", "begin", "end."},
         {"interface", "uses Forms;", "implementation", "", "", "begin", "end."}},
        {"several lines, keyword alone",
         {"interface", "uses", "  cxGrid,", "  dxBar;", "type"},
         {"interface", "type"}},
        {"several lines, keyword with a unit",
         {"interface", "uses cxGrid,", "  dxBar;", "type"},
         {"interface", "type"}},
        {"several lines with a comment, implementation: the comment stays",
         {"interface", "implementation", "uses", "  { grid }", "  cxGrid, dxBar;", "begin"},
         {"interface", "implementation", "  { grid }", "begin"}},
        {"a comment after the clause stays",
         {"interface", "uses cxGrid; // grids", "type"},
         {"interface", "// grids", "type"}},
        {"directives stay, without the clause they held",
         {"interface", "uses {$IFDEF X} cxGrid {$ENDIF};", "type"},
         {"interface", "{$IFDEF X}  {$ENDIF}", "type"}},
        {"a clause shared by both sections goes once",
         {"interface", "implementation", "uses", "  cxGrid;", "// keep; this", "begin"},
         {"interface", "implementation", "// keep; this", "begin"}},
        {"the clause goes on below an emptied keyword line, without the comma",
         {"interface", "uses cxGrid", "  , Forms;", "type"},
         {"interface", "uses", "  Forms;", "type"}},
    };
    for (const UnitCase& c : cases) expectConverted(c);
}

TEST(ConvertitLignePas, FieldWrapping) {
    const UnitCase cases[] = {
        {"two blocks around another declaration",
         {"type", "  TForm1 = class(TForm)", "    QNOM: TStringField;", "    QPRENOM: TStringField;",
          "    Edit1: TEdit;", "    QAGE: TIntegerField;", "  end;", "implementation"},
         {"type", "  TForm1 = class(TForm)", "{$IFNDEF FPC}", "    QNOM: TStringField;",
          "    QPRENOM: TStringField;", "{$ENDIF}", "    Edit1: TEdit;", "{$IFNDEF FPC}",
          "    QAGE: TIntegerField;", "{$ENDIF}", "  end;", "implementation"}},
        {"blank line closes, implementation closes",
         {"type", "  TF = class(TForm)", "    QA: TStringField;", "", "    IdHTTP1: TIdHTTP;", "implementation"},
         {"type", "  TF = class(TForm)", "{$IFNDEF FPC}", "    QA: TStringField;", "{$ENDIF}", "", "{$IFNDEF FPC}",
          "    IdHTTP1: TIdHTTP;", "{$ENDIF}", "implementation"}},
        {"routine lines are not wrapped and close the block",
         {"type", "  TF = class(TForm)", "    QA: TStringField;", "    function GetA: TStringField;", "implementation"},
         {"type", "  TF = class(TForm)", "{$IFNDEF FPC}", "    QA: TStringField;", "{$ENDIF}",
          "    function GetA: TStringField;", "implementation"}},
        {"block open at the end of the list is closed",
         {"type", "  TF = class(TForm)", "    QA: TStringField;"},
         {"type", "  TF = class(TForm)", "{$IFNDEF FPC}", "    QA: TStringField;", "{$ENDIF}"}},
        {"nothing wrapped after implementation",
         {"implementation", "var F: TStringField;", "  OemToChar(a, b);"},
         {"implementation", "var F: TStringField;", "  OemToChar(a, b);"}},
        // The line marks the section before the wrapping looks at it.
        {"the line that begins the main block is not wrapped",
         {"program P;", "begin OemToChar(S, S);", "end."},
         {"program P;", "begin OemToChar(S, S);", "end."}},
    };
    for (const UnitCase& c : cases) expectConverted(c);
}

// Free Pascal defines FPC: a line it skips already is not wrapped again, and
// a line is wrapped only where the lines put around it pair with each other,
// never inside a comment or across a conditional begun elsewhere.
TEST(ConvertitLignePas, FieldWrappingFollowsTheConditionals) {
    const UnitCase cases[] = {
        {"a wrapped block is not wrapped again",
         {"type", "{$IFNDEF FPC}", "    QA: TStringField;", "    QB: TStringField;", "{$ENDIF}", "implementation"},
         {"type", "{$IFNDEF FPC}", "    QA: TStringField;", "    QB: TStringField;", "{$ENDIF}", "implementation"}},
        // The conditionals are followed on the line that takes a deleted
        // declaration's place.
        {"a wrapped block right after a deleted declaration",
         {"type", "    S:TcxStyle;", "{$IFNDEF FPC}", "    QA: TStringField;", "{$ENDIF}", "implementation"},
         {"type", "{$IFNDEF FPC}", "    QA: TStringField;", "{$ENDIF}", "implementation"}},
        {"any case and blanks, other conditionals nested inside",
         {"type", "  {$ifndef  Fpc}", "  {$IFDEF DEBUG}", "    QA: TStringField;", "  {$ENDIF}",
          "    QB: TStringField;", "  {$endif}", "    QC: TStringField;", "implementation"},
         {"type", "  {$ifndef  Fpc}", "  {$IFDEF DEBUG}", "    QA: TStringField;", "  {$ENDIF}",
          "    QB: TStringField;", "  {$endif}", "{$IFNDEF FPC}", "    QC: TStringField;", "{$ENDIF}",
          "implementation"}},
        {"the other branch of {$IFDEF FPC} and {$IF NOT DEFINED(FPC)}, not their compiled branches",
         {"type", "{$IFDEF FPC}", "    QA: TStringField;", "{$ELSE}", "    QB: TStringField;", "{$ENDIF}",
          "{$IF NOT DEFINED(FPC)}", "    QC: TStringField;", "{$IFEND}", "implementation"},
         {"type", "{$IFDEF FPC}", "{$IFNDEF FPC}", "    QA: TStringField;", "{$ENDIF}", "{$ELSE}",
          "    QB: TStringField;", "{$ENDIF}", "{$IF NOT DEFINED(FPC)}", "    QC: TStringField;", "{$IFEND}",
          "implementation"}},
        {"the {$ELSE} branch of {$IFNDEF FPC} is compiled",
         {"type", "{$IFNDEF FPC}", "    QA: TStringField;", "{$ELSE}", "    QB: TStringField;", "{$ENDIF}",
          "implementation"},
         {"type", "{$IFNDEF FPC}", "    QA: TStringField;", "{$ELSE}", "{$IFNDEF FPC}", "    QB: TStringField;",
          "{$ENDIF}", "{$ENDIF}", "implementation"}},
        {"directives in comments and strings are text",
         {"const S = '{$IFNDEF FPC}';", "type", "// {$IFNDEF FPC}", "(* {$IFNDEF FPC} *)",
          "    QA: TStringField; // '{$IFNDEF FPC}'", "    Edit1: TEdit;", "    QB: TStringField;", "implementation"},
         {"const S = '{$IFNDEF FPC}';", "type", "// {$IFNDEF FPC}", "(* {$IFNDEF FPC} *)", "{$IFNDEF FPC}",
          "    QA: TStringField; // '{$IFNDEF FPC}'", "{$ENDIF}", "    Edit1: TEdit;", "{$IFNDEF FPC}",
          "    QB: TStringField;", "{$ENDIF}", "implementation"}},
        {"a declaration inside a comment of several lines",
         {"type", "    QA: TStringField;", "{", "    QB: TStringField;", "}", "(*", "    QC: TStringField;",
          "*)", "    QD: TStringField; { old:", "    QE: TStringField; }", "implementation"},
         {"type", "{$IFNDEF FPC}", "    QA: TStringField;", "{$ENDIF}", "{", "    QB: TStringField;", "}", "(*",
          "    QC: TStringField;", "*)", "    QD: TStringField; { old:", "    QE: TStringField; }",
          "implementation"}},
        {"a line opening or closing a conditional is not wrapped; one holding both is",
         {"type", "    QA: TStringField; {$IFDEF X}", "    QB: TStringField;", "    QC: TStringField; {$ENDIF}",
          "    {$IFDEF Y} QD: TStringField; {$ELSE} QD: TIntegerField; {$ENDIF}", "implementation"},
         {"type", "    QA: TStringField; {$IFDEF X}", "{$IFNDEF FPC}", "    QB: TStringField;", "{$ENDIF}",
          "    QC: TStringField; {$ENDIF}", "{$IFNDEF FPC}",
          "    {$IFDEF Y} QD: TStringField; {$ELSE} QD: TIntegerField; {$ENDIF}", "{$ENDIF}", "implementation"}},
    };
    // Each case declares its fields in a form class.
    const auto inForm = [](Lines lines) {
        const auto type = std::find(lines.begin(), lines.end(), "type");
        lines.insert(type + 1, "  TF = class(TForm)");
        return lines;
    };
    for (const UnitCase& c : cases) expectConverted({c.name, inForm(c.input), inForm(c.expected)});
}

// Only the designer's part of a form, data module or frame class holds
// persistent fields; a field that any other class or section declares is the
// code's own, stays visible, and so do its uses.
TEST(ConvertitLignePas, OnlyTheDesignersFieldsAreHidden) {
    const UnitCase cases[] = {
        {"outside any class", {"    QA: TStringField;", "type", "  R = record", "    QB: TStringField;", "  end;"},
         {"    QA: TStringField;", "type", "  R = record", "    QB: TStringField;", "  end;"}},
        {"a library class's private field and its uses",
         {"type", "  TDbf = class(TDataSet)", "  private", "    FBlobField: TBlobField;", "  end;", "implementation",
          "procedure TDbf.P;", "begin", "  FBlobField.Clear;", "  FBlobField := nil;", "end;"},
         {"type", "  TDbf = class(TDataSet)", "  private", "    FBlobField: TBlobField;", "  end;", "implementation",
          "procedure TDbf.P;", "begin", "  FBlobField.Clear;", "  FBlobField := nil;", "end;"}},
        {"a form's sections after the designer's",
         {"type", "  TF = class(TForm)", "    QA: TStringField;", "  private", "    FQ: TStringField;", "  published",
          "    QB: TStringField;", "  end;", "implementation"},
         {"type", "  TF = class(TForm)", "{$IFNDEF FPC}", "    QA: TStringField;", "{$ENDIF}", "  private",
          "    FQ: TStringField;", "  published", "    QB: TStringField;", "  end;", "implementation"}},
        {"a form class of the unit as ancestor, and the class after it",
         {"type", "  TBase = class(TForm)", "  end;", "  TF = class(TBase)", "    QA: TStringField;", "  end;",
          "  TG = class(TComponent)", "    QB: TStringField;", "  end;", "implementation"},
         {"type", "  TBase = class(TForm)", "  end;", "  TF = class(TBase)", "{$IFNDEF FPC}", "    QA: TStringField;",
          "{$ENDIF}", "  end;", "  TG = class(TComponent)", "    QB: TStringField;", "  end;", "implementation"}},
        {"the class header and its end are never wrapped",
         {"type", "  TF = class(TForm) QA: TStringField;", "    QB: TStringField; end;", "implementation"},
         {"type", "  TF = class(TForm) QA: TStringField;", "    QB: TStringField; end;", "implementation"}},
    };
    for (const UnitCase& c : cases) expectConverted(c);
}

// Every use of a hidden field where Free Pascal compiles becomes a call,
// whatever follows it, cast where TField lacks the member; uses in code it
// skips stay. A field the line assigns leaves the line to the user, named by
// its line in the file as read.
TEST(ConvertitLignePas, UsesOfHiddenFields) {
    const Lines input = {"unit U;",
                         "interface",
                         "uses Forms,",
                         "  cxGrid, dxBar,",
                         "  Dialogs;",
                         "type",
                         "  TF = class(TForm)",
                         "    S1:TcxStyle;",
                         "    Q: TQuery;",
                         "    QPRIX: TFloatField;",
                         "  end;",
                         "implementation",
                         "procedure TF.P(Sender: TField);",
                         "begin",
                         "  if Sender = QPRIX then QPRIX.DisplayFormat := '0';",
                         "  {$IFNDEF FPC}",
                         "  QPRIX.EditFormat := '';",
                         "  {$ENDIF}",
                         "  QPRIX := nil;",
                         "  with QPRIX do Clear;",
                         "end;",
                         "end."};
    const Lines expected = {
        "unit U;",
        "interface",
        "uses Forms,",
        "  Dialogs;",
        "type",
        "  TF = class(TForm)",
        "    Q: TQuery;",
        "{$IFNDEF FPC}",
        "    QPRIX: TFloatField;",
        "{$ENDIF}",
        "  end;",
        "implementation",
        "procedure TF.P(Sender: TField);",
        "begin",
        "  if Sender = Q.FieldByName('PRIX') then TFloatField(Q.FieldByName('PRIX')).DisplayFormat := '0';",
        "  {$IFNDEF FPC}",
        "  QPRIX.EditFormat := '';",
        "  {$ENDIF}",
        "  QPRIX := nil;",
        "  with TFloatField(Q.FieldByName('PRIX')) do Clear;",
        "end;",
        "end."};
    for (const Lines* unit : {&input, &expected}) {
        NullHost host;
        ConverterEngine engine(host);
        std::vector<ManualStep> steps;
        engine.setManualSteps(&steps);
        TStringList list(*unit);
        engine.ConvertitLignePas(list, "U.pas");
        EXPECT_EQ(list.lines(), expected);
        ASSERT_EQ(steps.size(), 1u);
        // Line 19 as read, whatever the rewriting removed and inserted before it.
        EXPECT_EQ(steps[0].line, 19);
        EXPECT_EQ(steps[0].message,
                  "champ persistant « QPRIX » affecté : à reprendre à la main (FieldByName ne peut pas recevoir "
                  "d'affectation)");
    }
}

TEST(ConvertitLignePas, FieldWrappingSwitchedOff) {
    // Without the switch QA would be wrapped and Edit1 would close the block. Both directives must
    // be absent, as a lone {$ENDIF} would break the unit.
    const UnitCase c = {"no block opened, none closed",
                        {"type", "    QA: TStringField;", "    Edit1: TEdit;", "implementation"},
                        {"type", "    QA: TStringField;", "    Edit1: TEdit;", "implementation"}};
    // The switch works in the negative: true suppresses the wrapping, and the default used by the
    // other tests leaves it on.
    expectConverted(c, Revision::Current, Switches{.posIfNdefFpc = true});
}

TEST(ConvertitLignePas, UnwantedDeclarations) {
    const UnitCase cases[] = {
        {"declarations without blank and the pipeline go",
         {"type", "  TForm1 = class(TForm)", "    cxStyle1:TcxStyle;", "    ppDBPipeline1: TppDBPipeline;",
          "    Col1:TExtDBGridDBColumn;", "    cxStyle2: TcxStyle;", "    Edit1: TEdit;", "  end;"},
         {"type", "  TForm1 = class(TForm)", "    cxStyle2: TcxStyle;", "    Edit1: TEdit;", "  end;"}},
        {"deleted lines reach no later step",
         {"type", "    S:TcxStyle; // TStringField Query1NOM.Value", "    Edit1: TEdit;"},
         {"type", "    Edit1: TEdit;"}},
        {"a run of deletions does not split a field block",
         {"type", "  TF = class(TForm)", "    QA: TStringField;", "    S:TcxStyle;", "    QB: TStringField;",
          "implementation"},
         {"type", "  TF = class(TForm)", "{$IFNDEF FPC}", "    QA: TStringField;", "    QB: TStringField;", "{$ENDIF}",
          "implementation"}},
        {"deletions to the end of the list",
         {"type", "  TF = class(TForm)", "    QA: TStringField;", "    S1:TcxStyle;", "    S2:TcxIntl;"},
         {"type", "  TF = class(TForm)", "{$IFNDEF FPC}", "    QA: TStringField;", "{$ENDIF}"}},
        {"first line deleted", {"S:TcxStyle;", "type"}, {"type"}},
        {"kept after implementation",
         {"implementation", "var S:TcxStyle;"},
         {"implementation", "var S:TcxStyle;"}},
    };
    for (const UnitCase& c : cases) expectConverted(c);
}

TEST(ConvertitLignePas, FieldReferencesAndRenaming) {
    // The unit declares its datasets and their fields; references to other
    // names stay as they are (FieldReferences tests the rule in detail).
    const Lines declarations = {"type", "  TForm1 = class(TForm)", "    Query1: TQuery;", "    IBQuery1: TIBQuery;",
                                "    Query1NOM: TStringField;", "    IBQuery1NOM: TIBStringField;", "  end;",
                                "implementation"};
    // Works on a copy, so the shared declarations stay the same for every case built from them.
    const auto withDeclarations = [&](const Lines& body) {
        Lines all = declarations;
        all.insert(all.end(), body.begin(), body.end());
        return all;
    };
    // The declarations as they come back from the conversion, with the two field lines in one pair
    // and the dataset lines outside it. Any change to the declarations above has to be repeated
    // here.
    const auto wrapped = [&](const Lines& body) {
        Lines all = {"type", "  TForm1 = class(TForm)", "    Query1: TQuery;", "    IBQuery1: TIBQuery;",
                     "{$IFNDEF FPC}", "    Query1NOM: TStringField;", "    IBQuery1NOM: TIBStringField;",
                     "{$ENDIF}", "  end;", "implementation"};
        all.insert(all.end(), body.begin(), body.end());
        return all;
    };
    // The dataset name is cut from the front of the field name: Query1NOM with dataset Query1
    // gives Query1.FieldByName('NOM'). IBQuery1NOM contains Query1NOM, so names must be matched
    // whole, or the result would begin with a stray "IB". The last two cases need no declarations,
    // because renaming does not depend on them.
    const UnitCase cases[] = {
        {"query field", withDeclarations({"  S := Query1NOM.Value;"}),
         wrapped({"  S := Query1.FieldByName('NOM').Value;"})},
        {"names that are not declared", withDeclarations({"  S := Query1Nom2.Value + Query1CODE.Value;"}),
         wrapped({"  S := Query1Nom2.Value + Query1CODE.Value;"})},
        {"every reference of the line", withDeclarations({"  Query1NOM.AsString := IBQuery1NOM.AsString;"}),
         wrapped({"  Query1.FieldByName('NOM').AsString := IBQuery1.FieldByName('NOM').AsString;"})},
        {"component classes renamed", {"type", "    BtnFermer: TJvXPButton;"}, {"type", "    BtnFermer: TFWClose;"}},
        {"property paths flattened", {"  EdCode.Properties.ReadOnly := True;"}, {"  EdCode.ReadOnly := True;"}},
    };
    for (const UnitCase& c : cases) expectConverted(c);
}

TEST(ConvertitLignePas, EarlierRulesOnlyRenameFormState) {
    // The lines offer a unit with the cx prefix, an unwanted declaration and a field declaration,
    // which the current rules would remove or wrap. Only SauvePosForm changes, to SavePosForm.
    const UnitCase c = {"no removal, no wrapping, no FieldByName",
                        {"interface", "uses Forms, cxGrid;", "type", "    S:TcxStyle;", "    QA: TStringField;",
                         "    FormInfo.SauvePosForm := True;", "  S := Query1NOM.Value;"},
                        {"interface", "uses Forms, cxGrid;", "type", "    S:TcxStyle;", "    QA: TStringField;",
                         "    FormInfo.SavePosForm := True;", "  S := Query1NOM.Value;"}};
    expectConverted(c, Revision::Earlier);
}

// A turn belongs to a line that is kept, not to a line of the input or of the output.
TEST(ConvertitLignePas, YieldsOncePerIteration) {
    struct Case {
        Revision revision;
        Lines input;
        long yields;
    };
    // Under the current rules the five lines take four turns: "type", then the deleted S together
    // with QA, then "implementation" and "end.". The output has six lines, but the two inserted
    // directives add no turn. The earlier rules delete nothing, so each of the five lines takes
    // one, and an empty list must yield zero times.
    const Case cases[] = {
        // Deleted declarations and inserted conditionals take no turn of their own.
        {Revision::Current, {"type", "  S:TcxStyle;", "  QA: TStringField;", "implementation", "end."}, 4},
        {Revision::Earlier, {"type", "  S:TcxStyle;", "  QA: TStringField;", "implementation", "end."}, 5},
        {Revision::Current, {}, 0},
    };
    for (const Case& c : cases) {
        // A new host for each case keeps the yields of one conversion out of the count of the
        // next.
        RecordingHost host;
        ConverterEngine engine(host, c.revision);
        TStringList list(c.input);
        engine.ConvertitLignePas(list, "Unit1.pas");
        EXPECT_EQ(host.yields, c.yields);
    }
}

TEST(ConvertitLignePas, UntouchedBytesComeBackUnchanged) {
    // The carriage return and the bytes above 0x7F, which are not valid UTF-8 here, must pass
    // through without trimming or decoding. Such bytes are negative where char is signed, which
    // matters to code that classifies characters. The other lines pass through the uses,
    // declaration and section handling without giving it anything to change.
    const Lines input = {"unit U;\r", "// caf\xe9 \x80\xff", "interface", "uses Forms;", "type",
                         "  TForm1 = class(TForm)", "  end;", "implementation", "end."};
    EXPECT_EQ(convert(input), input);
}

}  // namespace
}  // namespace porter::converter
