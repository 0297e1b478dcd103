/*
 * Checks the renaming of single lines from Delphi units and forms: old button classes give way to
 * a class chosen by a word in the line, and property paths are shortened. Tables of input and
 * expected text pass through expectRenamed, with an engine whose revision and report switch decide
 * which rules apply. The two agreement tests hold no expected text: they run the same line through
 * naive functions and require the same result.
 */
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "common/host.h"
#include "common/text_ops.h"
#include "converter/converter_engine.h"
#include "converter/naive_rules_test_support.h"
#include "converter/renaming.h"

namespace porter::converter {
namespace {

struct LineCase {
    const char* name;
    std::string input;
    std::string expected;
};

// The engine edits its argument in place, so it gets a copy. A mismatch does not stop the test,
// and the trace tells which row failed.
void expectRenamed(const ConverterEngine& engine, const LineCase& c) {
    SCOPED_TRACE(c.name);
    std::string line = c.input;
    engine.ConvertitLigneDFMPas(line);
    EXPECT_EQ(line, c.expected);
}

// One button per row of kinds, with the word that selects the row.
TEST(ConvertitLigneDFMPas, EveryButtonKind) {
    // The old class gives the front of the new name and the word gives the rest: BtnSupp:
    // TFlatSpeedButton becomes TFS followed by MDelete. BtnPrevious holds neither prec nor prior,
    // so the previo row takes it and the result is TFWPreview, not TFWPrior.
    const LineCase cases[] = {
        {"ferme", "  BtnFermer: TJvXPButton;", "  BtnFermer: TFWClose;"},
        {"close", "  object BtnClose: TFlatButton", "  object BtnClose: TFBClose"},
        {"btndel", "  BtnDel: TFlatSpeedButton;", "  BtnDel: TFSMDelete;"},
        {"supp", "  BtnSupp: TFlatSpeedButton;", "  BtnSupp: TFSMDelete;"},
        {"delete", "  ActionDelete: TFlatButton;", "  ActionDelete: TFBMDelete;"},
        {"btnadd", "  BtnAdd: TBlueFlatSpeedButton;", "  BtnAdd: TBFSMAdd;"},
        {"ajout", "  BtnAjouter: TFlatButton;", "  BtnAjouter: TFBMAdd;"},
        {"categ", "  BtnCategories: TJvXPButton;", "  BtnCategories: TFWMFolder;"},
        {"quit", "  BtnQuitter: TJvXPButton;", "  BtnQuitter: TFWQuit;"},
        {"prec", "  BtnPrecedent: TJvXPButton;", "  BtnPrecedent: TFWPrior;"},
        {"prior", "  BtnPrior: TJvXPButton;", "  BtnPrior: TFWPrior;"},
        {"suiv", "  BtnSuivant: TJvXPButton;", "  BtnSuivant: TFWNext;"},
        {"next", "  BtnNext: TJvXPButton;", "  BtnNext: TFWNext;"},
        {"import", "  BtnImport: TJvXPButton;", "  BtnImport: TFWImport;"},
        {"export", "  BtnExport: TJvXPButton;", "  BtnExport: TFWExport;"},
        {"copie", "  BtnCopie: TJvXPButton;", "  BtnCopie: TFWCopy;"},
        {"aperc", "  BtnApercu: TJvXPButton;", "  BtnApercu: TFWPreview;"},
        {"previo", "  BtnPrevious: TJvXPButton;", "  BtnPrevious: TFWPreview;"},
        {"enreg", "  BtnEnregistrer: TJvXPButton;", "  BtnEnregistrer: TFWOK;"},
        {"select", "  BtnSelect: TJvXPButton;", "  BtnSelect: TFWOK;"},
        {"appliq", "  BtnAppliquer: TJvXPButton;", "  BtnAppliquer: TFWOK;"},
        {"ok", "  BtnOk: TJvXPButton;", "  BtnOk: TFWOK;"},
        {"init", "  BtnInit: TJvXPButton;", "  BtnInit: TFWInit;"},
        {"config", "  BtnConfig: TJvXPButton;", "  BtnConfig: TFWConfig;"},
        {"inser", "  BtnInserer: TJvXPButton;", "  BtnInserer: TFWInsert;"},
        {"annul", "  BtnAnnuler: TJvXPButton;", "  BtnAnnuler: TFWCancel;"},
        {"cancel", "  BtnCancel: TJvXPButton;", "  BtnCancel: TFWCancel;"},
        {"imprim", "  BtnImprimer: TJvXPButton;", "  BtnImprimer: TFWPrint;"},
        {"print", "  BtnPrint: TJvXPButton;", "  BtnPrint: TFWPrint;"},
    };
    NullHost host;
    // Without further arguments the engine applies the current rules with the report renames off.
    const ConverterEngine engine(host);
    for (const LineCase& c : cases) expectRenamed(engine, c);
}

TEST(ConvertitLigneDFMPas, ButtonClassChoice) {
    // BtnOkAnnuler holds both ok and annul; the ok row uses up the one old class, so annul has
    // nothing left to replace. In TFlatButtonSupp: TFlatButton; // prec, the supp row takes the
    // first class, inside the component name, and the prec row takes the second. Words match as
    // fragments, so the ok in Lookup counts.
    const LineCase cases[] = {
        {"no old class: unchanged whatever words", "procedure TForm1.BtnCloseClick(Sender: TObject);",
         "procedure TForm1.BtnCloseClick(Sender: TObject);"},
        {"first matching row decides", "  BtnOkAnnuler: TFlatButton;", "  BtnOkAnnuler: TFBOK;"},
        {"fragment inside a longer word", "  BtnLookup: TJvXPButton;", "  BtnLookup: TFWOK;"},
        {"class found in any case, rest keeps its case", "  BtnQuitter: tjvxpbutton;",
         "  BtnQuitter: TFWQuit;"},
        {"class name inside the component name", "  TFlatButton1Ferme: TFlatButton;",
         "  TFBClose1Ferme: TFlatButton;"},
        {"second old class gets the next matching row", "  TFlatButtonSupp: TFlatButton; // prec",
         "  TFBMDeleteSupp: TFBPrior; // prec"},
        {"a button whose words match no row", "  Btn1: TJvXPButton;", "  Btn1: TJvXPButton;"},
        {"8-bit bytes are kept", "  Caption = 'Fermer \xe9\xe8'", "  Caption = 'Fermer \xe9\xe8'"},
        {"empty line", "", ""},
    };
    NullHost host;
    const ConverterEngine engine(host);
    for (const LineCase& c : cases) expectRenamed(engine, c);
}

TEST(ReplaceButton, FourClassesFirstOccurrenceEach) {
    // The trailing tflatbutton stays because the one replacement for TFlatButton went to an
    // earlier place. Its lower case would not have spared it, as the search ignores case.
    std::string line = "TJvXPButton TFlatSpeedButton TFlatButton TBlueFlatSpeedButton tflatbutton";
    P_ReplaceButton(line, "Next");
    EXPECT_EQ(line, "TFWNext TFSNext TFBNext TBFSNext tflatbutton");
}

// P_ReplaceButton finds the classes from the places of the word they end
// with; it must do what replacing the first occurrence of each class in turn,
// ignoring case, does: with classes inside others, several in a row, cut
// short, and ends that themselves hold a class or the word.
TEST(ReplaceButton, AgreesWithCaseBlindReplacementsInTurn) {
    const auto replacedInTurn = [](std::string line, std::string_view end) {
        naiveReplaceButton(line, end);
        return line;
    };
    // The last literal is split after \xc9 because the B that follows is a hexadecimal digit and
    // would be read as part of the escape. In tflatbuttonTFLATBUTTON two classes touch, and just
    // the first is replaced; TFlatButto lacks a letter and stays.
    const char* lines[] = {
        "",
        "button",
        "TFlatButto",
        "TFlatButton",
        "tflatbuttonTFLATBUTTON",
        "TBlueFlatSpeedButton",
        "TFlatSpeedButton TBlueFlatSpeedButton tjvxpbutton",
        "bbutton BUTTON TFlatButtonButton xTJvXPButton",
        "  BtnOk: TJvXPButto; TJvXPBUTTON; TJvXPButton",
        "TFlatSpeedButtonTFlatButton\xe9" "TFlat\xc9" "Button",
    };
    // With TFlatButton as the end, TJvXPButton turns into TFWTFlatButton, which holds an old class
    // again. If TFlatButton has its turn later, the inserted text may be its first occurrence, so
    // places found before an edit cannot simply be reused.
    const char* ends[] = {"OK", "", "Button", "TFlatButton", "tjvxpbutton"};
    for (const char* line : lines) {
        for (const char* end : ends) {
            SCOPED_TRACE(std::string(line) + " / " + end);
            std::string replaced = line;
            P_ReplaceButton(replaced, end);
            EXPECT_EQ(replaced, replacedInTurn(line, end));
        }
    }
    // A class at every place of lines of 11 to 60 bytes: the word's letter is
    // looked for in blocks of bytes, the last block overlapping the one before.
    for (std::size_t before = 0; before <= 30; ++before) {
        for (std::size_t after = 0; after <= 19; ++after) {
            // The b's and B's around the class are false starts for the word. With before = 2 and
            // after = 1 the line is bbTFlatBUTTONB, 14 bytes, and must become bbTFBOKB. The loops
            // build 31 x 20 = 620 such lines.
            const std::string line = std::string(before, 'b') + "TFlatBUTTON" + std::string(after, 'B');
            SCOPED_TRACE(line);
            std::string replaced = line;
            P_ReplaceButton(replaced, "OK");
            EXPECT_EQ(replaced, replacedInTurn(line, "OK"));
        }
    }
}

TEST(ConvertitLigneDFMPas, PropertyPaths) {
    // A path row replaces one occurrence, so in A.Properties.OnChange := B.Properties.OnChange the
    // second path stays. Different rows can edit the same line, as Style.Color and
    // Properties.ReadOnly do. The last two cases hold names that need the report switch or the
    // earlier revision, so this engine must leave them alone.
    const LineCase cases[] = {
        {"DataBinding.FieldName", "  DataBinding.FieldName = 'NOM'", "  FieldName = 'NOM'"},
        {"DataBinding.DataSource", "  DataBinding.DataSource = ds", "  DataSource = ds"},
        {"Style.Color", "  Style.Color = clRed", "  Color = clRed"},
        {"Properties.FieldName", "  Properties.FieldName = 'A'", "  FieldName = 'A'"},
        {"Properties.KeyFieldNames", "  Properties.KeyFieldNames = 'ID'", "  LookupField = 'ID'"},
        {"Properties.DropDownRows", "  Properties.DropDownRows = 12", "  DropDownCount = 12"},
        {"Properties.ListSource", "  Properties.ListSource = ds", "  LookupSource = ds"},
        {"Properties.Grid.DataController.Values", "  Cb.Properties.Grid.DataController.Values[0] := 1;",
         "  Cb.KeyValue[0] := 1;"},
        {"Properties.ReadOnly", "  EdCode.Properties.ReadOnly := True;", "  EdCode.ReadOnly := True;"},
        {"Properties.OnChange", "  Properties.OnChange = EdChange", "  OnChange = EdChange"},
        {"Properties.OnFocus", "  Properties.OnFocus = EdFocus", "  OnFocus = EdFocus"},
        {"Properties.OnClick", "  Properties.OnClick = EdClick", "  OnClick = EdClick"},
        {"case-sensitive", "  databinding.fieldname = 'NOM'", "  databinding.fieldname = 'NOM'"},
        {"first occurrence only", "  A.Properties.OnChange := B.Properties.OnChange;",
         "  A.OnChange := B.Properties.OnChange;"},
        {"several rows on one line", "  A.Style.Color := B.Properties.ReadOnly;", "  A.Color := B.ReadOnly;"},
        {"report properties untouched with the switch off", "  UserName = 'Pipe'", "  UserName = 'Pipe'"},
        {"form-state properties belong to the earlier rules", "  SauvePosForm = True", "  SauvePosForm = True"},
    };
    NullHost host;
    const ConverterEngine engine(host);
    for (const LineCase& c : cases) expectRenamed(engine, c);
}

TEST(ConvertitLigneDFMPas, ReportPropertiesWithSwitchOn) {
    // Unlike the path rows, the report rows ignore case and replace all occurrences, in the new
    // name's own spelling: border.COLOR becomes Borders.Color. That result no longer contains
    // Border.Color, so it is not matched again.
    const LineCase cases[] = {
        {"every occurrence, any case", "  Border.Color := 1; border.COLOR := 2;",
         "  Borders.Color := 1; Borders.Color := 2;"},
        {"user name", "  username = 'Pipe'", "  FriendlyName = 'Pipe'"},
        {"border style", "  Border.Style = bsSolid", "  Borders.Style = bsSolid"},
        {"path renaming still runs first", "  Properties.ReadOnly = True", "  ReadOnly = True"},
    };
    NullHost host;
    const ConverterEngine engine(host, Revision::Current, Switches{.report = true});
    for (const LineCase& c : cases) expectRenamed(engine, c);
}

TEST(ConvertitLigneDFMPas, EarlierRulesRenameFormStateOnly) {
    // The earlier revision leaves alone what the current one changes: BtnFermer: TJvXPButton stays
    // here and becomes TFWClose there. SauvePosForm is the reverse case.
    const LineCase cases[] = {
        {"both renames", "  SauvePosForm := True; SauvePosObjet := False;",
         "  SavePosForm := True; SavePosObjects := False;"},
        {"first occurrence only", "SauvePosForm SauvePosForm", "SavePosForm SauvePosForm"},
        {"case-sensitive", "  sauveposform = True", "  sauveposform = True"},
        {"no button renaming", "  BtnFermer: TJvXPButton;", "  BtnFermer: TJvXPButton;"},
        {"no path flattening", "  DataBinding.FieldName = 'NOM'", "  DataBinding.FieldName = 'NOM'"},
    };
    NullHost host;
    const ConverterEngine engine(host, Revision::Earlier, Switches{.report = true});
    for (const LineCase& c : cases) expectRenamed(engine, c);
}

// A path row runs only where the line holds its old text, looked for where
// its head word stands right before a dot, and the button rows only where the
// line holds an old class; on these lines the shortcuts could go wrong (a
// head at either end, cut short, a dot first or last, a path that only an
// earlier row's edit makes), and they must give what every rule applied in
// turn gives, in upper and lower case too.
TEST(ConvertitLigneDFMPas, ShortcutsAgreeWithTheRulesInFull) {
    // In Properties.DataBinding.FieldName the inner path shrinks to FieldName and leaves
    // Properties.FieldName, the old text of another row, which a check made before the first edit
    // would miss. Style.ColorProperties.OnFocus has two paths that touch, and Properties..OnClick
    // has a head before a dot but no old text. The button lines put classes inside names, side by
    // side or cut short.
    const char* lines[] = {
        ".",
        "..",
        "Style.",
        ".Style.Color",
        "Style.Color",
        "Style.Colo",
        "xStyle.Color.",
        "Properties.",
        "Properties",
        "Properties.OnClick",
        "  Properties..OnClick",
        "  DataBinding.Properties.OnClick = X",
        "  Style.ColorProperties.OnFocus := 1;",
        "  A.Style.Color := B.Properties.ReadOnly;",
        "  PropertiesDataBinding.FieldName.ReadOnly",
        "  Properties.Grid.DataController.Values[0] := Style.Color;",
        "  DataBinding.DataSource.DataBinding.FieldName",
        "  Font.Style = [fsBold]",
        "  Query1.Open;",
        "  BtnSupp: TFlatSpeedButton; SauvePosForm.Border.Style UserName",
        "  SauvePosObjet.Properties.OnChange",
        "  Properties.DataBinding.FieldName = 'A'",
        "  Properties.Style.Color := Properties.Style.Color;",
        "button",
        "Button1: TFlatButto",
        "procedure TForm1.BtnFermerClick(Sender: TObject); // TButton",
        "  BtnQuit: TFlatButton; TJvXPButton",
        "  TFlatSpeedButtonFerme: TFlatButton; // prec suiv",
        "  BtnPrec: TBlueFlatSpeedButton",
        "  Ok: TFlatButtonTFlatButton",
        "TJvXPButton",
        "  Btn1: TJvXPButton; // no kind",
        "  bbBbTFlatButtonb ok",
        "  Label1b: TLabel; // ok b",
        "BbUTTON ok TJVXPBUTTON",
    };
    NullHost host;
    const ConverterEngine engines[] = {
        ConverterEngine(host),
        ConverterEngine(host, Revision::Current, Switches{.report = true}),
        ConverterEngine(host, Revision::Earlier),
    };
    int changed = 0;
    for (const char* original : lines) {
        // In the changed spellings the case-sensitive path rows must stop matching, while button
        // classes and report names still match. 35 lines, 3 spellings and 3 engines make 315
        // comparisons.
        for (const std::string& line : {std::string(original), upperAscii(original), lowerAscii(original)}) {
            for (const ConverterEngine& engine : engines) {
                SCOPED_TRACE(line);
                std::string full = line;
                naiveRenameLine(full, engine.revision(), engine.switches().report);
                std::string renamed = line;
                engine.ConvertitLigneDFMPas(renamed);
                EXPECT_EQ(renamed, full);
                // The count compares the reference result with the input, not the engine's result,
                // so it measures the table even when a shortcut fails.
                changed += full != line;
            }
        }
    }
    // The lines must give the rules work, or the comparison proves little.
    EXPECT_GT(changed, 10);
}

}  // namespace
}  // namespace porter::converter
