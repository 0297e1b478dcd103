/*
 * Runs small Delphi sources, written as string literals, through rewriteUnitForFpc and
 * makeLazarusProgram, and compares what comes back with literals written out in full. The unit
 * tests share one context from projectContext, which stands for the disk with a few fixed answers;
 * the program test builds a new context for each case. One table checks the rewritten text and
 * feeds it back in for a second run, another checks the notes left for work by hand, a third
 * checks the generated program. Some case names also choose the context their case runs in, so a
 * name is part of the test data and not only a label. The last test checks text and notes together
 * on one program.
 */
#include "lazarus/fpc_unit.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/text_ops.h"

namespace porter::lazarus {
namespace {

// The context the cases share: a project with the unit Unit2, a form beside
// the unit, a file list.txt in its folder.
UnitContext projectContext() {
    // The class changes, form units and dropped components start empty, and the tests that need
    // them fill them in on their own copy. The context is returned by value and its lambdas
    // capture nothing, so it stays usable after this function has returned.
    UnitContext c;
    // With a form present, {$R *.dfm} turns into the guarded pair that gives {$R *.lfm} to Free
    // Pascal. With none, the directive stays as written and a note says so, which is why one of
    // the cases on notes switches this off for itself.
    c.hasForm = true;
    // The match is exact, letter case included. It decides between a unit that is kept quietly and
    // one that is reported: in the clause naming Forms, MyLib, Unit2 and ADODB, Unit2 gives no
    // note, while MyLib is told as not found.
    c.projectUnit = [](std::string_view unit) { return unit == "Unit2"; };
    // The return type has to be spelled out, because one return gives a std::string and the other
    // std::nullopt, and a lambda cannot deduce a common type from the two.
    c.caseOnDisk = [](std::string_view name) -> std::optional<std::string> {
        if (name == "List.txt" || name == "LIST.TXT") return std::string("list.txt");
        // Nothing means either that the name is already right or that no such file is there; the
        // caller cannot tell the two apart. Literals such as 'a.jpg' or 'a.wav' in the cases end
        // here, so they bring no note about letter case.
        return std::nullopt;
    };
    return c;
}

// One source and the whole text expected from it. The table fills the members by position, so
// their order here must match the order of the literals: swapping input and expected would still
// compile, both being std::string.
struct UnitCase {
    // Shown when a case fails, and also searched by the loop for the words "form's units" to
    // choose the context. Reword a name with that in mind. The pointer refers to a string literal,
    // so nothing has to be freed.
    const char* name;
    // Holds raw bytes, not necessarily valid UTF-8. In 'Fen\xEAtre' the escape stops before the t,
    // which is no hexadecimal digit, leaving the single byte EA; followed by a t it cannot be
    // UTF-8, so the code page directive is expected. In 'Fen\xC3\xAAtre' the two bytes C3 AA form
    // one UTF-8 character, and no such directive is expected.
    std::string input;
    // Compared byte for byte, so spaces, line ends and the letter case of directives all count.
    // Wherever a construct is replaced, the {$ELSE} branch must repeat the input exactly:
    // Beep(440, 100) gives {$IFDEF FPC}Beep{$ELSE}Beep(440, 100){$ENDIF}, with the semicolon left
    // outside the guard so that both compilers see one.
    std::string expected;
};

// Each rewritten unit, rewritten again, stays as it is.
TEST(FpcUnit, RewritesUnitsForFreePascalUnderTheGuardAndOnlyOnce) {
    // Adjacent literals join into one string, so a missing \n merges two Pascal lines without any
    // error from the C++ compiler. The layout of a guarded uses clause follows the input: units
    // starting on a new line get a line of their own under {$IFDEF FPC}, while those on the line
    // of the word uses follow the directive after one space. A clause that is the same for both
    // compilers, such as "uses Forms;" with nothing to add, gets no guard at all. Many cases also
    // carry a near miss that must stay untouched, such as O.GetLastError beside GetLastError.
    const std::vector<UnitCase> cases = {
        {"Windows and Messages become the LCL's; mode; form resource",
         "unit Main;\n\ninterface\n\nuses\n  Windows, Messages, SysUtils, Forms;\n\nimplementation\n\n{$R *.dfm}\n\nend.\n",
         "unit Main;\n\n{$IFDEF FPC}{$MODE Delphi}{$ENDIF}\n\ninterface\n\nuses\n"
         "  {$IFDEF FPC}\n  LCLIntf, LCLType, LMessages, SysUtils, Forms\n  {$ELSE}\n  Windows, Messages, SysUtils, Forms\n"
         "  {$ENDIF};\n\nimplementation\n\n{$IFDEF FPC}{$R *.lfm}{$ELSE}{$R *.dfm}{$ENDIF}\n\nend.\n"},
        {"unit-scope names become plain names, the resource directive keeps its letter case for Delphi",
         "unit Main;\ninterface\nuses Winapi.Windows, System.SysUtils, Vcl.Forms, Unit2;\nimplementation\n{$R *.DFM}\nend.\n",
         "unit Main;\n\n{$IFDEF FPC}{$MODE Delphi}{$ENDIF}\ninterface\nuses\n  {$IFDEF FPC} LCLIntf, LCLType, SysUtils, Forms, Unit2\n"
         "  {$ELSE} Winapi.Windows, System.SysUtils, Vcl.Forms, Unit2\n  {$ENDIF};\nimplementation\n"
         "{$IFDEF FPC}{$R *.lfm}{$ELSE}{$R *.DFM}{$ENDIF}\nend.\n"},
        {"units with no counterpart dropped, in the middle and at the end; a unit named twice once",
         "unit A;\ninterface\nuses Windows, XPMan, Forms, ShellAPI, jpeg;\nimplementation\nend.\n",
         "unit A;\n\n{$IFDEF FPC}{$MODE Delphi}{$ENDIF}\ninterface\nuses\n  {$IFDEF FPC} LCLIntf, LCLType, Forms\n"
         "  {$ELSE} Windows, XPMan, Forms, ShellAPI, jpeg\n  {$ENDIF};\nimplementation\nend.\n"},
        {"units of controls the form step replaces are dropped; a later unit Free Pascal has keeps its scope",
         "unit A;\ninterface\nuses Vcl.Samples.Gauges, Outline, System.NetEncoding;\nimplementation\nend.\n",
         "unit A;\n\n{$IFDEF FPC}{$MODE Delphi}{$ENDIF}\ninterface\nuses\n  {$IFDEF FPC} System.NetEncoding\n"
         "  {$ELSE} Vcl.Samples.Gauges, Outline, System.NetEncoding\n  {$ENDIF};\nimplementation\nend.\n"},
        {"a unit the interface names for FPC is not named again in the implementation",
         "unit A;\ninterface\nuses Windows;\nimplementation\nuses ShellAPI, Forms;\nend.\n",
         "unit A;\n\n{$IFDEF FPC}{$MODE Delphi}{$ENDIF}\ninterface\nuses\n  {$IFDEF FPC} LCLIntf, LCLType\n  {$ELSE} Windows\n"
         "  {$ENDIF};\nimplementation\nuses\n  {$IFDEF FPC} Forms\n  {$ELSE} ShellAPI, Forms\n  {$ENDIF};\nend.\n"},
        {"a clause left with nothing for FPC is Delphi's alone",
         "unit A;\ninterface\nimplementation\nuses XPMan;\nend.\n",
         "unit A;\n\n{$IFDEF FPC}{$MODE Delphi}{$ENDIF}\ninterface\nimplementation\n{$IFNDEF FPC}uses XPMan;{$ENDIF}\nend.\n"},
        {"ShellExecute as a statement: OpenURL for a web address, OpenDocument for a file, LCLIntf added",
         "unit A;\ninterface\nuses ShellAPI;\nimplementation\nprocedure P;\nbegin\n"
         "  ShellExecute(0, 'open', 'http://x.org', nil, nil, SW_SHOW);\n"
         "  ShellExecute(Handle, 'open', PChar(FName), '', nil, SW_SHOWNORMAL);\nend;\nend.\n",
         "unit A;\n\n{$IFDEF FPC}{$MODE Delphi}{$ENDIF}\ninterface\nuses\n  {$IFDEF FPC} LCLIntf\n  {$ELSE} ShellAPI\n  {$ENDIF};\n"
         "implementation\nprocedure P;\nbegin\n"
         "  {$IFDEF FPC}OpenURL('http://x.org'){$ELSE}ShellExecute(0, 'open', 'http://x.org', nil, nil, SW_SHOW){$ENDIF};\n"
         "  {$IFDEF FPC}OpenDocument(FName){$ELSE}ShellExecute(Handle, 'open', PChar(FName), '', nil, SW_SHOWNORMAL){$ENDIF};\n"
         "end;\nend.\n"},
        {"message types, constants and routines the LCL names otherwise; not a method of that name",
         "unit A;\ninterface\nuses Messages;\ntype T = class\n  procedure WMPaint(var M: TMessage); message WM_PAINT;\nend;\n"
         "implementation\nprocedure P;\nbegin\n  X := GetLastError;\n  Y := O.GetLastError;\nend;\nend.\n",
         "unit A;\n\n{$IFDEF FPC}{$MODE Delphi}{$ENDIF}\ninterface\nuses\n  {$IFDEF FPC} LMessages\n  {$ELSE} Messages\n  {$ENDIF};\n"
         "type T = class\n  procedure WMPaint(var M: {$IFDEF FPC}TLMessage{$ELSE}TMessage{$ENDIF}); "
         "message {$IFDEF FPC}LM_PAINT{$ELSE}WM_PAINT{$ENDIF};\nend;\n"
         "implementation\nprocedure P;\nbegin\n  X := {$IFDEF FPC}GetLastOSError{$ELSE}GetLastError{$ENDIF};\n"
         "  Y := O.GetLastError;\nend;\nend.\n"},
        {"a call the LCL does not need is Delphi's alone",
         "unit A;\ninterface\nuses CommCtrl, Windows;\nimplementation\ninitialization\n  InitCommonControls;\n"
         "  InitCommonControl(ICC_DATE_CLASSES);\nend.\n",
         "unit A;\n\n{$IFDEF FPC}{$MODE Delphi}{$ENDIF}\ninterface\nuses\n  {$IFDEF FPC} LCLIntf, LCLType\n  {$ELSE} CommCtrl, Windows\n"
         "  {$ENDIF};\nimplementation\ninitialization\n  {$IFNDEF FPC}InitCommonControls{$ENDIF};\n"
         "  {$IFNDEF FPC}InitCommonControl(ICC_DATE_CLASSES){$ENDIF};\nend.\n"},
        {"a beep becomes the LCL's, a key's state and a process id their LCL and RTL names",
         "unit A;\ninterface\nuses Windows, SysUtils;\nimplementation\nprocedure P;\nbegin\n  MessageBeep(MB_ICONERROR);\n"
         "  if B then Beep(440, 100) else Beep;\n  K := GetAsyncKeyState(VK_SHIFT) < 0;\n  I := GetCurrentProcessId;\nend;\nend.\n",
         "unit A;\n\n{$IFDEF FPC}{$MODE Delphi}{$ENDIF}\ninterface\nuses\n  {$IFDEF FPC} LCLIntf, LCLType, SysUtils\n"
         "  {$ELSE} Windows, SysUtils\n  {$ENDIF};\nimplementation\nprocedure P;\nbegin\n"
         "  {$IFDEF FPC}Beep{$ELSE}MessageBeep(MB_ICONERROR){$ENDIF};\n"
         "  if B then {$IFDEF FPC}Beep{$ELSE}Beep(440, 100){$ENDIF} else Beep;\n"
         "  K := {$IFDEF FPC}GetKeyState{$ELSE}GetAsyncKeyState{$ENDIF}(VK_SHIFT) < 0;\n"
         "  I := {$IFDEF FPC}GetProcessID{$ELSE}GetCurrentProcessId{$ENDIF};\nend;\nend.\n"},
        {"the beep's unit added when the unit does not name it",
         "unit A;\ninterface\nuses Windows;\nimplementation\nprocedure P;\nbegin\n  MessageBeep(0);\nend;\nend.\n",
         "unit A;\n\n{$IFDEF FPC}{$MODE Delphi}{$ENDIF}\ninterface\nuses\n  {$IFDEF FPC} LCLIntf, LCLType, SysUtils\n"
         "  {$ELSE} Windows\n  {$ENDIF};\nimplementation\nprocedure P;\nbegin\n"
         "  {$IFDEF FPC}Beep{$ELSE}MessageBeep(0){$ENDIF};\nend;\nend.\n"},
        {"handlers the LCL types otherwise get its parameters, whatever their names; others stay",
         "unit A;\ninterface\nuses Forms;\ntype\n  TF = class(TForm)\n"
         "    procedure TVCompare(Sender: TObject; Node1, Node2: TTreeNode; Data: Longint; var Compare: Integer);\n"
         "    function FormHelp(Command: Word; Data: Integer; var CallHelp: Boolean): Boolean;\n"
         "    procedure ImgProgress(Sender: TObject; Stage: TProgressStage; PercentDone: Byte; RedrawNow: Boolean;\n"
         "      const R: TRect; const Msg: string);\n"
         "    procedure LVCompare(Sender: TObject; Item1, Item2: TListItem; Data: Integer; var Compare: Integer);\n"
         "  end;\nimplementation\n"
         "procedure TF.TVCompare(Sender: TObject; Node1, Node2: TTreeNode; Data: Longint; var Compare: Integer);\n"
         "begin\n  Compare := 0;\nend;\nend.\n",
         "unit A;\n\n{$IFDEF FPC}{$MODE Delphi}{$ENDIF}\ninterface\nuses\n  {$IFDEF FPC} Forms, FPImage\n  {$ELSE} Forms\n"
         "  {$ENDIF};\ntype\n  TF = class(TForm)\n"
         "    procedure TVCompare{$IFDEF FPC}(Sender: TObject; Node1: TTreeNode; Node2: TTreeNode; var Compare: Integer)"
         "{$ELSE}(Sender: TObject; Node1, Node2: TTreeNode; Data: Longint; var Compare: Integer){$ENDIF};\n"
         "    function FormHelp{$IFDEF FPC}(Command: Word; Data: PtrInt; var CallHelp: Boolean)"
         "{$ELSE}(Command: Word; Data: Integer; var CallHelp: Boolean){$ENDIF}: Boolean;\n"
         "    procedure ImgProgress{$IFDEF FPC}(Sender: TObject; Stage: TProgressStage; PercentDone: Byte; RedrawNow: Boolean; "
         "const R: TRect; const Msg: string; var Continue: Boolean){$ELSE}(Sender: TObject; Stage: TProgressStage; "
         "PercentDone: Byte; RedrawNow: Boolean;\n      const R: TRect; const Msg: string){$ENDIF};\n"
         "    procedure LVCompare(Sender: TObject; Item1, Item2: TListItem; Data: Integer; var Compare: Integer);\n"
         "  end;\nimplementation\n"
         "procedure TF.TVCompare{$IFDEF FPC}(Sender: TObject; Node1: TTreeNode; Node2: TTreeNode; var Compare: Integer)"
         "{$ELSE}(Sender: TObject; Node1, Node2: TTreeNode; Data: Longint; var Compare: Integer){$ENDIF};\n"
         "begin\n  Compare := 0;\nend;\nend.\n"},
        {"COM set up for Windows alone: Delphi's statements",
         "unit A;\ninterface\nimplementation\nuses ActiveX;\ninitialization\n  CoInitialize(nil);\nfinalization\n"
         "  CoUninitialize;\nend.\n",
         "unit A;\n\n{$IFDEF FPC}{$MODE Delphi}{$ENDIF}\ninterface\nimplementation\n{$IFNDEF FPC}uses ActiveX;{$ENDIF}\n"
         "initialization\n  {$IFNDEF FPC}CoInitialize(nil){$ENDIF};\nfinalization\n  {$IFNDEF FPC}CoUninitialize{$ENDIF};\nend.\n"},
        {"statements using what the rich edit has and the LCL's memo lacks are Delphi's alone",
         "unit A;\ninterface\nuses Forms;\ntype\n  TF = class(TForm)\n    R: TRichEdit;\n  end;\nimplementation\n"
         "procedure TF.P;\nbegin\n  R.SelAttributes.Color := clRed;\n  R.Lines.Add('x');\n  with R.Paragraph do\n  begin\n"
         "    Numbering := nsBullet;\n  end;\n  Other.SelAttributes.Color := clRed;\nend;\nend.\n",
         "unit A;\n\n{$IFDEF FPC}{$MODE Delphi}{$ENDIF}\ninterface\nuses Forms;\ntype\n  TF = class(TForm)\n"
         "    R: {$IFDEF FPC}TMemo{$ELSE}TRichEdit{$ENDIF};\n  end;\nimplementation\n"
         "procedure TF.P;\nbegin\n  {$IFNDEF FPC}R.SelAttributes.Color := clRed{$ENDIF};\n  R.Lines.Add('x');\n"
         "  {$IFNDEF FPC}with R.Paragraph do\n  begin\n    Numbering := nsBullet;\n  end{$ENDIF};\n"
         "  Other.SelAttributes.Color := clRed;\nend;\nend.\n"},
        {"a handler of a message the LCL does not send is Delphi's alone, its body too; the unit's own message stays",
         "unit A;\ninterface\nuses Messages;\nconst\n  WM_MINE = WM_USER + 1;\ntype\n  TF = class(TForm)\n"
         "    procedure WMMinMax(var M: TWMGetMinMaxInfo); message WM_GETMINMAXINFO;\n"
         "    procedure WMMine(var M: TMessage); message WM_MINE;\n  end;\nimplementation\n"
         "procedure TF.WMMinMax(var M: TWMGetMinMaxInfo);\n  procedure Inner;\n  begin\n  end;\nbegin\n"
         "  case M.Msg of 0: ; end;\nend;\nprocedure TF.WMMine(var M: TMessage);\nbegin\n  Application.OnMessage := nil;\n"
         "end;\nend.\n",
         "unit A;\n\n{$IFDEF FPC}{$MODE Delphi}{$ENDIF}\ninterface\nuses\n  {$IFDEF FPC} LMessages\n  {$ELSE} Messages\n"
         "  {$ENDIF};\nconst\n  WM_MINE = WM_USER + 1;\ntype\n  TF = class(TForm)\n"
         "    {$IFNDEF FPC}procedure WMMinMax(var M: TWMGetMinMaxInfo); message WM_GETMINMAXINFO;{$ENDIF}\n"
         "    procedure WMMine(var M: {$IFDEF FPC}TLMessage{$ELSE}TMessage{$ENDIF}); message WM_MINE;\n  end;\nimplementation\n"
         "{$IFNDEF FPC}procedure TF.WMMinMax(var M: TWMGetMinMaxInfo);\n  procedure Inner;\n  begin\n  end;\nbegin\n"
         "  case M.Msg of 0: ; end;\nend;{$ENDIF}\nprocedure TF.WMMine(var M: {$IFDEF FPC}TLMessage{$ELSE}TMessage{$ENDIF});\n"
         "begin\n  {$IFNDEF FPC}Application.OnMessage := nil{$ENDIF};\nend;\nend.\n"},
        {"what the LCL's JPEG and GIF images lack: statements Delphi's alone, for each variable so declared",
         "unit A;\ninterface\nimplementation\nprocedure P;\nvar\n  J, K: TJPEGImage;\n  G: TGIFImage;\nbegin\n"
         "  J.DIBNeeded;\n  K.Scale := jsHalf;\n  G.Animate := True;\n  J.LoadFromFile('a.jpg');\nend;\nend.\n",
         "unit A;\n\n{$IFDEF FPC}{$MODE Delphi}{$ENDIF}\ninterface\nimplementation\nprocedure P;\nvar\n  J, K: TJPEGImage;\n"
         "  G: TGIFImage;\nbegin\n  {$IFNDEF FPC}J.DIBNeeded{$ENDIF};\n  {$IFNDEF FPC}K.Scale := jsHalf{$ENDIF};\n"
         "  {$IFNDEF FPC}G.Animate := True{$ENDIF};\n  J.LoadFromFile('a.jpg');\nend;\nend.\n"},
        {"a handler of an event the LCL's dataset lacks is Delphi's alone, body and all",
         "unit A;\ninterface\ntype\n  TF = class(TForm)\n    procedure CdsReconcileError(DataSet: TCustomClientDataSet;\n"
         "      E: EReconcileError; UpdateKind: TUpdateKind; var Action: TReconcileAction);\n  end;\nimplementation\n"
         "procedure TF.CdsReconcileError(DataSet: TCustomClientDataSet;\n"
         "  E: EReconcileError; UpdateKind: TUpdateKind; var Action: TReconcileAction);\nbegin\n  Action := raAbort;\nend;\n"
         "end.\n",
         "unit A;\n\n{$IFDEF FPC}{$MODE Delphi}{$ENDIF}\ninterface\ntype\n  TF = class(TForm)\n"
         "    {$IFNDEF FPC}procedure CdsReconcileError(DataSet: TCustomClientDataSet;\n"
         "      E: EReconcileError; UpdateKind: TUpdateKind; var Action: TReconcileAction);{$ENDIF}\n  end;\nimplementation\n"
         "{$IFNDEF FPC}procedure TF.CdsReconcileError(DataSet: TCustomClientDataSet;\n"
         "  E: EReconcileError; UpdateKind: TUpdateKind; var Action: TReconcileAction);\nbegin\n  Action := raAbort;\nend;{$ENDIF}\n"
         "end.\n"},
        {"a name qualified by a Windows unit loses the qualifier for FPC; the PNG class its LCL name",
         "unit A;\ninterface\nuses Windows, pngimage;\nimplementation\nvar P: TPngImage;\nprocedure Q;\nbegin\n"
         "  T := Windows.GetTickCount;\nend;\nend.\n",
         "unit A;\n\n{$IFDEF FPC}{$MODE Delphi}{$ENDIF}\ninterface\nuses\n  {$IFDEF FPC} LCLIntf, LCLType\n  {$ELSE} Windows, pngimage\n"
         "  {$ENDIF};\nimplementation\nvar P: {$IFDEF FPC}TPortableNetworkGraphic{$ELSE}TPngImage{$ENDIF};\nprocedure Q;\nbegin\n"
         "  T := {$IFNDEF FPC}Windows.{$ENDIF}GetTickCount;\nend;\nend.\n"},
        {"statements naming VCL styles are Delphi's alone",
         "unit A;\ninterface\nimplementation\nprocedure P;\nvar S: string;\nbegin\n  for S in TStyleManager.StyleNames do\n"
         "    L.Add(S);\n  if B then TStyleManager.SetStyle(S) else Exit;\nend;\nend.\n",
         "unit A;\n\n{$IFDEF FPC}{$MODE Delphi}{$ENDIF}\ninterface\nimplementation\nprocedure P;\nvar S: string;\nbegin\n"
         "  {$IFNDEF FPC}for S in TStyleManager.StyleNames do\n    L.Add(S){$ENDIF};\n"
         "  if B then {$IFNDEF FPC}TStyleManager.SetStyle(S){$ENDIF} else Exit;\nend;\nend.\n"},
        {"the form's units added after the last unit kept, units dropped after it",
         "unit A;\ninterface\nuses Forms, DB, ADODB;\nimplementation\nend.\n",
         "unit A;\n\n{$IFDEF FPC}{$MODE Delphi}{$ENDIF}\ninterface\nuses\n  {$IFDEF FPC} Forms, DB, DateTimePicker\n"
         "  {$ELSE} Forms, DB, ADODB\n  {$ENDIF};\nimplementation\nend.\n"},
        {"the form's classes the LCL names otherwise, in declarations only; the form's units added",
         "unit A;\ninterface\nuses Forms, ComCtrls;\ntype\n  TF = class(TForm)\n    R: TRichEdit;\n  end;\n"
         "implementation\nvar S: string = 'TRichEdit';\nend.\n",
         "unit A;\n\n{$IFDEF FPC}{$MODE Delphi}{$ENDIF}\ninterface\nuses\n  {$IFDEF FPC} Forms, ComCtrls, DateTimePicker\n"
         "  {$ELSE} Forms, ComCtrls\n  {$ENDIF};\ntype\n  TF = class(TForm)\n    R: {$IFDEF FPC}TMemo{$ELSE}TRichEdit{$ENDIF};\n  end;\n"
         "implementation\nvar S: string = 'TRichEdit';\nend.\n"},
        {"Windows code-page bytes in a string: FPC is told the code page, the bytes stay",
         "unit A;\ninterface\nimplementation\nconst S = 'Fen\xEAtre';\nend.\n",
         "unit A;\n\n{$IFDEF FPC}{$MODE Delphi}{$ENDIF}\n{$IFDEF FPC}{$codepage cp1252}{$ENDIF}\ninterface\nimplementation\n"
         "const S = 'Fen\xEAtre';\nend.\n"},
        {"UTF-8 strings and a unit with its own mode are left as they are",
         "unit A;\n{$mode objfpc}\ninterface\nimplementation\nconst S = 'Fen\xC3\xAAtre';\nend.\n",
         "unit A;\n{$mode objfpc}\ninterface\nimplementation\nconst S = 'Fen\xC3\xAAtre';\nend.\n"},
        {"a clause whose units hang on conditions of its own is left as written",
         "unit A;\ninterface\nuses\n{$ifdef WINDOWS}\n  Windows;\n{$else}\n  Types, SysUtils;\n{$endif}\nimplementation\nend.\n",
         "unit A;\n\n{$IFDEF FPC}{$MODE Delphi}{$ENDIF}\ninterface\nuses\n{$ifdef WINDOWS}\n  Windows;\n{$else}\n"
         "  Types, SysUtils;\n{$endif}\nimplementation\nend.\n"},
        {"a component the form step dropped is declared for Delphi alone",
         "unit A;\ninterface\ntype\n  TForm1 = class(TForm)\n    BalloonHint1: TBalloonHint;\n    Edit1: TEdit;\n  end;\n"
         "implementation\nend.\n",
         "unit A;\n\n{$IFDEF FPC}{$MODE Delphi}{$ENDIF}\ninterface\ntype\n  TForm1 = class(TForm)\n"
         "    {$IFNDEF FPC}BalloonHint1: TBalloonHint;{$ENDIF}\n    Edit1: TEdit;\n  end;\nimplementation\nend.\n"},
        {"a database dataset made an in-memory one is created where the code opens it",
         "unit A;\ninterface\ntype\n  TF = class(TForm)\n    T: TTable;\n  end;\nimplementation\nprocedure TF.P;\nbegin\n"
         "  if Ok then T.Open else T.Close;\n  T.Active := True;\n  T.Open();\n  T.Active := Ok;\n  X.T.Open;\n"
         "  Other.Open;\nend;\nend.\n",
         "unit A;\n\n{$IFDEF FPC}{$MODE Delphi}{$ENDIF}\ninterface\ntype\n  TF = class(TForm)\n"
         "    T: {$IFDEF FPC}TBufDataset{$ELSE}TTable{$ENDIF};\n  end;\nimplementation\nprocedure TF.P;\nbegin\n"
         "  if Ok then {$IFDEF FPC}begin if not T.Active then if T.FileName <> '' then T.Open "
         "else if T.FieldDefs.Count + T.FieldCount > 0 then T.CreateDataset end"
         "{$ELSE}T.Open{$ENDIF} else T.Close;\n"
         "  {$IFDEF FPC}begin if not T.Active then if T.FileName <> '' then T.Open "
         "else if T.FieldDefs.Count + T.FieldCount > 0 then T.CreateDataset end"
         "{$ELSE}T.Active := True{$ENDIF};\n"
         "  {$IFDEF FPC}begin if not T.Active then if T.FileName <> '' then T.Open "
         "else if T.FieldDefs.Count + T.FieldCount > 0 then T.CreateDataset end"
         "{$ELSE}T.Open(){$ENDIF};\n  T.Active := Ok;\n  X.T.Open;\n  Other.Open;\nend;\nend.\n"},
        {"an opening within a statement made Delphi's alone stays in it",
         "unit A;\ninterface\ntype\n  TF = class(TForm)\n    Q: TQuery;\n  end;\nimplementation\nprocedure TF.P;\nbegin\n"
         "  if Q.SQL.Count > 0 then Q.Open;\nend;\nend.\n",
         "unit A;\n\n{$IFDEF FPC}{$MODE Delphi}{$ENDIF}\ninterface\ntype\n  TF = class(TForm)\n"
         "    Q: {$IFDEF FPC}TBufDataset{$ELSE}TQuery{$ENDIF};\n  end;\nimplementation\nprocedure TF.P;\nbegin\n"
         "  {$IFNDEF FPC}if Q.SQL.Count > 0 then Q.Open{$ENDIF};\nend;\nend.\n"},
        {"code Delphi alone compiles is not touched",
         "unit A;\ninterface\n{$IFNDEF FPC}\nuses Windows;\n{$ENDIF}\nimplementation\nend.\n",
         "unit A;\n\n{$IFDEF FPC}{$MODE Delphi}{$ENDIF}\ninterface\n{$IFNDEF FPC}\nuses Windows;\n{$ENDIF}\nimplementation\nend.\n"},
    };
    // One context serves the whole table, so what is set before the loop holds for every case. A
    // new case that declares a TTable, TRichEdit or TQuery field will see it replaced, whether or
    // not the case is about that.
    UnitContext context = projectContext();
    // Each pair does more than rename a declaration. It also decides which statements on the
    // variable survive: with R declared as TRichEdit, R.SelAttributes becomes Delphi's alone and
    // R.Lines stays, while Other.SelAttributes is left because the unit declares no Other. A
    // TTable or TQuery turned into TBufDataset also gets its opening replaced by code that may
    // call CreateDataset. The word TRichEdit inside a Pascal string is left as it is.
    context.classChanges = {{"TRichEdit", "TMemo"}, {"TTable", "TBufDataset"}, {"TQuery", "TBufDataset"}};
    // This is the component's name, not its class. BalloonHint1 matches the field "BalloonHint1:
    // TBalloonHint;", whose whole declaration, semicolon included, goes under {$IFNDEF FPC}; Edit1
    // on the next line is not listed and stays as it was.
    context.droppedComponents = {"BalloonHint1"};
    for (const UnitCase& c : cases) {
        // Adds the case's name to a failure reported inside this iteration. The checks below are
        // EXPECT, not ASSERT, so one failing case does not stop those after it.
        SCOPED_TRACE(c.name);
        // The units a form needs are given only to cases whose name contains "form's units";
        // elsewhere an extra DateTimePicker would appear in the FPC branch and break the expected
        // text. Both outcomes assign the set, so nothing carries over from the case before. With
        // it, "uses Forms, DB, ADODB;" must become "Forms, DB, DateTimePicker" for Free Pascal:
        // ADODB is dropped and the new unit follows DB, the last one kept. The set type is written
        // on both sides because the conditional operator cannot take bare braces.
        context.formUnits = std::string(c.name).find("form's units") != std::string::npos
                                ? std::set<std::string>{"DateTimePicker"}
                                : std::set<std::string>{};
        // Kept in a variable because its text is needed twice, as the result to check and as the
        // input of the second run. The notes it carries are not looked at here; the next test
        // compares those.
        const UnitResult once = rewriteUnitForFpc(c.input, context);
        EXPECT_EQ(once.text, c.expected);
        // The second run gets the same context, so it has every reason to convert again except the
        // guards already there. It has to recognise the mode line and leave the {$ELSE} branches
        // alone; otherwise {$IFDEF FPC}Beep{$ELSE}MessageBeep(0){$ENDIF} would gain a second guard
        // around the MessageBeep inside it. Comparing with once.text, not with c.expected, keeps
        // this check apart from the one above: a wrong but stable first result fails only there.
        EXPECT_EQ(rewriteUnitForFpc(once.text, context).text, once.text) << "a second run changes it";
    }
}

// A source and the notes it must produce. The rewritten text is not part of the case, so a change
// that alters only the text will not show in this table.
struct ToldCase {
    // Searched by the loop for "no form", which makes the unit run without a form beside it, so
    // these words must stay in that case's name and out of the others.
    const char* name;
    std::string input;
    // Compared as a vector: number, order, line and wording of the notes must all agree. The order
    // is that of the lines in the source. An empty list is a real expectation, meaning that
    // nothing may be told, as for a record's case part or an asm routine under {$IFNDEF FPC}.
    std::vector<LeftByHand> expected;
};

TEST(FpcUnit, TellsWhatItCannotDoWithTheLineOfTheFile) {
    const std::vector<ToldCase> cases = {
        {"a Windows call with no counterpart; a method of the same name is not one",
         "unit A;\ninterface\nuses Windows;\nimplementation\nprocedure P;\nbegin\n  FlashWindow(Handle, True);\n  X.FindWindow(1);\nend;\nend.\n",
         {{7, "appel Windows FlashWindow : la LCL n'a pas d'équivalent, à refaire pour Linux"}}},
        {"a menu item's drawing handler, told once where its code is",
         "unit A;\ninterface\ntype\n  TF = class(TForm)\n"
         "    procedure MDraw(Sender: TObject; ACanvas: TCanvas; ARect: TRect; Selected: Boolean);\n  end;\n"
         "implementation\nprocedure TF.MDraw(Sender: TObject; ACanvas: TCanvas; ARect: TRect; Selected: Boolean);\n"
         "begin\nend;\nend.\n",
         {{8, "gestionnaire OnDrawItem d'un menu : la LCL passe l'état de l'élément (AState: TOwnerDrawState, "
              "odSelected in AState) au lieu de Selected ; à réécrire pour FPC"}}},
        {"a sound: the statement is Delphi's alone and told; a sound whose result is read is only told",
         "unit A;\ninterface\nuses MMSystem;\nimplementation\nprocedure P;\nbegin\n  PlaySound('a.wav', 0, SND_ASYNC);\n"
         "  if not sndPlaySound('b.wav', SND_SYNC) then Exit;\nend;\nend.\n",
         {{7, "appel Windows PlaySound : la LCL n'a pas d'équivalent, retiré pour FPC (le son n'est pas joué)"},
          {8, "appel Windows sndPlaySound : la LCL n'a pas d'équivalent, à refaire pour Linux"}}},
        {"messages of Windows' own controls: the statement is Delphi's alone and told; scroll codes are the LCL's too",
         "unit A;\ninterface\nuses Windows, Messages;\nimplementation\nprocedure P;\nbegin\n"
         "  SendMessage(Memo1.Handle, EM_SCROLLCARET, 0, 0);\n  if SendMessage(L.Handle, LB_FINDSTRING, 0, 0) > 0 then Exit;\n"
         "  Perform(WM_VSCROLL, SB_LINEDOWN, 0);\nend;\nend.\n",
         {{7, "message EM_SCROLLCARET d'une commande de Windows : les commandes de la LCL ne le lisent pas ; "
              "instruction retirée pour FPC, à refaire avec les propriétés de la commande"},
          {8, "message LB_FINDSTRING d'une commande de Windows : les commandes de la LCL ne le lisent pas ; "
              "instruction retirée pour FPC, à refaire avec les propriétés de la commande"}}},
        {"a beep whose result is read",
         "unit A;\ninterface\nuses Windows;\nimplementation\nprocedure P;\nbegin\n  if not MessageBeep(0) then Exit;\nend;\nend.\n",
         {{7, "appel MessageBeep : seul un appel seul devient Beep ; à faire à la main"}}},
        {"ShellExecute whose result is read",
         "unit A;\ninterface\nuses ShellAPI;\nimplementation\nprocedure P;\nbegin\n"
         "  if ShellExecute(0, nil, 'a.txt', nil, nil, 1) < 32 then Exit;\nend;\nend.\n",
         {{7, "appel ShellExecute : seul un appel seul, sans paramètres, devient OpenDocument ou OpenURL (LCLIntf) ; "
              "à faire à la main"}}},
        {"language Free Pascal 3.2 lacks",
         "unit A;\ninterface\nimplementation\nprocedure P;\nbegin\n  var I := 1;\n  for var J := 0 to 2 do;\n"
         "  Run(procedure begin end);\nend;\nfunction F: Integer;\nasm\n  mov eax, 1\nend;\nend.\n",
         {{6, "variable déclarée dans le code (var en ligne) : Free Pascal 3.2 ne la lit pas, la déclarer dans la section "
              "var de la routine"},
          {7, "variable déclarée dans le code (var en ligne) : Free Pascal 3.2 ne la lit pas, la déclarer dans la section "
              "var de la routine"},
          {8, "méthode anonyme : Free Pascal 3.2 ne la lit pas"},
          {11, "assembleur : le code asm de Delphi (32 bits) est à réécrire en Pascal pour Free Pascal"}}},
        {"units not found, and units Free Pascal has nothing like",
         "unit A;\ninterface\nuses Forms,\n  MyLib, Unit2,\n  ADODB;\nimplementation\nend.\n",
         {{4, "unité MyLib introuvable dans le projet, et inconnue de Free Pascal et de la LCL"},
          {5, "unité ADODB : Free Pascal et la LCL n'ont rien de tel ; retirée pour FPC, ce qui s'en sert est à refaire"}}},
        {"a file name whose letter case differs from the file on disk",
         "unit A;\ninterface\nimplementation\ninitialization\n  Load('List.txt');\n  Load('list.txt');\nend.\n",
         {{5, "le nom de fichier 'List.txt' ne s'écrit pas comme le fichier list.txt : Linux distingue les majuscules"}}},
        {"a routine of a Windows DLL",
         "unit A;\ninterface\nfunction Check(S: PChar): Boolean; stdcall; external 'DataCheck.dll';\nimplementation\nend.\n",
         {{3, "routine externe d'une DLL Windows ('DataCheck.dll') : à remplacer par une bibliothèque partagée (.so) ou par "
              "du Pascal"}}},
        {"a form resource with no form beside the unit",
         "unit A;\ninterface\nimplementation\n{$R *.dfm}\nend.\n",
         {{4, "pas de fiche .dfm à côté de l'unité : {$R *.dfm} laissé tel quel"}}},
        {"a handler of a message the LCL does not send; the application's messages",
         "unit A;\ninterface\nuses Windows;\ntype\n  TF = class(TForm)\n    procedure WMHotKey(var M: TWMHotKey); message WM_HOTKEY;\n"
         "  end;\nimplementation\nprocedure P;\nbegin\n  Application.OnMessage := nil;\nend;\nend.\n",
         {{6, "message WM_HOTKEY : la LCL ne l'envoie pas ; gestionnaire WMHotKey retiré pour FPC"},
          {11, "Application.OnMessage : l'application de la LCL ne l'a pas ; instruction retirée pour FPC "
               "(la lecture des messages Windows est perdue)"}}},
        {"a statement using what the rich edit has and the LCL's memo lacks",
         "unit A;\ninterface\ntype\n  TF = class(TForm)\n    Editor: TRichEdit;\n  end;\nimplementation\n"
         "procedure TF.P;\nbegin\n  Editor.Paragraph.Alignment := taCenter;\nend;\nend.\n",
         {{10, "Editor.Paragraph : le TMemo de la LCL, à la place de TRichEdit, ne l'a pas ; instruction retirée pour FPC "
               "(la mise en forme des paragraphes est perdue)"}}},
        {"what the LCL's GIF image lacks is told, what it does itself is not",
         "unit A;\ninterface\nimplementation\nprocedure P;\nvar\n  J: TJPEGImage;\n  G: TGIFImage;\nbegin\n"
         "  J.DIBNeeded;\n  G.Animate := True;\nend;\nend.\n",
         {{10, "G.Animate : le TGIFImage de la LCL ne l'a pas ; instruction retirée pour FPC (l'animation du GIF est perdue)"}}},
        {"what a query of a database does, gone with the dataset in memory the form step made of it",
         "unit A;\ninterface\ntype\n  TF = class(TForm)\n    Q: TQuery;\n  end;\nimplementation\nprocedure TF.P;\nbegin\n"
         "  Q.SQL.Text := 'select * from t';\n  Q.Open;\nend;\nend.\n",
         {{10, "Q.SQL : le TBufDataset de la LCL, à la place de TQuery, ne l'a pas ; instruction retirée pour FPC "
               "(la lecture de la base de données est perdue)"},
          {11, "Q.Open : le TBufDataset de la LCL, à la place de TQuery, n'a pas de données à ouvrir ; créé vide pour FPC "
               "(CreateDataset) s'il a des définitions de champs, ses données à relier à la main"}}},
        {"a local var section, a record's case and Delphi-only code tell nothing",
         "unit A;\ninterface\ntype R = record case Integer of 0: (A: Integer); end;\nimplementation\nprocedure P;\nvar I: Integer;\n"
         "begin\n  case I of 0: ; end;\nend;\n{$IFNDEF FPC}\nprocedure Q; asm end;\n{$ENDIF}\nend.\n",
         {}},
    };
    // Shared by the whole loop and changed inside it, so whatever a case alters must be put back
    // before the next one.
    UnitContext context = projectContext();
    // Both names of a pair turn up in the expected notes, as in "le TMemo de la LCL, à la place de
    // TRichEdit". A class that keeps its name, such as TGIFImage, needs no entry here and its note
    // names that class alone. For the TQuery, Q.SQL is told as removed but Q.Open as replaced by
    // the creation of an empty dataset.
    context.classChanges = {{"TRichEdit", "TMemo"}, {"TQuery", "TBufDataset"}};
    for (const ToldCase& c : cases) {
        SCOPED_TRACE(c.name);
        if (std::string(c.name).find("no form") != std::string::npos) context.hasForm = false;
        // The two sides are whole lists, so an extra note fails the case just as a missing one
        // does. That is how the near misses are checked: X.FindWindow(1), a method call, sits one
        // line below FlashWindow and must add nothing.
        EXPECT_EQ(rewriteUnitForFpc(c.input, context).leftByHand, c.expected);
        // Undoes the change for the next case. Without it, every case after the one without a form
        // would run without one too.
        context.hasForm = true;
    }
}

// A project file and the program expected from it. Unlike a converted unit, the result has no
// {$ELSE} branch holding the Delphi text: names and directives are simply replaced. Guards remain
// only around cthreads, around statements Free Pascal must skip, and where the source had its own.
struct ProgramCase {
    // The loop looks at how this begins: "unit-scope" changes the program's name and "units Free
    // Pascal" adds the named files. Changing the first words of those cases changes what they
    // test.
    const char* name;
    std::string dpr;
    std::string expected;
};

TEST(FpcUnit, MakesTheLazarusProgramFromTheDelphiOne) {
    // The expected clause starts with cthreads, under UNIX, then Interfaces, even when the source
    // has no uses clause. The doubled backslash is one character in Pascal: 'sub\MAIN.pas' must
    // come out as 'sub/Main.pas', with the {MainForm} comment after it kept. Vcl.Themes only loses
    // its scope, while Vcl.Styles disappears and the comma before it too. A clause with conditions
    // of its own is not mapped; the two new units go in front and the rest follows as written.
    const std::vector<ProgramCase> cases = {
        {"Interfaces first, the resource as on disk, in-clause paths as on disk",
         "program Demo;\n\nuses\n  Forms,\n  Main in 'sub\\MAIN.pas' {MainForm};\n\n{$R *.RES}\n\nbegin\nend.\n",
         "program Demo;\n\n{$MODE Delphi}\n\nuses\n  {$IFDEF UNIX}cthreads,{$ENDIF}\n  Interfaces,\n  Forms,\n"
         "  Main in 'sub/Main.pas' {MainForm};\n\n{$R *.res}\n\nbegin\nend.\n"},
        {"unit-scope names, styles dropped, a resource named otherwise on disk, a missing one removed",
         "program Other;\nuses\n  Vcl.Forms, Vcl.Styles,\n  Main in 'Main.pas';\n{$R *.res}\n{$R extra.res}\nbegin\nend.\n",
         "program Other;\n\n{$MODE Delphi}\nuses\n  {$IFDEF UNIX}cthreads,{$ENDIF}\n  Interfaces,\n  Forms,\n"
         "  Main in 'Main.pas';\n{$R EXTRA.RES}\nbegin\nend.\n"},
        {"units Free Pascal would not find by name get their files, in place or at the end",
         "program Demo;\nuses\n  Forms, MixedCase,\n  Main in 'Main.pas';\nbegin\nend.\n",
         "program Demo;\n\n{$MODE Delphi}\nuses\n  {$IFDEF UNIX}cthreads,{$ENDIF}\n  Interfaces,\n  Forms, MixedCase in 'lib/mixedCASE.pas',\n"
         "  Main in 'Main.pas',\n  Other in 'lib/oTHER.pas';\nbegin\nend.\n"},
        {"Delphi's memory report and what the LCL's application does itself are Delphi's alone",
         "program Demo;\nuses\n  Vcl.Forms;\nbegin\n  ReportMemoryLeaksOnShutdown := True;\n  Application.Initialize;\n"
         "  Application.ModalPopupMode := pmAuto;\n  Application.Run;\nend.\n",
         "program Demo;\n\n{$MODE Delphi}\nuses\n  {$IFDEF UNIX}cthreads,{$ENDIF}\n  Interfaces,\n  Forms;\nbegin\n"
         "  {$IFNDEF FPC}ReportMemoryLeaksOnShutdown := True{$ENDIF};\n  Application.Initialize;\n"
         "  {$IFNDEF FPC}Application.ModalPopupMode := pmAuto{$ENDIF};\n  Application.Run;\nend.\n"},
        {"VCL styles set by the program are Delphi's alone",
         "program Demo;\nuses\n  Vcl.Forms, Vcl.Themes, Vcl.Styles;\nbegin\n  TStyleManager.TrySetStyle('Windows10');\nend.\n",
         "program Demo;\n\n{$MODE Delphi}\nuses\n  {$IFDEF UNIX}cthreads,{$ENDIF}\n  Interfaces,\n  Forms, Themes;\nbegin\n"
         "  {$IFNDEF FPC}TStyleManager.TrySetStyle('Windows10'){$ENDIF};\nend.\n"},
        {"a uses clause with conditions of its own gets Interfaces first, the rest as written",
         "program Demo;\nuses\n  {$IFDEF DEBUG}Log,{$ENDIF}\n  Forms;\nbegin\nend.\n",
         "program Demo;\n\n{$MODE Delphi}\nuses\n  {$IFDEF UNIX}cthreads,{$ENDIF}\n  Interfaces,\n  {$IFDEF DEBUG}Log,{$ENDIF}\n"
         "  Forms;\nbegin\nend.\n"},
        {"a program with no uses clause",
         "program Bare;\nbegin\nend.\n",
         "program Bare;\n\n{$MODE Delphi}\n\nuses\n  {$IFDEF UNIX}cthreads,{$ENDIF}\n  Interfaces;\nbegin\nend.\n"},
    };
    for (const ProgramCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Built anew for each case, so the named files set for one case cannot reach the next and
        // nothing has to be restored at the end of the loop.
        ProgramContext context;
        // This name takes the place of the star in {$R *.res}. As "Demo" it leads to Demo.res,
        // which the function below knows, so {$R *.RES} stays and takes the extension as on disk,
        // {$R *.res}. As "Other" it leads to a file that function does not know, so the directive
        // must vanish. The program Bare also runs under "Demo", without effect, since it has no
        // resource directive.
        context.programName = std::string(c.name).starts_with("unit-scope") ? "Other" : "Demo";
        // Answers with the name as it is on disk, which may differ from the one asked for; the
        // directive is written from the answer.
        context.resourceOnDisk = [](std::string_view name) -> std::optional<std::string> {
            // Letter case aside, as on disk.
            if (equalsIgnoreCase(name, "Demo.res")) return std::string("Demo.res");
            // Here the answer is visible in the output: the source says {$R extra.res} and the
            // expected program says {$R EXTRA.RES}, so the file can be found where letter case
            // counts.
            if (equalsIgnoreCase(name, "extra.res")) return std::string("EXTRA.RES");
            // No answer removes the directive together with its line: in the program Other, {$R
            // EXTRA.RES} directly follows the uses clause, with no blank line where {$R *.res}
            // stood.
            return std::nullopt;
        };
        // Matched exactly, unlike the resources, because the path is to arrive as the source
        // writes it, backslash included. A caller that changed the slashes or the letter case
        // first would get nothing back for sub\MAIN.pas.
        context.sourceOnDisk = [](std::string_view path) -> std::optional<std::string> {
            if (path == "sub\\MAIN.pas") return std::string("sub/Main.pas");
            if (path == "Main.pas") return std::string("Main.pas");
            return std::nullopt;
        };
        // MixedCase counts as a project unit although the clause names it without a file. Other is
        // not listed here and still has to be added to the clause, since it comes from the named
        // files below and not from the source.
        context.projectUnit = [](std::string_view unit) { return unit == "Main" || unit == "MixedCase"; };
        // The two entries test the two places a file can go. MixedCase is already in the clause,
        // so it gets "in 'lib/mixedCASE.pas'" where it stands. Other is not, so it is appended
        // after Main, and the semicolon moves behind it.
        if (std::string(c.name).starts_with("units Free Pascal"))
            context.namedFiles = {{"MixedCase", "lib/mixedCASE.pas"}, {"Other", "lib/oTHER.pas"}};
        // Only the text is compared; notes the same call may produce are left to the test below.
        EXPECT_EQ(makeLazarusProgram(c.dpr, context).text, c.expected);
    }
}

// The program's own Windows calls: the LCL's names written, the others told.
TEST(FpcUnit, TellsTheProgramsWindowsCallsWithNoCounterpart) {
    const std::string dpr =
        "program Demo;\nuses\n  Windows, Forms;\nvar\n  M: THandle;\nbegin\n  M := CreateMutex(nil, True, 'Demo');\n"
        "  if GetLastError = ERROR_ALREADY_EXISTS then Exit;\n  Application.Initialize;\nend.\n";
    // The functions in this context are empty, and calling an empty std::function throws
    // std::bad_function_call. The source names no resource and no in-clause path, but the program
    // maker must still cope with a missing function wherever it would ask one about Windows or
    // Forms.
    const UnitResult result = makeLazarusProgram(dpr, ProgramContext{});
    // The indent and the line end are part of the search, so it matches the whole line and proves
    // that the new name stands there without a guard. In a unit the same call would become {$IFDEF
    // FPC}GetLastOSError{$ELSE}GetLastError{$ENDIF}. On failure the full program is printed, since
    // a failed find says nothing by itself.
    EXPECT_NE(result.text.find("  if GetLastOSError = ERROR_ALREADY_EXISTS then Exit;\n"), std::string::npos) << result.text;
    // Exactly one note may come back, so the replaced GetLastError must not be told as well. The
    // parentheses around the vector are needed: the preprocessor does not treat braces as
    // grouping, and the comma after 7 would otherwise split the macro's arguments.
    EXPECT_EQ(result.leftByHand,
              (std::vector<LeftByHand>{{7, "appel Windows CreateMutex : la LCL n'a pas d'équivalent, à refaire pour Linux"}}));
}

}  // namespace
}  // namespace porter::lazarus
