/*
 * Checks that uses of Delphi persistent dataset fields, such as QryNOM.AsString, become lookups
 * such as Qry.FieldByName('NOM').AsString, and that uses which cannot be converted stay put. Most
 * tests fill a PersistentFieldIndex from parsed unit text and optional form text, then pass lines
 * to FieldReferences::rewrite, which edits the line in place and may return a use left to the
 * user. A FieldReferences object remembers comments, declarations, uses clauses and with objects
 * between calls, so lines go in source order and each scenario gets a new object. The last tests
 * run ConverterEngine on whole units and readFormFields on its own.
 */
#include "converter/persistent_fields.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "common/host.h"
#include "converter/converter_engine.h"

namespace porter::converter {
namespace {

using Lines = std::vector<std::string>;

// A data module declaring fields of several classes, and its form, which
// nests each field in its dataset and tells a FieldName that the field's
// name alone would get wrong (IBWIDCH is field CH of IBWID, not WIDCH of IB).
const char* const kDataModule =
    "unit DM;\n"
    "interface\n"
    "uses DB, IBQuery;\n"
    "type\n"
    "  TDM1 = class(TDataModule)\n"
    "    Qry: TIBQuery;\n"
    "    QryNOM: TIBStringField;\n"
    "    QryNOMCOMPLET, QryCODE: TStringField;\n"
    "    QryVALEUR: TBCDField;\n"
    "    QryPRIX: TFloatField;\n"
    "    QryPHOTO: TBlobField;\n"
    "    Query1: TQuery;\n"
    "    Query12: TQuery;\n"
    "    Query12NOM: TStringField;\n"
    "    IB: TIBDatabase;\n"
    "    IBWID: TIBQuery;\n"
    "    IBWIDCH: TIBStringField;\n"
    "    Tbl: TTable;\n"
    "    TblNOMALT: TStringField;\n"
    "    SEUL: TStringField;\n"
    "    IdHTTP1: TIdHTTP;\n"
    "  end;\n"
    "var\n"
    "  DM1: TDM1;\n"
    "implementation\n"
    "end.\n";

// QryNOM, IBWIDCH and TblNOMALT are the fields that have an entry here. The others, such as
// QryCODE or Query12NOM, make the index work out dataset and field name from the declared names
// alone. Line ends are CRLF here, while the form in the ReadFormFields test uses plain LF, so both
// kinds get read.
const char* const kDataModuleForm =
    "object DM1: TDM1\r\n"
    "  object Qry: TIBQuery\r\n"
    "    SQL.Strings = (\r\n"
    "      'select NOM from T')\r\n"
    "    object QryNOM: TIBStringField\r\n"
    "      FieldName = 'NOM'\r\n"
    "    end\r\n"
    "  end\r\n"
    "  object IBWID: TIBQuery\r\n"
    "    object IBWIDCH: TIBStringField\r\n"
    "      FieldName = 'CH'\r\n"
    "    end\r\n"
    "  end\r\n"
    "  inherited Tbl: TTable\r\n"
    "    inherited TblNOMALT: TStringField\r\n"
    "      FieldName = 'NOM ALT'\r\n"
    "    end\r\n"
    "  end\r\n"
    "end\r\n";

// Rewrites lines one after the other, as a unit at unitPath (which declares
// no field of its own) referring to the data module's fields.
Lines rewritten(const PersistentFieldIndex& index, const Lines& lines, const std::string& unitPath = "Form1.pas") {
    // The skeleton declares no name at all, so at the start nothing shadows a field, and what the
    // index holds for unitPath decides. A line passed in later can be the first to declare such a
    // name.
    const TStringList unit(Lines{"unit Form1;", "interface", "implementation", "end."});
    FieldReferences references(&index, unitPath, unit);
    Lines out = lines;
    // One object takes all the lines, because a comment or a local declaration met in one line
    // changes how the next is read. The returned uses are dropped here; tests that care about them
    // call rewrite themselves.
    for (std::string& line : out) references.rewrite(line);
    return out;
}

// TDM1 descends directly from TDataModule, which is enough for its fields to count as persistent
// without a call to addClasses first. Classes that reach a form class through another unit need
// that call, as OnlyTheDesignersFieldsArePersistent shows.
PersistentFieldIndex dataModuleIndex() {
    PersistentFieldIndex index;
    index.addUnit("DM.pas", readUnitDeclarations(kDataModule), kDataModuleForm);
    return index;
}

// Input and expected hold the same number of lines, since a line is edited in place and none is
// added or dropped. The name goes into the failure message, to tell which row of the table broke.
struct LinesCase {
    const char* name;
    Lines input;
    Lines expected;
};

// Without a form entry, the field name is what remains after the longest declared dataset name
// that starts the identifier. Query12NOM starts with both Query1 and Query12; the longer one wins
// and gives 'NOM', not '2NOM'. QryNOMCOMPLET also starts with QryNOM, but that is a field and not
// a dataset, so Qry is taken and 'NOMCOMPLET' remains. The inserted text has the declared
// spelling, so qrynom gives Qry and 'NOM', while the member after the dot keeps the case it was
// written in.
TEST(FieldReferences, OnlyReferencesToDeclaredFieldsAreRewritten) {
    const PersistentFieldIndex index = dataModuleIndex();
    // The rows on comments and strings depend on state kept between lines. A brace comment ends at
    // its closing brace even in mid-line, so QryCODE after it is converted. A brace inside a (*
    // comment opens nothing, otherwise the line after *) would be taken for comment text. An
    // unclosed string ends with its line, and a doubled quote, as in 'it''s', does not end it.
    const LinesCase cases[] = {
        {"field nested in its dataset in the form",
         {"  S := QryNOM.AsString;"},
         {"  S := Qry.FieldByName('NOM').AsString;"}},
        {"qualified by the data module",
         {"  S := DM1.QryNOM.AsString;"},
         {"  S := DM1.Qry.FieldByName('NOM').AsString;"}},
        {"every reference of the line",
         {"  QryNOM.AsString := DM1.QryCODE.AsString + Query12NOM.Value;"},
         {"  Qry.FieldByName('NOM').AsString := DM1.Qry.FieldByName('CODE').AsString + "
          "Query12.FieldByName('NOM').Value;"}},
        {"the form's FieldName and parent", {"  IBWIDCH.Value := 1;"}, {"  IBWID.FieldByName('CH').Value := 1;"}},
        {"the form's FieldName under inherited headers",
         {"  TblNOMALT.Clear;"},
         {"  Tbl.FieldByName('NOM ALT').Clear;"}},
        {"not in the form: the longest dataset the name starts with",
         {"  QryNOMCOMPLET.Value;"},
         {"  Qry.FieldByName('NOMCOMPLET').Value;"}},
        {"a longer dataset wins over its prefix", {"  Query12NOM.Value"}, {"  Query12.FieldByName('NOM').Value"}},
        {"names in any case", {"  s := qrynom.asString;"}, {"  s := Qry.FieldByName('NOM').asString;"}},
        {"blanks before the dot", {"  S := QryNOM .AsString;"}, {"  S := Qry.FieldByName('NOM') .AsString;"}},
        {"dataset methods stay", {"  Qry.Close; IBWID.Open;"}, {"  Qry.Close; IBWID.Open;"}},
        {"names that are no declared field",
         {"  IBQ_MPMS.Close;", "  TFrmPesquisaIB.Create(Self);", "  IBWIDX.Value := QryNOMS.Value;"},
         {"  IBQ_MPMS.Close;", "  TFrmPesquisaIB.Create(Self);", "  IBWIDX.Value := QryNOMS.Value;"}},
        {"a field class the rewriting does not hide", {"  V := QryVALEUR.Value;"}, {"  V := QryVALEUR.Value;"}},
        {"a field without a dataset", {"  SEUL.Value := '';"}, {"  SEUL.Value := '';"}},
        {"declarations are no use",
         {"  QryNOM: TIBStringField;", "  A, QryNOM, QryCODE: TStringField;",
          "    property QryNOM[I: Integer]: TField read GetF;", "function TF.QryCODE(A: Integer): Boolean;"},
         {"  QryNOM: TIBStringField;", "  A, QryNOM, QryCODE: TStringField;",
          "    property QryNOM[I: Integer]: TField read GetF;", "function TF.QryCODE(A: Integer): Boolean;"}},
        {"comments and strings",
         {"  // QryNOM.Value", "  { QryNOM.Value } (* QryNOM.Value *)", "  S := 'QryNOM.Value';",
          "  S := 'it''s QryNOM.' + QryNOM.AsString; // QryCODE.Value"},
         {"  // QryNOM.Value", "  { QryNOM.Value } (* QryNOM.Value *)", "  S := 'QryNOM.Value';",
          "  S := 'it''s QryNOM.' + Qry.FieldByName('NOM').AsString; // QryCODE.Value"}},
        {"comments over several lines",
         {"{ licence", "  POSSIBILITY OF SUCH DAMAGE. QryNOM.Value", "} QryCODE.Value", "(*", "  QryNOM.Value { *)",
          "  QryNOM.Value"},
         {"{ licence", "  POSSIBILITY OF SUCH DAMAGE. QryNOM.Value", "} Qry.FieldByName('CODE').Value", "(*",
          "  QryNOM.Value { *)", "  Qry.FieldByName('NOM').Value"}},
        {"a string does not run on to the next line",
         {"  S := 'QryNOM.", "  QryNOM.Value"},
         {"  S := 'QryNOM.", "  Qry.FieldByName('NOM').Value"}},
    };
    // A mismatch in one row does not stop the loop, because EXPECT_EQ is not fatal, so one run
    // shows all the failing rows.
    for (const LinesCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(rewritten(index, c.input), c.expected);
    }
}

// A use followed by no member becomes a call too, in the unit that declares
// the field and in the others (through a with statement's object there),
// unless the unit declared the name as its own before: a local variable or a
// parameter.
TEST(FieldReferences, UsesWithoutAMember) {
    const PersistentFieldIndex index = dataModuleIndex();
    struct Case {
        const char* name;
        Lines input;
        Lines expected;
    };
    // A with object needs the cast because its members are named in later statements, where no
    // single member can be checked against TField. The class in the cast is the declared one:
    // QryPRIX gives TFloatField, QryNOM gives TIBStringField. The qualifier DM1 moves inside the
    // cast, and an object that is no field, such as Tbl, is left alone.
    const Case cases[] = {
        {"compared, passed, assigned from",
         {"  F := QryNOM;", "  if (Field = QryNOM) or (Sender = DM1.QryCODE) then", "  Assign(qryNom);"},
         {"  F := Qry.FieldByName('NOM');",
          "  if (Field = Qry.FieldByName('NOM')) or (Sender = DM1.Qry.FieldByName('CODE')) then",
          "  Assign(Qry.FieldByName('NOM'));"}},
        // Nobody can tell which members the statement then uses.
        {"the object of a with is cast to its class", {"  with QryPRIX do", "  with DM1.QryNOM, Tbl do begin"},
         {"  with TFloatField(Qry.FieldByName('PRIX')) do",
          "  with TIBStringField(DM1.Qry.FieldByName('NOM')), Tbl do begin"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(rewritten(index, c.input, "DM.pas"), c.expected);
        // These rows declare no name of their own, so the declaring unit and an outside unit must
        // give the same text. They part only once a line declares the name again, as the next
        // lines do.
        EXPECT_EQ(rewritten(index, c.input, "Form1.pas"), c.expected);
    }
    // The data module's own local name is the field; another unit's is its own.
    const Lines shadowing = {"  X := QryNOM.Value;", "var QryNOM: string;", "  X := QryNOM; Y := DM1.QryNOM.Value;"};
    // For DM.pas the index already holds QryNOM as the unit's own field, so the var line does not
    // hide it and the third line is converted in both places.
    EXPECT_EQ(rewritten(index, shadowing, "DM.pas"),
              (Lines{"  X := Qry.FieldByName('NOM').Value;", "var QryNOM: string;",
                     "  X := Qry.FieldByName('NOM'); Y := DM1.Qry.FieldByName('NOM').Value;"}));
    // For Form1.pas the name is left alone from the var line on, with or without the qualifier
    // DM1. The first line is still converted because it comes before the declaration, which is why
    // the lines must be passed in source order.
    EXPECT_EQ(rewritten(index, shadowing, "Form1.pas"),
              (Lines{"  X := Qry.FieldByName('NOM').Value;", "var QryNOM: string;",
                     "  X := QryNOM; Y := DM1.QryNOM.Value;"}));
}

// FieldByName returns a TField: what only the field's own class has needs
// the call cast to that class, the qualifier inside the cast.
TEST(FieldReferences, AMemberTFieldLacksCastsTheCallToTheFieldsClass) {
    const PersistentFieldIndex index = dataModuleIndex();
    // The member after the dot decides: asFloat, DisplayText and Clear exist in TField and need no
    // cast, while DisplayFormat, EditFormat, blobSize and SaveToFile do not and get one. The cast
    // has to open before the whole qualifier, so the code must step back over brackets: in DMs[i +
    // 1].QryPRIX it opens before DMs, not before QryPRIX.
    const LinesCase cases[] = {
        {"a member of the field's class", {"  QryPRIX.DisplayFormat := '0.00';"},
         {"  TFloatField(Qry.FieldByName('PRIX')).DisplayFormat := '0.00';"}},
        {"any case, a method", {"  n := QryPHOTO.blobSize;", "  DM1.QryPHOTO.SaveToFile(F);"},
         {"  n := TBlobField(Qry.FieldByName('PHOTO')).blobSize;",
          "  TBlobField(DM1.Qry.FieldByName('PHOTO')).SaveToFile(F);"}},
        {"a qualifier with a call or an index",
         {"  TDM1(Owner).QryPRIX.EditFormat := '';", "  DMs[i + 1].QryPRIX.EditFormat := '';"},
         {"  TFloatField(TDM1(Owner).Qry.FieldByName('PRIX')).EditFormat := '';",
          "  TFloatField(DMs[i + 1].Qry.FieldByName('PRIX')).EditFormat := '';"}},
        {"members TField has need no cast", {"  X := QryPRIX.asFloat + QryPRIX .DisplayText; QryPHOTO.Clear;"},
         {"  X := Qry.FieldByName('PRIX').asFloat + Qry.FieldByName('PRIX') .DisplayText; "
          "Qry.FieldByName('PHOTO').Clear;"}},
    };
    for (const LinesCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(rewritten(index, c.input), c.expected);
        // Converting text that is already converted must change nothing, or a second run would
        // wrap casts in casts. The names QryPRIX and QryPHOTO are gone from the result, so there
        // is nothing left to match.
        EXPECT_EQ(rewritten(index, c.expected), c.expected) << "rewritten again";
    }
}

// No call can stand where the field itself is assigned: the line stays as it
// is, and the use tells the caller which line to leave to the user. The same
// goes for a component hidden with the fields, though the line's field uses
// are rewritten.
TEST(FieldReferences, UsesNoCallStandsForAreLeftToTheUser) {
    const PersistentFieldIndex index = dataModuleIndex();
    // The same skeleton serves for each row; the path given with it, not its text, says which unit
    // the line stands in.
    const TStringList unit(Lines{"unit Form1;", "interface", "implementation", "end."});
    using Kind = UnrewrittenUse::Kind;
    struct Case {
        std::string line;
        std::string expected;
        // With no value here, rewrite must report nothing, whether the line was converted or left
        // alone because the name means something else.
        std::optional<Kind> kind;
        std::string name;
        // The property row sets this to DM.pas, as a property names its accessors in the unit that
        // declares the fields. The default stands for a unit that only refers to the data module.
        std::string unit = "Form1.pas";  // where the line is
    };
    // An assigned field keeps its whole line from being converted: in the second row QryNOM.Value
    // stays as written because DM1.QryCODE := follows it, so the user finds the original
    // statement. A hidden component is milder, and the QryNOM argument passed to Get is converted
    // all the same. A comparison such as QryNOM = nil is no assignment and converts normally. In
    // the property row both accessors are fields, and the one reported is QryNOM, the first.
    const Case cases[] = {
        {"  QryNOM := nil;", "  QryNOM := nil;", Kind::AssignedField, "QryNOM"},
        {"  X := QryNOM.Value; DM1.QryCODE := Query12NOM;", "  X := QryNOM.Value; DM1.QryCODE := Query12NOM;",
         Kind::AssignedField, "QryCODE"},
        {"  S := DM1.IdHTTP1.Get(QryNOM.AsString);", "  S := DM1.IdHTTP1.Get(Qry.FieldByName('NOM').AsString);",
         Kind::HiddenComponent, "IdHTTP1"},
        {"  property Nom: TField read QryNOM write QryCODE;", "  property Nom: TField read QryNOM write QryCODE;",
         Kind::PropertyAccessor, "QryNOM", "DM.pas"},
        // Another unit's component, unqualified, is some other name.
        {"  IdHTTP1.Free;", "  IdHTTP1.Free;", std::nullopt, ""},
        {"  QryNOM.Value := 'A';", "  Qry.FieldByName('NOM').Value := 'A';", std::nullopt, ""},
        {"  B := QryNOM = nil;", "  B := Qry.FieldByName('NOM') = nil;", std::nullopt, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // A new object for each row keeps declarations and open comments of one row from affecting
        // the next.
        FieldReferences references(&index, c.unit, unit);
        std::string line = c.line;
        const std::optional<UnrewrittenUse> left = references.rewrite(line);
        EXPECT_EQ(line, c.expected);
        // This check must be fatal: once both sides agree, the block below can read *c.kind
        // whenever a use was reported.
        ASSERT_EQ(left.has_value(), c.kind.has_value());
        if (left) {
            EXPECT_EQ(left->kind, *c.kind);
            EXPECT_EQ(left->name, c.name);
        }
    }
}

// A line Free Pascal skips stays as it is, and still tells where comments go on.
TEST(FieldReferences, LinesFreePascalSkipsStayAsTheyAre) {
    const PersistentFieldIndex index = dataModuleIndex();
    const TStringList unit(Lines{"unit Form1;", "interface", "implementation", "end."});
    // The three lines need the same object, because the brace opened in the first line is closed
    // in the second.
    FieldReferences references(&index, "Form1.pas", unit);
    Lines lines = {"  S := QryNOM.AsString; { Delphi only", "  QryNOM := nil; }", "  S := QryNOM.AsString;"};
    // The argument false marks the line as skipped by the compiler. Its reference would otherwise
    // be converted, yet the line must still be read for the comment it opens.
    EXPECT_EQ(references.rewrite(lines[0], false), std::nullopt);
    // This line is passed as an ordinary one. If the open comment had been forgotten, QryNOM :=
    // nil would be reported as an assigned field; no report shows that it was read as comment
    // text.
    EXPECT_EQ(references.rewrite(lines[1]), std::nullopt);
    // The comment closed at the end of the line before, so conversion starts again here.
    EXPECT_EQ(references.rewrite(lines[2]), std::nullopt);
    EXPECT_EQ(lines, (Lines{"  S := QryNOM.AsString; { Delphi only", "  QryNOM := nil; }",
                            "  S := Qry.FieldByName('NOM').AsString;"}));
}

// A unit whose class declares a dataset and, optionally, a field of it.
std::string unitDeclaring(const std::string& dataset, const std::string& field = "") {
    std::string text = "interface\ntype\n  TF = class(TForm)\n    " + dataset + ": TQuery;\n";
    // With no field given, the class declares the dataset alone. Passing "CliNOME" as the dataset
    // therefore makes a unit where that name is a TQuery component and not a field, which is how
    // the rows below create a clash of meanings.
    if (!field.empty()) text += "    " + field + ": TStringField;\n";
    return text + "  end;\nimplementation\n";
}

// Several units declare the same name: which declaration a reference means.
TEST(FieldReferences, WhichDeclarationAReferenceMeans) {
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, std::string>> units;  // path, text
        std::string from;                                        // the referring unit's path
        std::string expected;                                    // what "  X := CliNOME.Value;" becomes
    };
    const std::string unchanged = "  X := CliNOME.Value;";
    // The dataset shows which declaration was chosen: Cli leaves 'NOME', while the longer CliNO
    // leaves 'ME'. The unit's own declaration comes first, then the units that share the deepest
    // directory with it. From p/ventes/fiches/F.pas, p/ventes/DM.pas is nearer than
    // p/achats/DM.pas; from p/F.pas they are equally near. Equally near units must agree, ignoring
    // case, or the reference stays, and a component of that name among them blocks it too.
    // Directories compare by whole names, so p/ventes is no parent of p/ventes2.
    const Case cases[] = {
        {"the unit's own declaration",
         {{"A.pas", unitDeclaring("Cli", "CliNOME")}, {"B.pas", unitDeclaring("CliNO", "CliNOME")}},
         "A.pas",
         "  X := Cli.FieldByName('NOME').Value;"},
        {"the other unit's own declaration",
         {{"A.pas", unitDeclaring("Cli", "CliNOME")}, {"B.pas", unitDeclaring("CliNO", "CliNOME")}},
         "B.pas",
         "  X := CliNO.FieldByName('ME').Value;"},
        {"two datasets: the reference cannot be told",
         {{"A.pas", unitDeclaring("Cli", "CliNOME")}, {"B.pas", unitDeclaring("CliNO", "CliNOME")}},
         "C.pas",
         unchanged},
        {"two copies agree, whatever the case",
         {{"A.pas", unitDeclaring("Cli", "CliNOME")}, {"A copie.pas", unitDeclaring("CLI", "CLINome")}},
         "C.pas",
         "  X := Cli.FieldByName('NOME').Value;"},
        {"a unit declares the name as a component",
         {{"A.pas", unitDeclaring("Cli", "CliNOME")}, {"B.pas", unitDeclaring("CliNOME")}},
         "C.pas",
         unchanged},
        {"a field of the unit itself, though another unit has a component of that name",
         {{"A.pas", unitDeclaring("Cli", "CliNOME")}, {"B.pas", unitDeclaring("CliNOME")}},
         "A.pas",
         "  X := Cli.FieldByName('NOME').Value;"},
        {"programs of one tree: the nearest data module",
         {{"p/ventes/DM.pas", unitDeclaring("Cli", "CliNOME")}, {"p/achats/DM.pas", unitDeclaring("CliNO", "CliNOME")}},
         "p/ventes/fiches/F.pas",
         "  X := Cli.FieldByName('NOME').Value;"},
        {"programs of one tree: as near as each other",
         {{"p/ventes/DM.pas", unitDeclaring("Cli", "CliNOME")}, {"p/achats/DM.pas", unitDeclaring("CliNO", "CliNOME")}},
         "p/F.pas",
         unchanged},
        {"programs of one tree: another program declares the name as something else",
         {{"p/ventes/DM.pas", unitDeclaring("Cli", "CliNOME")}, {"p/achats/DM.pas", unitDeclaring("CliNOME")}},
         "p/ventes/fiches/F.pas", "  X := Cli.FieldByName('NOME').Value;"},
        {"programs of one tree: the nearest program declares the name as something else",
         {{"p/ventes/DM.pas", unitDeclaring("Cli", "CliNOME")}, {"p/achats/DM.pas", unitDeclaring("CliNOME")}},
         "p/achats/F.pas", unchanged},
        {"programs of one tree: a field and something else as near as each other",
         {{"p/ventes/DM.pas", unitDeclaring("Cli", "CliNOME")}, {"p/achats/DM.pas", unitDeclaring("CliNOME")}},
         "p/F.pas", unchanged},
        {"a directory is not its name's prefix",
         {{"p/ventes/DM.pas", unitDeclaring("Cli", "CliNOME")},
          {"p/ventes2/DM.pas", unitDeclaring("CliNO", "CliNOME")}},
         "p/ventes2/F.pas",
         "  X := CliNO.FieldByName('ME').Value;"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PersistentFieldIndex index;
        // The form text is empty, so dataset and field name come from the declarations alone.
        // Since the units differ from row to row, the index is built anew each time.
        for (const auto& [path, text] : c.units) index.addUnit(path, readUnitDeclarations(text), "");
        EXPECT_EQ(rewritten(index, {unchanged}, c.from), Lines{c.expected});
    }
}

// Two forms of one directory declare the same field name on two datasets: a
// reference qualified by a form's variable means that form's field.
TEST(FieldReferences, TheQualifierTellsWhichUnitsFieldAReferenceMeans) {
    // The global variable matters here: its declared type links the qualifier Fiche1 to class
    // TFiche1, and so to the unit that holds the right CliNOME.
    const auto form = [](const std::string& name, const std::string& dataset) {
        return "interface\ntype\n  T" + name + " = class(TForm)\n    " + dataset + ": TQuery;\n    CliNOME: TStringField;\n" +
               "  end;\nvar\n  " + name + ": T" + name + ";\nimplementation\n";
    };
    PersistentFieldIndex index;
    index.addUnit("p/Fiche1.pas", readUnitDeclarations(form("Fiche1", "Cli")), "");
    index.addUnit("p/Fiche2.pas", readUnitDeclarations(form("Fiche2", "CliNO")), "");
    // All three cases share one line, so each reference must be settled by itself. The first two
    // follow their qualifiers; the last has none, and as both forms are equally near p/F.pas with
    // different datasets, it stays.
    EXPECT_EQ(rewritten(index, {"  X := Fiche1.CliNOME.Value + Fiche2.CliNOME.Value + CliNOME.Value;"}, "p/F.pas"),
              Lines{"  X := Fiche1.Cli.FieldByName('NOME').Value + Fiche2.CliNO.FieldByName('ME').Value + "
                    "CliNOME.Value;"});
}

// One index asked from one directory after another: what the units nearest to
// one directory mean is not what they mean for the next, and a unit's own
// declaration still wins over them.
TEST(FieldReferences, EachDirectoryHasItsOwnNearestUnits) {
    PersistentFieldIndex index;
    index.addUnit("p/ventes/DM.pas", readUnitDeclarations(unitDeclaring("Cli", "CliNOME")), "");
    index.addUnit("p/achats/DM.pas", readUnitDeclarations(unitDeclaring("CliNO", "CliNOME")), "");
    index.addUnit("p/achats/Autre.pas", readUnitDeclarations(unitDeclaring("Cli", "CliNOME")), "");
    const std::string reference = "  X := CliNOME.Value;";
    // The order of the questions is the point. Anything remembered for p/ventes must not answer
    // for p/achats, and p/ventes is asked again afterwards. The unit p/achats/DM.pas gets its own
    // CliNO, but p/achats/F.pas, asked just after, must again find two datasets and stay
    // unchanged, so the win of a unit's own declaration must not spread to its directory.
    const std::pair<std::string, std::string> asked[] = {
        {"p/ventes/F.pas", "  X := Cli.FieldByName('NOME').Value;"},
        {"p/achats/F.pas", reference},  // two units there, two datasets
        {"p/ventes/G.pas", "  X := Cli.FieldByName('NOME').Value;"},
        {"p/achats/DM.pas", "  X := CliNO.FieldByName('ME').Value;"},
        {"p/achats/F.pas", reference},
        {"p/F.pas", reference},
    };
    for (const auto& [from, expected] : asked) {
        SCOPED_TRACE(from);
        EXPECT_EQ(rewritten(index, {reference}, from), Lines{expected});
    }
}

// Without a qualifier, another unit's field is a member of a with
// statement's object: only the units the referring unit uses may declare it,
// and of those the units that declare a with object decide. Two datasets
// among them, or a field whose dataset nobody can tell, are left to the user.
TEST(FieldReferences, TheUnitsAUnitUsesTellWhichFieldAReferenceMeans) {
    // A data module declaring CliNOME on its dataset, with its variable.
    const auto dataModule = [](const std::string& name, const std::string& dataset) {
        std::string text = "interface\ntype\n  T" + name + " = class(TDataModule)\n";
        // An empty dataset leaves CliNOME without any component whose name it starts with, so the
        // field is known but its dataset is not. DMD below uses this to reach UnknownDataset.
        if (!dataset.empty()) text += "    " + dataset + ": TQuery;\n";
        return text + "    CliNOME: TStringField;\n  end;\nvar\n  " + name + ": T" + name + ";\nimplementation\n";
    };
    PersistentFieldIndex index;
    index.addUnit("p/DMA.pas", readUnitDeclarations(dataModule("DMA", "Cli")), "");
    index.addUnit("p/DMB.pas", readUnitDeclarations(dataModule("DMB", "CliNO")), "");
    // Here CliNOME is an Integer, so DMC declares the name with a meaning that is no field. Using
    // such a unit makes an unqualified reference doubtful, unless a with object points to another
    // unit.
    index.addUnit("p/DMC.pas", readUnitDeclarations("interface\ntype\n  TDMC = class(TDataModule)\n    CliNOME: Integer;\n"
                                                    "  end;\nvar\n  DMC: TDMC;\nimplementation\n"),
                  "");
    index.addUnit("p/DMD.pas", readUnitDeclarations(dataModule("DMD", "")), "");
    // Two programs of one tree, each with its data module DM.
    index.addUnit("p/ventes/DM.pas", readUnitDeclarations(dataModule("DM", "Cli")), "");
    // Both units are called DM, so a uses clause naming DM does not settle which one is meant;
    // nearness to the referring unit has to. The lambda's variable and class names are the same in
    // both.
    index.addUnit("p/achats/DM.pas", readUnitDeclarations(dataModule("DM", "CliNO")), "");

    using Kind = UnrewrittenUse::Kind;
    const std::string reference = "  X := CliNOME.Value;";
    const std::string viaCli = "  X := Cli.FieldByName('NOME').Value;";
    const std::string viaCliNO = "  X := CliNO.FieldByName('ME').Value;";
    struct Case {
        const char* name;
        // These lines give the reference its context: the uses clauses, with statements or local
        // declarations met before it.
        Lines before;  // the lines before the reference
        std::string expected;
        std::optional<Kind> left = std::nullopt;
        // The names of the units that compete for the reference, as reported to the user. Two
        // units of the same name appear twice, as in "DM, DM".
        std::string units = "";
        std::string from = "p/F.pas";
    };
    // Candidates come from the uses clauses, where a unit named inside a comment does not count
    // and an in 'path' part is passed over. With both DMA and DMB used, CliNOME could mean 'NOME'
    // of Cli or 'ME' of CliNO and is reported, unless a with object settles it, be it a variable
    // or an instance made from the class. A with counts only within its routine, so one in
    // procedure P says nothing about procedure Q. A name found to be something else stays without
    // a report, as there is nothing for the user to convert.
    const Case cases[] = {
        {"one used unit declares it", {"uses SysUtils, DMA;", "implementation"}, viaCli},
        {"the implementation's uses clause, over lines, with a path and a comment",
         {"uses SysUtils;", "implementation", "uses", "  Windows, { DMA, }", "  DMB in 'dm\\DMB.pas';"}, viaCliNO},
        {"no used unit declares it", {"uses SysUtils;", "implementation", "uses Windows;"}, reference},
        {"two used units, two datasets", {"uses DMA, DMB;", "implementation"}, reference, Kind::AmbiguousField,
         "DMA, DMB"},
        {"two used units, the with object tells", {"uses DMA, DMB;", "implementation", "  with DMB do"}, viaCliNO},
        {"a with over lines, among other objects",
         {"uses DMA, DMB;", "implementation", "  with Edit1, DMA,", "    Tbl do begin"}, viaCli},
        {"a with of a new instance of the data module's class",
         {"uses DMA, DMB;", "implementation", "  with TDMA.Create(nil) do"}, viaCli},
        {"a with of an earlier routine is over",
         {"uses DMA, DMB;", "implementation", "procedure P;", "begin", "  with DMB do", "end;", "procedure Q;"},
         reference, Kind::AmbiguousField, "DMA, DMB"},
        {"a used unit declares the name as something else", {"uses DMA, DMC;", "implementation"}, reference},
        {"the with object's unit declares the field", {"uses DMA, DMC;", "implementation", "  with DMA do"}, viaCli},
        {"the with object's unit declares something else", {"uses DMA, DMC;", "implementation", "  with DMC do"},
         reference},
        {"the used unit's field has no dataset", {"uses DMD;", "implementation"}, reference, Kind::UnknownDataset,
         "DMD"},
        {"the nearest unit of the name used", {"uses DM;", "implementation"}, viaCliNO, std::nullopt, "",
         "p/achats/fiches/F.pas"},
        {"units of the name as near as each other", {"uses DM;", "implementation"}, reference, Kind::AmbiguousField,
         "DM, DM"},
        {"a local variable of that name", {"uses DMA, DMB;", "implementation", "var CliNOME: TField;"}, reference},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The second round passes in the expected result, to show that converted text comes out
        // the same. For rows that expect no change, both rounds pass in the same line.
        for (const std::string& input : {reference, c.expected}) {
            const TStringList unit(Lines{"unit F;", "interface", "implementation", "end."});
            FieldReferences references(&index, c.from, unit);
            // The copy is needed because rewrite edits its argument, and the row must stay intact
            // for the second round. A context line must not be reported itself.
            for (std::string line : c.before) EXPECT_EQ(references.rewrite(line), std::nullopt) << line;
            std::string line = input;
            const std::optional<UnrewrittenUse> left = references.rewrite(line);
            EXPECT_EQ(line, c.expected) << "from " << input;
            // A converted line has no use left to report. All rows that expect a report also
            // expect the line unchanged, so for them the report comes in both rounds.
            ASSERT_EQ(left.has_value(), c.left.has_value() && input == reference);
            if (left) {
                EXPECT_EQ(left->kind, *c.left);
                EXPECT_EQ(left->name, "CliNOME");
                EXPECT_EQ(left->units, c.units);
            }
        }
    }
}

// Persistent fields are the dataset fields of a designer's part: a form, data
// module or frame class, or one that descends from such a class of the run,
// or the root class of a unit's form, before its first section of another
// visibility. Any other field is the code's own name, and stays.
TEST(FieldReferences, OnlyTheDesignersFieldsArePersistent) {
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, std::string>> units;  // text, form text
        std::string expected;                                    // what "  X := CliNOME.Value;" becomes
    };
    const auto unitOf = [](const std::string& header, const std::string& body) {
        return "interface\ntype\n  " + header + "\n" + body + "  end;\nimplementation\n";
    };
    const std::string fields = "    Cli: TQuery;\n    CliNOME: TStringField;\n";
    const std::string unchanged = "  X := CliNOME.Value;";
    const std::string converted = "  X := Cli.FieldByName('NOME').Value;";
    // The designer's part ends at the first section of another visibility and does not open again:
    // published alone is accepted, but published after public is not. A field inside a nested
    // record belongs to the record, though the record stands in the right place. No unit here
    // declares TFicheBibliotheque, so TFiche counts as a form class only when the form text names
    // it as its root class; the last row is the same class without that text.
    const Case cases[] = {
        {"a data module's fields", {{unitOf("TD = class(TDataModule)", fields), ""}}, converted},
        {"a frame's, its ancestor named with its unit scope",
         {{unitOf("TD = class(Vcl.Forms.TFrame)", fields), ""}},
         converted},
        {"the published section is the designer's",
         {{unitOf("TD = class(TForm)", "  published\n" + fields), ""}},
         converted},
        {"a library class's fields", {{unitOf("TDbf = class(TDataSet)", fields), ""}}, unchanged},
        {"a form's private fields", {{unitOf("TD = class(TForm)", "  private\n" + fields), ""}}, unchanged},
        {"after a public section", {{unitOf("TD = class(TForm)", "  public\n  published\n" + fields), ""}}, unchanged},
        {"a record's fields in the designer's part",
         {{unitOf("TD = class(TForm)", "    Cli: TQuery;\n    R: record\n      CliNOME: TStringField;\n    end;\n"),
           ""}},
         unchanged},
        {"a class of a form class of another unit, added after it",
         {{unitOf("TFiche = class(TFicheBase)", fields), ""}, {unitOf("TFicheBase = class(TForm)", ""), ""}},
         converted},
        {"the root class of the unit's form",
         {{unitOf("TFiche = class(TFicheBibliotheque)", fields), "inherited Fiche: TFiche\r\nend\r\n"}},
         converted},
        {"a class of a library class without a form",
         {{unitOf("TFiche = class(TFicheBibliotheque)", fields), ""}},
         unchanged},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PersistentFieldIndex index;
        // The parsed declarations are kept because both loops below need them, first for their
        // classes and then for their fields.
        std::vector<UnitDeclarations> declarations;
        for (const auto& [text, form] : c.units) {
            declarations.push_back(readUnitDeclarations(text));
            // The classes of all units must be known before addUnit judges the fields of any.
            // TFiche in the first unit descends from TFicheBase in the second, so a single loop
            // doing both calls would meet TFiche before its ancestor.
            index.addClasses(declarations.back(), formRootClass(form));
        }
        for (std::size_t k = 0; k < c.units.size(); ++k) {
            index.addUnit("U" + std::to_string(k) + ".pas", declarations[k], c.units[k].second);
        }
        EXPECT_EQ(rewritten(index, {unchanged}, "Other.pas"), Lines{c.expected});
        // U0.pas is the unit that declares CliNOME in each row. Even there, a field outside the
        // designer's part is an ordinary name and stays, so being the declaring unit does not make
        // a field persistent.
        EXPECT_EQ(rewritten(index, {unchanged}, "U0.pas"), Lines{c.expected});
    }
}

// Only the reference line is compared, so a failure here says nothing directly about how the
// declaration lines came out.
struct UnitCase {
    const char* name;
    Lines unit;  // "implementation" and the reference line follow
    std::string reference;
    std::string expected;
};

// A unit converted on its own: only its own declarations count, read as the
// Pascal rewriting meets them.
TEST(ConvertitLignePas, FieldReferencesOfAUnitConvertedAlone) {
    // The dataset must stand in the same class and in the designer's part: Query1 in another class
    // or in a private section does not serve Query1NOM. A declaration sharing its line with a
    // function is not hidden, so its references must stay valid as they are. For Q2A the datasets
    // Q1 and Q2 are both declared, but only Q2 starts the name, which leaves 'A'. The class
    // reference and the forward declaration have no body, so reading one as an open class would
    // misplace the fields that follow.
    const UnitCase cases[] = {
        {"the dataset and the field declared",
         {"type", "  TF = class(TForm)", "    Query1: TQuery;", "    Query1NOM: TStringField;", "  end;"},
         "  S := Query1NOM.Value;",
         "  S := Query1.FieldByName('NOM').Value;"},
        {"no declaration, no rewrite",
         {"type", "  TF = class(TForm)", "    Query1: TQuery;", "  end;"},
         "  S := Query1NOM.Value;",
         "  S := Query1NOM.Value;"},
        {"a commented-out declaration",
         {"type", "  TF = class(TForm)", "    Query1: TQuery;", "    // Query1NOM: TStringField;",
          "    { Query1CODE: TStringField; }", "  end;"},
         "  S := Query1NOM.Value + Query1CODE.Value;",
         "  S := Query1NOM.Value + Query1CODE.Value;"},
        {"a parameter is no field",
         {"type", "  TF = class(TForm)", "    Query1: TQuery;", "    procedure P(A: Integer;",
          "      Query1NOM: TStringField);", "  end;"},
         "  S := Query1NOM.Value;",
         "  S := Query1NOM.Value;"},
        {"a line naming a routine is not hidden",
         {"type", "  TF = class(TForm)", "    Query1: TQuery;", "    Query1NOM: TStringField; function F: Integer;",
          "  end;"},
         "  S := Query1NOM.Value;",
         "  S := Query1NOM.Value;"},
        {"a private variable is no dataset",
         {"type", "  TF = class(TForm)", "    Query1NOM: TStringField;", "  private", "    Query1: TQuery;", "  end;"},
         "  S := Query1NOM.Value;",
         "  S := Query1NOM.Value;"},
        {"a dataset of another class",
         {"type", "  TA = class(TForm)", "    Query1: TQuery;", "  end;", "  TB = class(TForm)",
          "    Query1NOM: TStringField;", "  end;"},
         "  S := Query1NOM.Value;",
         "  S := Query1NOM.Value;"},
        {"several names, several declarations on a line",
         {"type", "  TF = class(TForm)", "    Q1, Q2: TQuery; Q2A, Q2B: TIntegerField;", "  end;"},
         "  Q2B.Value := Q2A.Value;",
         "  Q2.FieldByName('B').Value := Q2.FieldByName('A').Value;"},
        {"a class reference and a forward declaration open no class",
         {"type", "  TF = class;", "  TFClass = class of TF;", "  TF = class(TForm)", "    Query1: TQuery;",
          "    Query1NOM: TStringField;", "  end;"},
         "  S := Query1NOM.Value;",
         "  S := Query1.FieldByName('NOM').Value;"},
    };
    for (const UnitCase& c : cases) {
        SCOPED_TRACE(c.name);
        Lines input = c.unit;
        input.push_back("implementation");
        input.push_back(c.reference);
        NullHost host;
        // Each row has its own engine and list, so declarations read from one unit cannot lend a
        // dataset to the next.
        ConverterEngine engine(host);
        TStringList list(input);
        engine.ConvertitLignePas(list, "Unit1.pas");
        // Counting from the end finds the reference line without depending on how many declaration
        // lines the row has.
        EXPECT_EQ(list.get(list.count() - 1), c.expected);
    }
}

// Field declarations after the line where the rewriting stops hiding them
// stay visible to the compiler, and so do the references to them.
TEST(ConvertitLignePas, FieldsDeclaredAfterTheDeclarationsAreNotReferences) {
    NullHost host;
    ConverterEngine engine(host);
    // The variables come after implementation and outside any class. Their names alone would fit
    // the pattern of Query1 and its field NOM, so this shows that matching names are not enough.
    TStringList list(Lines{"implementation", "var", "  Query1: TQuery;", "  Query1NOM: TStringField;",
                           "begin", "  S := Query1NOM.Value;"});
    engine.ConvertitLignePas(list, "Unit1.pas");
    // Index 5 is the sixth and last line of the input, so the check also expects the number of
    // lines before it to stay the same.
    EXPECT_EQ(list.get(5), "  S := Query1NOM.Value;");
}

// The form puts a FieldName in places where it must not be picked up. The root's 'RACINE' belongs
// to no field, and 'NOTC' stands after CadreQC has ended, so it belongs to the dataset CadreQ.
// Taking the latest FieldName seen, without following object and end lines, would give it to
// CadreQC.
TEST(ReadFormFields, ParentAndFieldNameFromHeadersAndFieldNameLines) {
    const std::string form =
        "inherited Fiche: TFiche\n"
        "  FieldName = 'RACINE'\n"
        "  object RootFIELD: TStringField\n"       // right under the form: no dataset
        "    FieldName = 'FIELD'\n"
        "  end\n"
        "  inline Cadre: TCadre\n"
        "    object CadreQ: TQuery\n"
        "      object CadreQA: TStringField\n"
        "        DisplayLabel = 'A'\n"
        "        FieldName = 'A'#233\n"
        "      end\n"
        "      object CadreQB: TStringField\n"     // FieldName split over lines: not copied
        "        FieldName = 'B' +\n"
        "          'C'\n"
        "      end\n"
        "      object CadreQC: TStringField\n"
        "      end\n"
        "      FieldName = 'NOTC'\n"               // the dataset's own property, after the field
        "    end\n"
        "  end\n"
        "  object Lookup: TDBLookup\n"
        "    FieldName = 'X'\n"
        "  end\n"
        "end\n";
    // Names are asked for in mixed case, as identifiers compare without case here. "Absent" is in
    // no header and checks that an unknown name adds no entry.
    IdentifierMap<bool> wanted;
    for (const char* n : {"rootfield", "cadreqa", "CADREQB", "CadreQC", "Lookup", "Absent"}) wanted.emplace(n, true);
    const IdentifierMap<FormField> found = readFormFields(form, wanted);
    // Parent and field name are joined so that one comparison covers both. "(none)" means no entry
    // at all, while "CadreQ/" means an entry whose parent is known but whose FieldName could not
    // be taken.
    const auto at = [&](const char* name) {
        const auto it = found.find(name);
        return it == found.end() ? std::string("(none)") : it->second.parent + "/" + it->second.fieldName;
    };
    EXPECT_EQ(at("RootFIELD"), "(none)");
    // The value is kept as the form writes it, quotes and #233 included, rather than decoded.
    EXPECT_EQ(at("CadreQA"), "CadreQ/'A'#233");
    // A value continued on the next line is not taken in part: 'B' alone would be a wrong name, so
    // it stays empty while the parent is still recorded.
    EXPECT_EQ(at("CadreQB"), "CadreQ/");
    EXPECT_EQ(at("CadreQC"), "CadreQ/");
    // Lookup has a FieldName, but like RootFIELD it stands right under the form and so has no
    // dataset as parent.
    EXPECT_EQ(at("Lookup"), "(none)");
    // The three entries are CadreQA, CadreQB and CadreQC. The count catches additional entries,
    // such as one for the dataset CadreQ, which the lookups above would not notice.
    EXPECT_EQ(found.size(), 3u);
}

}  // namespace
}  // namespace porter::converter
