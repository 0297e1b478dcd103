/*
 * Builds Delphi forms, units and project files by filling in text templates. A form or unit starts
 * with a fixed header, then takes whole numbered sections until a target in lines or bytes is met,
 * and ends with its closing line; size is therefore a lower bound, overshot by up to one section.
 * Components in a section share its number, which is how grids, data sources and queries refer to
 * each other and how a unit's methods match its declarations. Nothing random or global is
 * involved, so equal arguments give equal text.
 */
#include "testing/delphi_gen.h"

#include <algorithm>
#include <string_view>

namespace porter::testing {
namespace {

// Appends the template with every '#' replaced by id and every '@' by the
// accented letter e of ISO-8859-1; returns the number of lines added.
std::size_t add(std::string& out, std::string_view text, std::string_view id) {
    // Only newlines of the template are counted, which is right as long as id holds none; callers
    // pass decimal numbers. The marks cannot be escaped, so a template must not contain a literal
    // '#' or '@', such as a Pascal character code.
    std::size_t lines = 0;
    for (const char c : text) {
        if (c == '#') {
            out += id;
        } else if (c == '@') {
            // A single byte, not the two that UTF-8 would need, so the result must be handled as
            // ISO-8859-1.
            out += '\xe9';
        } else {
            out += c;
            if (c == '\n') ++lines;
        }
    }
    return lines;
}

// One section of a form: a component of each family the rewriters handle. The
// sections vary with their number so that the form does not repeat one block.
constexpr std::string_view kGridWithView =
    "  object ExtDBGrid#: TExtDBGrid\n"
    "    Left = 8\n"
    "    Top = 40\n"
    "    Width = 600\n"
    "    Height = 300\n"
    "    TabOrder = 0\n"
    "    object ExtDBGrid#DBTableView1: TExtDBGridDBTableView\n"
    "      DataController.DataSource = ds#\n"
    "      DataController.Summary.DefaultGroupSummaryItems = <>\n"
    "      DataController.Summary.FooterSummaryItems = <\n"
    "        item\n"
    "          Kind = skSum\n"
    "          Column = ExtDBGrid#DBTableView1MONTANT\n"
    "        end>\n"
    "      OptionsView.GroupByBox = False\n"
    "      object ExtDBGrid#DBTableView1NOM: TExtDBGridDBColumn\n"
    "        Caption = 'Nom du client'\n"
    "        DataBinding.FieldName = 'NOM'\n"
    "        Properties.ReadOnly = True\n"
    "        Options.Editing = False\n"
    "        Width = 160\n"
    "      end\n"
    "      object ExtDBGrid#DBTableView1VILLE: TExtDBGridDBColumn\n"
    "        Caption = 'Ville'\n"
    "        DataBinding.FieldName = 'VILLE'\n"
    "        Styles.Content = cxStyle#\n"
    "        Width = 120\n"
    "      end\n"
    "      object ExtDBGrid#DBTableView1MONTANT: TExtDBGridDBColumn\n"
    "        Caption = 'Montant r@gl@'\n"
    "        DataBinding.FieldName = 'MONTANT'\n"
    "        PropertiesClassName = 'TcxCurrencyEditProperties'\n"
    "        Properties.DisplayFormat = ',0.00 \xa4'\n"
    "        Position.ColIndex = 2\n"
    "        Width = 90\n"
    "      end\n"
    "      object ExtDBGrid#DBTableView1CODE: TExtDBGridDBColumn\n"
    "        DataBinding.FieldName = 'CODE'\n"
    "      end\n"
    "    end\n"
    "    object ExtDBGrid#Level1: TExtDBGridLevel\n"
    "      GridView = ExtDBGrid#DBTableView1\n"
    "    end\n"
    "  end\n";

// Here the columns sit directly in the grid, with no view or level between them, unlike
// kGridWithView. The object has its own name stem, so both grids can share a section number
// without clashing.
constexpr std::string_view kGridWithoutView =
    "  object ExtDBGridSimple#: TExtDBGrid\n"
    "    Left = 8\n"
    "    Top = 360\n"
    "    object ExtDBGridSimple#Col1: TExtDBGridDBColumn\n"
    "      Caption = 'Libell@'\n"
    "      DataBinding.FieldName = 'LIBELLE'\n"
    "      Width = 200\n"
    "    end\n"
    "    object ExtDBGridSimple#Col2: TExtDBGridDBColumn\n"
    "      DataBinding.FieldName = 'QUANTITE'\n"
    "      Width = 60\n"
    "    end\n"
    "  end\n";

// Defines the query and the ds# that the grid, editors and report pipeline of the same section
// refer to. ADOConnection1 carries no mark, so all queries of a form name the same connection.
constexpr std::string_view kDataAccess =
    "  object ADOQuery#: TADOQuery\n"
    "    Connection = ADOConnection1\n"
    "    CursorType = ctStatic\n"
    "    Parameters = <\n"
    "      item\n"
    "        Name = 'ID'\n"
    "        DataType = ftInteger\n"
    "        Value = Null\n"
    "      end>\n"
    "    SQL.Strings = (\n"
    "      'select NOM, VILLE, MONTANT, CODE from CLIENTS'\n"
    "      'where ID = :ID')\n"
    "    Left = 16\n"
    "    Top = 8\n"
    "    object ADOQuery#NOM: TStringField\n"
    "      FieldName = 'NOM'\n"
    "      Size = 40\n"
    "    end\n"
    "    object ADOQuery#MONTANT: TFloatField\n"
    "      FieldName = 'MONTANT'\n"
    "    end\n"
    "  end\n"
    "  object ds#: TDataSource\n"
    "    DataSet = ADOQuery#\n"
    "    Left = 48\n"
    "    Top = 8\n"
    "  end\n";

// Both collections hold two items, and only the last one ends in "end>", which closes the
// collection in the form syntax. Ed#Change is the handler that kUnitDeclarations declares and
// kUnitMethods implements.
constexpr std::string_view kEditors =
    "  object Lookup#: TcxDBLookupComboBox\n"
    "    Left = 8\n"
    "    Top = 420\n"
    "    DataBinding.DataSource = ds#\n"
    "    DataBinding.FieldName = 'VILLE'\n"
    "    Properties.KeyFieldNames = 'ID'\n"
    "    Properties.ListColumns = <\n"
    "      item\n"
    "        FieldName = 'NOM'\n"
    "      end\n"
    "      item\n"
    "        FieldName = 'VILLE'\n"
    "      end>\n"
    "    Properties.ListSource = dsVilles\n"
    "  end\n"
    "  object RxLookup#: TRxDBLookupCombo\n"
    "    DataField = 'CODE'\n"
    "    DataSource = ds#\n"
    "  end\n"
    "  object Ed#: TcxDBTextEdit\n"
    "    Left = 8\n"
    "    Top = 450\n"
    "    DataBinding.DataSource = ds#\n"
    "    DataBinding.FieldName = 'CODE'\n"
    "    Properties.OnChange = Ed#Change\n"
    "    Style.Color = clWindow\n"
    "    TabOrder = 1\n"
    "  end\n"
    "  object Label#: TLabel\n"
    "    Left = 8\n"
    "    Top = 480\n"
    "    Width = 60\n"
    "    Height = 13\n"
    "    Caption = 'Cat@gorie'\n"
    "  end\n"
    "  object Bar#: TdxBarManager\n"
    "    Items = <\n"
    "      item\n"
    "        Caption = 'Fichier'\n"
    "      end\n"
    "      item\n"
    "        Caption = '@dition'\n"
    "      end>\n"
    "  end\n";

// The three buttons differ in how they carry a click handler: through Properties.OnClick, directly
// through OnClick, and not at all.
constexpr std::string_view kButtons =
    "  object BtnFermer#: TJvXPButton\n"
    "    Left = 700\n"
    "    Top = 560\n"
    "    Caption = 'Fermer'\n"
    "    TabOrder = 2\n"
    "    Properties.OnClick = BtnFermer#Click\n"
    "  end\n"
    "  object BtnAjouter#: TFlatSpeedButton\n"
    "    Left = 600\n"
    "    Top = 560\n"
    "    Hint = 'Ajouter une ligne'\n"
    "    OnClick = BtnAjouter#Click\n"
    "  end\n"
    "  object BtnImprimer#: TFlatButton\n"
    "    Left = 500\n"
    "    Top = 560\n"
    "    Caption = 'Imprimer'\n"
    "  end\n";

// cxStyle# is the style that the VILLE column of kGridWithView names in Styles.Content, so a
// section with this block holds both the reference and its target.
constexpr std::string_view kUnwanted =
    "  object cxStyleRepository#: TcxStyleRepository\n"
    "    Left = 80\n"
    "    Top = 8\n"
    "    object cxStyle#: TcxStyle\n"
    "      AssignedValues = [svColor]\n"
    "      Color = 15451300\n"
    "    end\n"
    "    object cxStyleEntete#: TcxStyle\n"
    "      AssignedValues = [svFont]\n"
    "      Font.Style = [fsBold]\n"
    "    end\n"
    "  end\n"
    "  object dxPrintStyleManager#: TdxPrintStyleManager\n"
    "    Left = 112\n"
    "    Top = 8\n"
    "    object dxPrintStyleManager#Style1: TBasedxPrintStyle\n"
    "      PageSettings.Orientation = poLandscape\n"
    "      StyleCaption = 'Par d@faut'\n"
    "    end\n"
    "  end\n"
    "  object cxEditStyleController#: TcxEditStyleController\n"
    "    Style.BorderStyle = ebsFlat\n"
    "  end\n";

// The report and its data text name ppDBPipeline# before that object appears, as it follows the
// report; the pipeline in turn reads from ds#.
constexpr std::string_view kReport =
    "  object ppReport#: TppReport\n"
    "    DataPipeline = ppDBPipeline#\n"
    "    PrinterSetup.PaperName = 'A4'\n"
    "    PreviewOptions.WindowState = wsMaximized\n"
    "    PreviewOptions.PreviewBoundsRect = 0\n"
    "    Units = utMillimeters\n"
    "    object ppHeaderBand#: TppHeaderBand\n"
    "      mmBottomOffset = 0\n"
    "      mmHeight = 13229\n"
    "      mmPrintPosition = 0\n"
    "      object ppLabel#: TppLabel\n"
    "        Caption = 'Relev@ des clients'\n"
    "        mmHeight = 4233\n"
    "        mmLeft = 500\n"
    "        mmTop = 50\n"
    "        mmWidth = 52917\n"
    "      end\n"
    "    end\n"
    "    object ppDetailBand#: TppDetailBand\n"
    "      mmHeight = 5027\n"
    "      object ppDBText#: TppDBText\n"
    "        DataField = 'NOM'\n"
    "        DataPipeline = ppDBPipeline#\n"
    "        mmHeight = 4233\n"
    "        mmLeft = 2381\n"
    "        mmTop = 265\n"
    "        mmWidth = 7\n"
    "      end\n"
    "    end\n"
    "  end\n"
    "  object ppDBPipeline#: TppDBPipeline\n"
    "    DataSource = ds#\n"
    "    UserName = 'Clients'\n"
    "    Left = 144\n"
    "    Top = 8\n"
    "  end\n";

// The mark stands for the form's number here, not a section's. The outer object is left open: the
// section templates are indented as its children and makeForm writes its "end".
constexpr std::string_view kFormHeader =
    "object Form#: TForm#\n"
    "  Left = 192\n"
    "  Top = 107\n"
    "  Width = 870\n"
    "  Height = 640\n"
    "  Caption = 'Fiche des clients'\n"
    "  Color = clBtnFace\n"
    "  Font.Charset = DEFAULT_CHARSET\n"
    "  Font.Name = 'MS Sans Serif'\n"
    "  OldCreateOrder = False\n"
    "  OnCreate = FormCreate\n"
    "  PixelsPerInch = 96\n"
    "  TextHeight = 13\n";

// Adds sections until the form holds `lines` lines or `bytes` bytes.
std::string makeForm(int number, std::size_t lines, std::size_t bytes) {
    std::string out;
    // Just an estimate that saves reallocations; the string still grows past it when a section
    // overshoots.
    out.reserve(bytes != 0 ? bytes + 4096 : lines * 26);
    const std::string form = std::to_string(number);
    std::size_t count = add(out, kFormHeader, form);
    // A target of 0 switches its test off. The 1 and the 4 leave room for the final "end\n", one
    // line and four bytes. For 300 lines: the header gives 13, section 0 adds 205, section 1 adds
    // 106, and with the last line the form has 325.
    for (int s = 0; (lines != 0 && count + 1 < lines) || (bytes != 0 && out.size() + 4 < bytes); ++s) {
        const std::string id = std::to_string(s);
        // Grids, editors and buttons in every section; data access, reports and
        // style components in some, as a real form has a few of each.
        count += add(out, kGridWithView, id);
        count += add(out, kEditors, id);
        count += add(out, kButtons, id);
        // The remainders make the mix vary: section 0 gets every block, section 1 only the three
        // above, section 12 also the plain grid and the data access. Any form with at least one
        // section thus holds each kind of block.
        if (s % 3 == 0) count += add(out, kGridWithoutView, id);
        if (s % 4 == 0) count += add(out, kDataAccess, id);
        if (s % 5 == 0) count += add(out, kReport, id);
        if (s % 7 == 0) count += add(out, kUnwanted, id);
    }
    out += "end\n";
    return out;
}

// Ends inside the class declaration, so that kUnitDeclarations can follow directly as its members;
// kUnitMiddle closes the class.
constexpr std::string_view kUnitHeader =
    "unit Unit#;\n"
    "\n"
    "interface\n"
    "\n"
    "uses\n"
    "  Windows, Messages, SysUtils, Variants, Classes, Graphics, Controls, Forms,\n"
    "  Dialogs, DB, ADODB, StdCtrls, ExtCtrls, cxStyles, cxGraphics, cxEdit,\n"
    "  cxGrid, cxGridDBTableView, cxDBLookupComboBox, dxBar, dxPrnDlg, JvXPButtons,\n"
    "  TFlatSpeedButtonUnit, ppReport, ppDB, ppDBPipe, ppBands, fonctions_db,\n"
    "  RxLookup, Outils;\n"
    "\n"
    "type\n"
    "  TForm# = class(TForm)\n";

// The names must stay in step with kUnitMethods, whose bodies use these queries, fields, editors
// and labels, and whose two procedures are declared at the end of this block.
constexpr std::string_view kUnitDeclarations =
    "    ADOQuery#: TADOQuery;\n"
    "    ADOQuery#NOM: TStringField;\n"
    "    ADOQuery#MONTANT: TFloatField;\n"
    "    ADOQuery#DATECREE: TDateTimeField;\n"
    "    ds#: TDataSource;\n"
    "    ExtDBGrid#: TExtDBGrid;\n"
    "    ExtDBGrid#DBTableView1: TExtDBGridDBTableView;\n"
    "    ExtDBGrid#DBTableView1NOM: TExtDBGridDBColumn;\n"
    "    ExtDBGrid#Level1: TExtDBGridLevel;\n"
    "    cxStyleRepository#: TcxStyleRepository;\n"
    "    cxStyle#: TcxStyle;\n"
    "    BtnFermer#: TJvXPButton;\n"
    "    BtnAjouter#: TFlatSpeedButton;\n"
    "    Lookup#: TcxDBLookupComboBox;\n"
    "    ppReport#: TppReport;\n"
    "    ppDBPipeline#: TppDBPipeline;\n"
    "    Label#: TLabel;\n"
    "    Ed#: TcxDBTextEdit;\n"
    "    procedure BtnFermer#Click(Sender: TObject);\n"
    "    procedure Ed#Change(Sender: TObject);\n";

// Filled in with the form's number, as the header is. FCompteur, which every generated click
// method reads, is declared here once for the whole class.
constexpr std::string_view kUnitMiddle =
    "  private\n"
    "    FCompteur: Integer;\n"
    "  public\n"
    "    procedure Rafraichir;\n"
    "  end;\n"
    "\n"
    "var\n"
    "  Form#: TForm#;\n"
    "\n"
    "implementation\n"
    "\n"
    "uses\n"
    "  Math, dxBarExtItems, cxGridExportLink, Printers;\n"
    "\n"
    "{$R *.dfm}\n"
    "\n";

// Needs two numbers, the form's in the class name and the section's in the component names, while
// add fills in only one. Hence the second mark '%', which withForm replaces beforehand.
constexpr std::string_view kUnitMethods =
    "procedure TForm%.BtnFermer#Click(Sender: TObject);\n"
    "var\n"
    "  S: string;\n"
    "  Total: Double;\n"
    "begin\n"
    "  ADOQuery#.Close;\n"
    "  ADOQuery#.Parameters.ParamByName('ID').Value := FCompteur;\n"
    "  ADOQuery#.Open;\n"
    "  Total := 0;\n"
    "  while not ADOQuery#.Eof do\n"
    "  begin\n"
    "    S := ADOQuery#NOM.AsString;\n"
    "    if S <> '' then\n"
    "      Ed#.Text := S + ' (' + IntToStr(FCompteur) + ')';\n"
    "    Total := Total + ADOQuery#MONTANT.Value;\n"
    "    Label#.Caption := 'Cr@@ le ' + DateToStr(ADOQuery#DATECREE.AsDateTime);\n"
    "    ADOQuery#.Next;\n"
    "  end;\n"
    "  p_ExecuteFonction(Self, 'Total', FloatToStr(Total));\n"
    "end;\n"
    "\n"
    "procedure TForm%.Ed#Change(Sender: TObject);\n"
    "begin\n"
    "  // Le code saisi filtre la liste des clients.\n"
    "  ADOQuery#.Filter := 'CODE = ' + QuotedStr(Ed#.Text);\n"
    "  ADOQuery#.Filtered := Ed#.Text <> '';\n"
    "  ppReport#.Print;\n"
    "end;\n"
    "\n";

std::string withForm(std::string_view text, const std::string& form) {
    std::string out(text);
    // The search resumes at the start of the inserted text; this ends because the form number
    // contains no '%'.
    for (std::size_t at = out.find('%'); at != std::string::npos; at = out.find('%', at)) {
        out.replace(at, 1, form);
    }
    return out;
}

std::string makeUnit(int number, std::size_t lines, std::size_t bytes) {
    std::string out;
    out.reserve(bytes != 0 ? bytes + 4096 : lines * 30);
    const std::string form = std::to_string(number);
    // Done once, before the loop, as the form number is the same for all methods. The '#' and '@'
    // marks stay in place for add.
    const std::string methods = withForm(kUnitMethods, form);
    // A quarter of the unit declares components, the rest implements methods.
    const double declared = 0.25;
    std::size_t count = add(out, kUnitHeader, form);
    int s = 0;
    // s outlives the loop, as the number of sections declared. For 200 lines the limit is 50: the
    // header gives 13 and two sections of 20 bring the count to 53, so s ends at 2.
    for (; (lines != 0 && count < lines * declared) || (bytes != 0 && out.size() < bytes * declared); ++s) {
        count += add(out, kUnitDeclarations, std::to_string(s));
    }
    count += add(out, kUnitMiddle, form);
    // The 1 and the 5 stand for the closing "end.\n". In the 200-line case the middle part brings
    // the count to 69 and five blocks of 29 to 214, so the unit ends with 215 lines.
    for (int m = 0; (lines != 0 && count + 1 < lines) || (bytes != 0 && out.size() + 5 < bytes); ++m) {
        // Wraps around so that methods name only sections that were declared: with s at 2 the
        // numbers run 0, 1, 0, 1, 0. A target of 52 lines or fewer declares no section, and max
        // then keeps the divisor from being 0; the methods use number 0.
        count += add(out, methods, std::to_string(m % std::max(s, 1)));
    }
    out += "end.\n";
    return out;
}

}  // namespace

// Each of these four sets one target and passes 0 for the other. With the target itself 0, a form
// is just its header and "end", and a unit has neither declarations nor methods.
std::string makeFormByLines(int number, std::size_t lines) { return makeForm(number, lines, 0); }
std::string makeFormByBytes(int number, std::size_t bytes) { return makeForm(number, 0, bytes); }
std::string makeUnitByLines(int number, std::size_t lines) { return makeUnit(number, lines, 0); }
std::string makeUnitByBytes(int number, std::size_t bytes) { return makeUnit(number, 0, bytes); }

// Unit u of the project is named Unit<u> with form Form<u>, the names makeUnit and makeForm give
// when called with number u. The project's own number appears only in its program name.
std::string makeProject(int number, int units) {
    std::string out = "program Projet" + std::to_string(number) + ";\n\nuses\n  Forms,\n";
    for (int u = 0; u < units; ++u) {
        // The last unit ends the uses clause with a semicolon, the others go on with a comma.
        out += "  Unit" + std::to_string(u) + " in 'Unit" + std::to_string(u) + ".pas' {Form" +
               std::to_string(u) + "}" + (u + 1 < units ? ",\n" : ";\n");
    }
    // The clause was opened with "Forms," and needs one more name to end on when there are no
    // units.
    if (units == 0) out += "  Outils;\n";
    out += "\n{$R *.res}\n\nbegin\n  Application.Initialize;\n";
    // At most five forms are created at startup: with 7 units the uses clause lists Unit0 to
    // Unit6, but only Form0 to Form4 get a CreateForm line.
    for (int u = 0; u < std::min(units, 5); ++u) {
        out += "  Application.CreateForm(TForm" + std::to_string(u) + ", Form" + std::to_string(u) + ");\n";
    }
    out += "  Application.Run;\nend.\n";
    return out;
}

}  // namespace porter::testing
