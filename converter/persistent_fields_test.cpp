/*
 * Checks how Pascal references to persistent fields, such as QryNOM.AsString, become dataset calls
 * such as Qry.FieldByName('NOM').AsString. Unit text goes through readUnitDeclarations into a
 * PersistentFieldIndex, along with the form text, and FieldReferences then rewrites a unit's lines
 * in place by asking that index. The units must be added before the lines are rewritten, and the
 * lines must be passed in order, because an open comment carries over from one line to the next.
 * The ConvertitLignePas tests take the same rewriting through ConverterEngine with a single unit,
 * and the last test checks readFormFields directly on form text.
 */
#include "converter/persistent_fields.h"

#include <gtest/gtest.h>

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
    "    Query1: TQuery;\n"
    "    Query12: TQuery;\n"
    "    Query12NOM: TStringField;\n"
    "    IB: TIBDatabase;\n"
    "    IBWID: TIBQuery;\n"
    "    IBWIDCH: TIBStringField;\n"
    "    Tbl: TTable;\n"
    "    TblNOMALT: TStringField;\n"
    "    SEUL: TStringField;\n"
    "  end;\n"
    "var\n"
    "  DM1: TDM1;\n"
    "implementation\n"
    "end.\n";

// QryNOMCOMPLET, QryCODE and Query12NOM are declared in the unit but do not appear here, so their
// cases have to find the dataset from the name. TblNOMALT is here because its FieldName has a
// space: cutting Tbl off the name would give NOMALT instead of 'NOM ALT'.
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
    // This stub stays the same whatever unitPath is. When a test passes the path of an indexed
    // unit, such as A.pas, that unit's own declarations can only come from the index, found by
    // path.
    const TStringList unit(Lines{"unit Form1;", "interface", "implementation", "end."});
    FieldReferences references(&index, unitPath, unit);
    Lines out = lines;
    // One FieldReferences object sees all the lines in order, so a "{" or "(*" left open on one
    // line still hides the names on the next. A new object for each line would rewrite text inside
    // a long comment.
    for (std::string& line : out) references.rewrite(line);
    return out;
}

// Form1.pas, the default referring unit, is not in this index. Each rewrite that relies on it
// therefore goes through another unit's declarations, never the referring unit's own.
PersistentFieldIndex dataModuleIndex() {
    PersistentFieldIndex index;
    index.addUnit("DM.pas", readUnitDeclarations(kDataModule), kDataModuleForm);
    return index;
}

// Input and expected are whole lists compared line by line, so a case can check both the lines
// that change and the neighbours that must stay as they are.
struct LinesCase {
    const char* name;
    Lines input;
    Lines expected;
};

// The dataset is the longest declared one that the field name starts with, unless the form names
// the parent. Query12NOM starts with both Query1 and Query12: the longer gives field NOM, the
// shorter would give 2NOM. Matching ignores case but the output uses the declared spelling, so
// qrynom gives Qry, while the text after the dot keeps its own case.
TEST(FieldReferences, OnlyReferencesToDeclaredFieldsAreRewritten) {
    const PersistentFieldIndex index = dataModuleIndex();
    const LinesCase cases[] = {
        {"field nested in its dataset in the form", {"  S := QryNOM.AsString;"},
         {"  S := Qry.FieldByName('NOM').AsString;"}},
        {"qualified by the data module", {"  S := DM1.QryNOM.AsString;"},
         {"  S := DM1.Qry.FieldByName('NOM').AsString;"}},
        {"every reference of the line", {"  QryNOM.AsString := DM1.QryCODE.AsString + Query12NOM.Value;"},
         {"  Qry.FieldByName('NOM').AsString := DM1.Qry.FieldByName('CODE').AsString + "
          "Query12.FieldByName('NOM').Value;"}},
        {"the form's FieldName and parent", {"  IBWIDCH.Value := 1;"}, {"  IBWID.FieldByName('CH').Value := 1;"}},
        {"the form's FieldName under inherited headers", {"  TblNOMALT.Clear;"},
         {"  Tbl.FieldByName('NOM ALT').Clear;"}},
        {"not in the form: the longest dataset the name starts with", {"  QryNOMCOMPLET.Value;"},
         {"  Qry.FieldByName('NOMCOMPLET').Value;"}},
        {"a longer dataset wins over its prefix", {"  Query12NOM.Value"}, {"  Query12.FieldByName('NOM').Value"}},
        {"names in any case", {"  s := qrynom.asString;"}, {"  s := Qry.FieldByName('NOM').asString;"}},
        {"blanks before the dot", {"  S := QryNOM .AsString;"}, {"  S := Qry.FieldByName('NOM') .AsString;"}},
        {"dataset methods stay", {"  Qry.Close; IBWID.Open;"}, {"  Qry.Close; IBWID.Open;"}},
        {"names that are no declared field", {"  IBQ_MPMS.Close;", "  TFrmPesquisaIB.Create(Self);",
                                              "  IBWIDX.Value := QryNOMS.Value;"},
         {"  IBQ_MPMS.Close;", "  TFrmPesquisaIB.Create(Self);", "  IBWIDX.Value := QryNOMS.Value;"}},
        {"a field class the rewriting does not hide", {"  V := QryVALEUR.Value;"}, {"  V := QryVALEUR.Value;"}},
        {"a field without a dataset", {"  SEUL.Value := '';"}, {"  SEUL.Value := '';"}},
        {"a name without a dot", {"  F := QryNOM;", "  with QryNOM do"}, {"  F := QryNOM;", "  with QryNOM do"}},
        {"comments and strings", {"  // QryNOM.Value", "  { QryNOM.Value } (* QryNOM.Value *)",
                                  "  S := 'QryNOM.Value';", "  S := 'it''s QryNOM.' + QryNOM.AsString; // QryCODE.Value"},
         {"  // QryNOM.Value", "  { QryNOM.Value } (* QryNOM.Value *)", "  S := 'QryNOM.Value';",
          "  S := 'it''s QryNOM.' + Qry.FieldByName('NOM').AsString; // QryCODE.Value"}},
        {"comments over several lines",
         {"{ licence", "  POSSIBILITY OF SUCH DAMAGE. QryNOM.Value", "} QryCODE.Value", "(*",
          "  QryNOM.Value { *)", "  QryNOM.Value"},
         {"{ licence", "  POSSIBILITY OF SUCH DAMAGE. QryNOM.Value", "} Qry.FieldByName('CODE').Value", "(*",
          "  QryNOM.Value { *)", "  Qry.FieldByName('NOM').Value"}},
        {"a string does not run on to the next line", {"  S := 'QryNOM.", "  QryNOM.Value"},
         {"  S := 'QryNOM.", "  Qry.FieldByName('NOM').Value"}},
    };
    for (const LinesCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The index is shared by all the cases, but each call to rewritten builds its own
        // FieldReferences, so a comment left open by one case cannot hide names in the next.
        EXPECT_EQ(rewritten(index, c.input), c.expected);
    }
}

// A unit whose class declares a dataset and, optionally, a field of it.
std::string unitDeclaring(const std::string& dataset, const std::string& field = "") {
    std::string text = "interface\ntype\n  TF = class(TForm)\n    " + dataset + ": TQuery;\n";
    // Without a field, the class has just one component. unitDeclaring("CliNOME") thus declares
    // CliNOME itself as a TQuery, which is how the cases below make a field name clash with a
    // component name.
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
    // This line is both the input of every case and the expected result wherever the reference
    // must be left alone.
    const std::string unchanged = "  X := CliNOME.Value;";
    // The referring unit's own declaration decides first, then the units nearest by directory,
    // which must agree on the dataset. From p/ventes/fiches/F.pas, the ventes module shares
    // p/ventes and the achats one only p, so Cli wins. From p/F.pas both share only p, and Cli
    // against CliNO leaves the line unchanged. Directories compare by whole names, so ventes is
    // not near ventes2.
    const Case cases[] = {
        {"the unit's own declaration", {{"A.pas", unitDeclaring("Cli", "CliNOME")}, {"B.pas", unitDeclaring("CliNO", "CliNOME")}},
         "A.pas", "  X := Cli.FieldByName('NOME').Value;"},
        {"the other unit's own declaration", {{"A.pas", unitDeclaring("Cli", "CliNOME")}, {"B.pas", unitDeclaring("CliNO", "CliNOME")}},
         "B.pas", "  X := CliNO.FieldByName('ME').Value;"},
        {"two datasets: the reference cannot be told",
         {{"A.pas", unitDeclaring("Cli", "CliNOME")}, {"B.pas", unitDeclaring("CliNO", "CliNOME")}}, "C.pas", unchanged},
        {"two copies agree, whatever the case",
         {{"A.pas", unitDeclaring("Cli", "CliNOME")}, {"A copie.pas", unitDeclaring("CLI", "CLINome")}}, "C.pas",
         "  X := Cli.FieldByName('NOME').Value;"},
        {"a unit declares the name as a component",
         {{"A.pas", unitDeclaring("Cli", "CliNOME")}, {"B.pas", unitDeclaring("CliNOME")}}, "C.pas", unchanged},
        {"a field of the unit itself, though another unit has a component of that name",
         {{"A.pas", unitDeclaring("Cli", "CliNOME")}, {"B.pas", unitDeclaring("CliNOME")}}, "A.pas",
         "  X := Cli.FieldByName('NOME').Value;"},
        {"programs of one tree: the nearest data module",
         {{"p/ventes/DM.pas", unitDeclaring("Cli", "CliNOME")}, {"p/achats/DM.pas", unitDeclaring("CliNO", "CliNOME")}},
         "p/ventes/fiches/F.pas", "  X := Cli.FieldByName('NOME').Value;"},
        {"programs of one tree: as near as each other",
         {{"p/ventes/DM.pas", unitDeclaring("Cli", "CliNOME")}, {"p/achats/DM.pas", unitDeclaring("CliNO", "CliNOME")}},
         "p/F.pas", unchanged},
        {"a directory is not its name's prefix",
         {{"p/ventes/DM.pas", unitDeclaring("Cli", "CliNOME")}, {"p/ventes2/DM.pas", unitDeclaring("CliNO", "CliNOME")}},
         "p/ventes2/F.pas", "  X := CliNO.FieldByName('ME').Value;"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case needs an index of its own: units kept from an earlier row would add
        // declarations of CliNOME and could make a clear reference ambiguous.
        PersistentFieldIndex index;
        // The dataset decides where the name is cut: CliNOME gives NOME after Cli but ME after
        // CliNO. The expected text therefore shows which unit's declaration was used.
        for (const auto& [path, text] : c.units) index.addUnit(path, readUnitDeclarations(text), "");
        EXPECT_EQ(rewritten(index, {unchanged}, c.from), Lines{c.expected});
    }
}

// One index asked from one directory after another: what the units nearest to
// one directory mean is not what they mean for the next, and a unit's own
// declaration still wins over them.
TEST(FieldReferences, EachDirectoryHasItsOwnNearestUnits) {
    // The index is built once and kept for all the questions below, so an answer remembered for
    // one directory would show up as a wrong result for another.
    PersistentFieldIndex index;
    index.addUnit("p/ventes/DM.pas", readUnitDeclarations(unitDeclaring("Cli", "CliNOME")), "");
    index.addUnit("p/achats/DM.pas", readUnitDeclarations(unitDeclaring("CliNO", "CliNOME")), "");
    index.addUnit("p/achats/Autre.pas", readUnitDeclarations(unitDeclaring("Cli", "CliNOME")), "");
    const std::string reference = "  X := CliNOME.Value;";
    // The order matters. p/ventes is asked before and after p/achats, and p/achats/F.pas before
    // and after p/achats/DM.pas, whose own declaration settles what its neighbours leave
    // ambiguous. Sorting or merging these rows would lose the check that answers do not leak.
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

// The reference is a single line because only the last line of the converted unit is compared;
// what happens to the declarations is not checked here.
struct UnitCase {
    const char* name;
    Lines unit;  // "implementation" and the reference line follow
    std::string reference;
    std::string expected;
};

// A unit converted on its own: only its own declarations count, read as the
// Pascal rewriting meets them.
TEST(ConvertitLignePas, FieldReferencesOfAUnitConvertedAlone) {
    // A reference may change only if its field's declaration is one that the rewriting hides, in
    // the same class as a visible dataset. With datasets Q1 and Q2 on one line, Q2B starts with Q2
    // and gives field B. Where the declaration stays, as on the line that also names a function,
    // the reference must stay too.
    const UnitCase cases[] = {
        {"the dataset and the field declared", {"type", "  TF = class(TForm)", "    Query1: TQuery;", "    Query1NOM: TStringField;", "  end;"},
         "  S := Query1NOM.Value;", "  S := Query1.FieldByName('NOM').Value;"},
        {"no declaration, no rewrite", {"type", "  TF = class(TForm)", "    Query1: TQuery;", "  end;"},
         "  S := Query1NOM.Value;", "  S := Query1NOM.Value;"},
        {"a commented-out declaration",
         {"type", "  TF = class(TForm)", "    Query1: TQuery;", "    // Query1NOM: TStringField;", "    { Query1CODE: TStringField; }", "  end;"},
         "  S := Query1NOM.Value + Query1CODE.Value;", "  S := Query1NOM.Value + Query1CODE.Value;"},
        {"a parameter is no field",
         {"type", "  TF = class(TForm)", "    Query1: TQuery;", "    procedure P(A: Integer;", "      Query1NOM: TStringField);", "  end;"},
         "  S := Query1NOM.Value;", "  S := Query1NOM.Value;"},
        {"a line naming a routine is not hidden",
         {"type", "  TF = class(TForm)", "    Query1: TQuery;", "    Query1NOM: TStringField; function F: Integer;", "  end;"},
         "  S := Query1NOM.Value;", "  S := Query1NOM.Value;"},
        {"a private variable is no dataset",
         {"type", "  TF = class(TForm)", "    Query1NOM: TStringField;", "  private", "    Query1: TQuery;", "  end;"},
         "  S := Query1NOM.Value;", "  S := Query1NOM.Value;"},
        {"a dataset of another class",
         {"type", "  TA = class(TForm)", "    Query1: TQuery;", "  end;", "  TB = class(TForm)", "    Query1NOM: TStringField;", "  end;"},
         "  S := Query1NOM.Value;", "  S := Query1NOM.Value;"},
        {"several names, several declarations on a line",
         {"type", "  TF = class(TForm)", "    Q1, Q2: TQuery; Q2A, Q2B: TIntegerField;", "  end;"},
         "  Q2B.Value := Q2A.Value;", "  Q2.FieldByName('B').Value := Q2.FieldByName('A').Value;"},
        {"a class reference and a forward declaration open no class",
         {"type", "  TF = class;", "  TFClass = class of TF;", "  TF = class(TForm)", "    Query1: TQuery;", "    Query1NOM: TStringField;", "  end;"},
         "  S := Query1NOM.Value;", "  S := Query1.FieldByName('NOM').Value;"},
    };
    for (const UnitCase& c : cases) {
        SCOPED_TRACE(c.name);
        Lines input = c.unit;
        // The class declarations have to come before this line and the reference after it, since
        // the pass reads the declarations as it meets them.
        input.push_back("implementation");
        input.push_back(c.reference);
        // A new engine for each case keeps the declarations of one unit from counting in the next.
        // The host is declared first, so it is destroyed after the engine that was built on it.
        NullHost host;
        ConverterEngine engine(host);
        TStringList list(input);
        engine.ConvertitLignePas(list, "Unit1.pas");
        // The line is counted from the end, so the check still finds the reference if the
        // conversion changes the number of lines above it.
        EXPECT_EQ(list.get(list.count() - 1), c.expected);
    }
}

// Field declarations after the line where the rewriting stops hiding them
// stay visible to the compiler, and so do the references to them.
TEST(ConvertitLignePas, FieldsDeclaredAfterTheDeclarationsAreNotReferences) {
    NullHost host;
    ConverterEngine engine(host);
    // Query1 and Query1NOM would pair up as dataset and field inside a form class, as in the first
    // case of the previous test. Here they are plain variables after "implementation", and that
    // alone must keep the reference unchanged.
    TStringList list(Lines{"implementation", "var", "  Query1: TQuery;", "  Query1NOM: TStringField;",
                           "begin", "  S := Query1NOM.Value;"});
    engine.ConvertitLignePas(list, "Unit1.pas");
    // Index 5 is the reference, the last of the six lines given, so this check also relies on the
    // conversion keeping the line count.
    EXPECT_EQ(list.get(5), "  S := Query1NOM.Value;");
}

TEST(ReadFormFields, ParentAndFieldNameFromHeadersAndFieldNameLines) {
    // The nesting decides each result. CadreQ sits inside an inline frame, yet it is still the
    // parent of its fields, while RootFIELD and Lookup sit right under the form. The root's own
    // FieldName, 'RACINE', must not be given to any field.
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
    // Some names are spelled in another case than in the form, so the lookup has to ignore case.
    // Absent has no header in the form and must simply give no entry.
    IdentifierMap<bool> wanted;
    for (const char* n : {"rootfield", "cadreqa", "CADREQB", "CadreQC", "Lookup", "Absent"}) wanted.emplace(n, true);
    const IdentifierMap<FormField> found = readFormFields(form, wanted);
    // Gives parent and field name as one string, with "(none)" for no entry. This keeps a field
    // that was not found apart from one found without a usable FieldName, which reads "CadreQ/".
    const auto at = [&](const char* name) {
        const auto it = found.find(name);
        return it == found.end() ? std::string("(none)") : it->second.parent + "/" + it->second.fieldName;
    };
    EXPECT_EQ(at("RootFIELD"), "(none)");
    // The value is kept as the Pascal literal written in the form, quotes and #233 included, the
    // same form in which FieldByName receives 'NOM' in the tests above.
    EXPECT_EQ(at("CadreQA"), "CadreQ/'A'#233");
    // A FieldName that continues on the next line gives an empty name rather than the partial 'B',
    // but the parent is still recorded.
    EXPECT_EQ(at("CadreQB"), "CadreQ/");
    // 'NOTC' comes after the "end" of CadreQC, so it belongs to CadreQ and must not be taken as
    // the field's name.
    EXPECT_EQ(at("CadreQC"), "CadreQ/");
    EXPECT_EQ(at("Lookup"), "(none)");
    // Only CadreQA, CadreQB and CadreQC may be there. The count catches an extra entry, such as
    // one for CadreQ, that the lookups by name would not notice.
    EXPECT_EQ(found.size(), 3u);
}

}  // namespace
}  // namespace porter::converter
