program lcl_formload;
// lcl_formload FORM.lfm...: loads each Lazarus form as the LCL loads a form
// at start-up, with the LCL classes of lcl_roots.inc, and prints one line per
// form: "ok FORM" or "ko FORM: the message of the exception". The form's own
// class is a TForm, a TFrame or a TDataModule (told as the form step tells
// it); event handlers are not looked for (the form's unit is not there).
// Inherited forms need their ancestor and are "skip".

{$mode objfpc}{$H+}

uses
  {$IFDEF UNIX}cthreads,{$ENDIF}
  Interfaces, SysUtils, LResources,
  {$I lcl_units.inc};

{$I lcl_roots.inc}

type
  THooks = class
    procedure FindMethod(Reader: TReader; const AMethodName: string; var Address: Pointer; var Error: Boolean);
    procedure FindClass(Reader: TReader; const AClassName: string; var ComponentClass: TComponentClass);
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
  if (C <> nil) and C.InheritsFrom(TComponent) then ComponentClass := TComponentClass(C);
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

procedure Load(const Path: string; Hooks: THooks);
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
        Reader.ReadRootComponent(Root);
      finally
        Reader.Free;
      end;
      WriteLn('ok ', Path);
    except
      on E: Exception do
        WriteLn('ko ', Path, ': ', E.ClassName, ': ', StringReplace(E.Message, LineEnding, ' ', [rfReplaceAll]));
    end;
  finally
    Text.Free;
    Source.Free;
    Binary.Free;
  end;
  // The root is left: freeing a half-read form can fault, and the program
  // ends soon.
end;

var
  Hooks: THooks;
  I: Integer;
begin
  Application.Initialize;
  RegisterClasses(Roots);
  Hooks := THooks.Create;
  for I := 1 to ParamCount do Load(ParamStr(I), Hooks);
end.
