{ Reads form files with the Free Pascal form reader, the judge of whether a
  form still loads after a tool rewrote it.

    formcheck [FILE...]      checks each FILE; with no FILE, reads one path a line on stdin
    formcheck --text FILE    writes the text of a binary form to stdout

  One line per file, fields separated by a tab:
    OK<tab>PATH                  a text form that ObjectTextToBinary accepts
    FAIL<tab>PATH<tab>MESSAGE    a text form it rejects (or a file that cannot be read)
    BINARY<tab>PATH              a binary form whose text FPC can write back
    BINARY-FAIL<tab>PATH<tab>MESSAGE
  Files are read as bytes: the reader takes any 8-bit text as it is. }
program formcheck;

{$mode objfpc}{$H+}

uses
  Classes, SysUtils;

type
  TFormKind = (fkText, fkResource, fkBinary);

{ A binary form starts either with the signature itself or with the resource
  header Delphi writes before it (FF, then the type id 0A 00). A damaged
  header (FF 0A, then anything) still makes a binary form, which the reader
  then rejects, rather than a text form. }
function KindOf(Data: TMemoryStream): TFormKind;
var
  P: PByte;
begin
  P := Data.Memory;
  if (Data.Size >= 2) and (P[0] = $FF) and (P[1] = $0A) then
    Exit(fkResource);
  if (Data.Size >= 4) and (P[0] = Ord('T')) and (P[1] = Ord('P')) and (P[2] = Ord('F'))
    and (P[3] = Ord('0')) then
    Exit(fkBinary);
  Result := fkText;
end;

function OneLine(const S: string): string;
var
  I: Integer;
begin
  Result := S;
  for I := 1 to Length(Result) do
    if Result[I] in [#9, #10, #13] then
      Result[I] := ' ';
end;

procedure BinaryToText(Data: TMemoryStream; Kind: TFormKind; Output: TStream);
begin
  Data.Position := 0;
  if Kind = fkResource then
    ObjectResourceToText(Data, Output)
  else
    ObjectBinaryToText(Data, Output);
end;

procedure Check(const Path: string);
var
  Data, Output: TMemoryStream;
  Kind: TFormKind;
begin
  Data := TMemoryStream.Create;
  Output := TMemoryStream.Create;
  try
    try
      Data.LoadFromFile(Path);
      Kind := KindOf(Data);
      if Kind = fkText then
      begin
        ObjectTextToBinary(Data, Output);
        WriteLn('OK'#9, Path);
      end
      else
      begin
        BinaryToText(Data, Kind, Output);
        WriteLn('BINARY'#9, Path);
      end;
    except
      on E: Exception do
        if (Data.Size > 0) and (KindOf(Data) <> fkText) then
          WriteLn('BINARY-FAIL'#9, Path, #9, OneLine(E.ClassName + ': ' + E.Message))
        else
          WriteLn('FAIL'#9, Path, #9, OneLine(E.ClassName + ': ' + E.Message));
    end;
  finally
    Output.Free;
    Data.Free;
  end;
end;

procedure WriteText(const Path: string);
var
  Data: TMemoryStream;
  Output: THandleStream;
  Kind: TFormKind;
begin
  Data := TMemoryStream.Create;
  Output := THandleStream.Create(StdOutputHandle);
  try
    Data.LoadFromFile(Path);
    Kind := KindOf(Data);
    if Kind = fkText then
      Output.CopyFrom(Data, 0)
    else
      BinaryToText(Data, Kind, Output);
  finally
    Output.Free;
    Data.Free;
  end;
end;

var
  I: Integer;
  Line: string;
begin
  if (ParamCount = 2) and (ParamStr(1) = '--text') then
  begin
    WriteText(ParamStr(2));
    Exit;
  end;
  if ParamCount > 0 then
    for I := 1 to ParamCount do
      Check(ParamStr(I))
  else
    while not EOF(Input) do
    begin
      ReadLn(Line);
      if Line <> '' then
        Check(Line);
    end;
end.
