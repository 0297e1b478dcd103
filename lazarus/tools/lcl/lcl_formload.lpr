program lcl_formload;
// lcl_formload [--stand-in] FORM.lfm...: loads each Lazarus form as the LCL
// loads a form at start-up, with the LCL classes of lcl_roots.inc, and prints
// one line per form: "ok FORM" or "ko FORM: the message of the exception".
// The form's own class is a TForm, a TFrame or a TDataModule (told as the
// form step tells it); event handlers are not looked for (the form's unit is
// not there). Inherited forms need their ancestor and are "skip".
// With --stand-in, a class the LCL does not have is read as a component that
// takes any property, so that the LCL classes of a form that also holds
// other ones are judged all the same.
// The program stops at the first form that does not load, with status 1: a
// form read half way leaves the LCL in a state the next form would pay for.

{$mode objfpc}{$H+}

uses
  {$IFDEF UNIX}cthreads,{$ENDIF}
  Interfaces, SysUtils, LResources,
  {$I lcl_units.inc};

{$I lcl_roots.inc}

type
  // What a class the LCL lacks is read as, with --stand-in: it publishes
  // and streams nothing (not even the place of a non-visual component), so
  // that every property it is given is skipped. A control placed on it gets
  // no parent, which the LCL allows. Fields and menu items want a dataset
  // and a menu above them: a class whose name says it is one of those gets
  // a stand-in of that kind.
  TStandIn = class(TComponent)
  protected
    procedure DefineProperties(Filer: TFiler); override;
  end;

  TStandInDataSet = class(TBufDataset)
  protected
    procedure DefineProperties(Filer: TFiler); override;
  end;

  TStandInMenu = class(TMenu)
  protected
    procedure DefineProperties(Filer: TFiler); override;
  end;

  THooks = class
    StandIn: Boolean;
    procedure PropertyNotFound(Reader: TReader; Instance: TPersistent; var PropName: string; IsPath: Boolean;
      var Handled, Skip: Boolean);
    procedure FindMethod(Reader: TReader; const AMethodName: string; var Address: Pointer; var Error: Boolean);
    procedure FindClass(Reader: TReader; const AClassName: string; var ComponentClass: TComponentClass);
  end;

procedure TStandIn.DefineProperties(Filer: TFiler);
begin
end;

procedure TStandInDataSet.DefineProperties(Filer: TFiler);
begin
end;

procedure TStandInMenu.DefineProperties(Filer: TFiler);
begin
end;

function IsStandIn(Instance: TPersistent): Boolean;
begin
  Result := (Instance is TStandIn) or (Instance is TStandInDataSet) or (Instance is TStandInMenu);
end;

function StandInFor(const AClassName: string): TComponentClass;
var
  Name: string;
begin
  Name := LowerCase(AClassName);
  if (Pos('menu', Name) > 0) then Result := TStandInMenu
  else if (Pos('data', Name) > 0) or (Pos('table', Name) > 0) or (Pos('query', Name) > 0) then
    Result := TStandInDataSet
  else Result := TStandIn;
end;

procedure THooks.FindMethod(Reader: TReader; const AMethodName: string; var Address: Pointer; var Error: Boolean);
begin
  Error := False;
end;

procedure THooks.FindClass(Reader: TReader; const AClassName: string; var ComponentClass: TComponentClass);
var
  C: TPersistentClass;
begin
  C := Classes.GetClass(AClassName);
  if (C <> nil) and C.InheritsFrom(TComponent) then ComponentClass := TComponentClass(C)
  else if StandIn then ComponentClass := StandInFor(AClassName);
end;

// Only a stand-in takes what it does not have.
procedure THooks.PropertyNotFound(Reader: TReader; Instance: TPersistent; var PropName: string; IsPath: Boolean;
  var Handled, Skip: Boolean);
begin
  if StandIn and IsStandIn(Instance) then
  begin
    Handled := True;
    Skip := True;
  end;
end;

function RootOf(const Text: string): TComponent;
var
  Lines: TStringList;
  I: Integer;
  S: string;
  Frame: Boolean;
begin
  Lines := TStringList.Create;
  Frame := False;
  try
    Lines.Text := Text;
    for I := 1 to Lines.Count - 1 do
    begin
      S := Lines[I];
      if (Length(S) < 3) or (S[1] <> ' ') or (S[3] = ' ') then Continue;
      S := LowerCase(Trim(S));
      if S.StartsWith('object ') or S.StartsWith('inline ') then Break;
      if S.StartsWith('clientheight ') or S.StartsWith('clientwidth ') or S.StartsWith('caption ')
        or S.StartsWith('pixelsperinch ') then
        Exit(TForm.CreateNew(nil));
      if S.StartsWith('taborder ') then Frame := True;
    end;
    if Frame then Result := TFrame.Create(nil) else Result := TDataModule.CreateNew(nil);
  finally
    Lines.Free;
  end;
end;

// Whether the form loaded (or was skipped).
function Load(const Path: string; Hooks: THooks): Boolean;
var
  Text: TStringList;
  Source, Binary: TMemoryStream;
  Reader: TReader;
  Root: TComponent;
begin
  Text := TStringList.Create;
  Source := TMemoryStream.Create;
  Binary := TMemoryStream.Create;
  Root := nil;
  Result := True;
  try
    try
      Text.LoadFromFile(Path);
      if LowerCase(Trim(Text[0])).StartsWith('inherited ') then
      begin
        WriteLn('skip ', Path);
        Exit;
      end;
      Text.SaveToStream(Source);
      Source.Position := 0;
      LRSObjectTextToBinary(Source, Binary);
      Binary.Position := 0;
      Root := RootOf(Text.Text);
      Reader := TReader.Create(Binary, 4096);
      try
        Reader.OnFindMethod := @Hooks.FindMethod;
        Reader.OnFindComponentClass := @Hooks.FindClass;
        Reader.OnPropertyNotFound := @Hooks.PropertyNotFound;
        Reader.ReadRootComponent(Root);
      finally
        Reader.Free;
      end;
      WriteLn('ok ', Path);
    except
      on E: Exception do
      begin
        WriteLn('ko ', Path, ': ', E.ClassName, ': ', StringReplace(E.Message, LineEnding, ' ', [rfReplaceAll]));
        Result := False;
      end;
    end;
  finally
    Text.Free;
    Source.Free;
    Binary.Free;
  end;
  // The root is left: freeing a half-read form can fault, and the program
  // ends soon. The verdict is out before the next form is read, which could
  // crash the program.
  Flush(Output);
end;

var
  Hooks: THooks;
  I: Integer;
begin
  Application.Initialize;
  RegisterClasses(Roots);
  // What a program finds through the types of its form's fields: a bare
  // component stands for a class with nothing to publish (TXPManifest).
  RegisterClass(TComponent);
  Hooks := THooks.Create;
  for I := 1 to ParamCount do
    if ParamStr(I) = '--stand-in' then Hooks.StandIn := True
    else if not Load(ParamStr(I), Hooks) then
    begin
      Flush(Output);
      Halt(1);
    end;
end.
