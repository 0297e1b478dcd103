program lcl_dump;
// Lists, by RTTI, the published properties of the LCL classes a Delphi form
// can use, one line per fact, for make_lcl_table.sh:
//   class NAME PARENT UNIT        (PARENT "-" for TPersistent)
//   prop CLASS NAME [TYPE]        (only the properties CLASS adds to PARENT;
//                                 TYPE the class of a property of class type,
//                                 "enum:T" or "set:T" for an enumeration or a
//                                 set of one, "ident:T" for an integer that
//                                 forms write by name: colours, cursors...)
//                                 "readonly" last for a property with no
//                                 setter (a form can still fill an object
//                                 it holds, such as a TFont)
//   values T NAME...              (the names of enumeration or ident type T)
//   item CLASS NAME ITEMCLASS     (the item class of a collection property,
//                                 read from an instance of CLASS)
// Every class a listed class derives from, and the class of every class-typed
// property, is listed too, so that a dotted path can be followed.

{$mode objfpc}{$H+}

uses
  {$IFDEF UNIX}cthreads,{$ENDIF}
  Interfaces, SysUtils, TypInfo,
  {$I lcl_units.inc};

{$I lcl_roots.inc}

var
  Done: TStringList;
  Queue: TList;
  Types: TStringList;  // enumeration and ident types listed, with their values line

type
  // Gathers the names the LCL's Get...Values lists hand out one by one.
  TNames = class
    Line: string;
    procedure Add(const S: string);
  end;

procedure TNames.Add(const S: string);
begin
  Line := Line + ' ' + S;
end;

// The values of an integer type forms write by name, through the LCL's own
// lists; empty for other integer types.
function IdentNames(const TypeName: string): string;
var
  Names: TNames;
begin
  Names := TNames.Create;
  try
    if (TypeName = 'TGraphicsColor') or (TypeName = 'TColor') then GetColorValues(@Names.Add)
    else if TypeName = 'TCursor' then GetCursorValues(@Names.Add)
    else if TypeName = 'TFontCharSet' then GetCharsetValues(@Names.Add);
    Result := Names.Line;
  finally
    Names.Free;
  end;
end;

procedure WantEnum(T: PTypeInfo);
var
  Data: PTypeData;
  I: Integer;
  Line: string;
begin
  if Types.IndexOfName(T^.Name) >= 0 then Exit;
  Data := GetTypeData(T);
  Line := '';
  for I := Data^.MinValue to Data^.MaxValue do Line := Line + ' ' + GetEnumName(T, I);
  Types.Values[T^.Name] := Line;
end;

// The kind of a property's type as the facts write it, "" for a plain one.
function TypeKind(Info: PPropInfo): string;
var
  T: PTypeInfo;
  Idents: string;
begin
  Result := '';
  T := Info^.PropType;
  case T^.Kind of
    tkEnumeration:  // Boolean is tkBool in Free Pascal
      begin
        WantEnum(T);
        Result := 'enum:' + T^.Name;
      end;
    tkSet:
      if GetTypeData(T)^.CompType^.Kind = tkEnumeration then
      begin
        WantEnum(GetTypeData(T)^.CompType);
        Result := 'set:' + GetTypeData(T)^.CompType^.Name;
      end;
    tkInteger:
      begin
        Idents := IdentNames(T^.Name);
        if Idents <> '' then
        begin
          if Types.IndexOfName(T^.Name) < 0 then Types.Values[T^.Name] := Idents;
          Result := 'ident:' + T^.Name;
        end;
      end;
  end;
end;

procedure Want(AClass: TClass);
begin
  if (AClass = nil) or not AClass.InheritsFrom(TPersistent) then Exit;
  if Done.IndexOf(AClass.ClassName) >= 0 then Exit;
  Done.Add(AClass.ClassName);
  Queue.Add(AClass);
end;

// An instance of the class when one can be made without a parent, to read
// the item classes of its collections; nil when it cannot.
function Instance(AClass: TClass): TObject;
begin
  Result := nil;
  if not AClass.InheritsFrom(TComponent) then Exit;
  if AClass.InheritsFrom(TCustomForm) or AClass.InheritsFrom(TCustomFrame) then Exit;
  try
    Result := TComponentClass(AClass).Create(nil);
  except
    Result := nil;
  end;
end;

procedure Dump(AClass: TClass);
var
  Parent: TClass;
  Count, I: Integer;
  List: PPropList;
  Info: PPropInfo;
  TypeClass: TClass;
  Obj, Value: TObject;
  Line, ParentName: string;
begin
  Parent := AClass.ClassParent;
  if (AClass = TPersistent) or (Parent = nil) then ParentName := '-'
  else ParentName := Parent.ClassName;
  WriteLn('class ', AClass.ClassName, ' ', ParentName, ' ', AClass.UnitName);
  if ParentName <> '-' then Want(Parent);
  Obj := Instance(AClass);
  Count := GetPropList(PTypeInfo(AClass.ClassInfo), List);
  try
    for I := 0 to Count - 1 do
    begin
      Info := List^[I];
      TypeClass := nil;
      if Info^.PropType^.Kind = tkClass then
        TypeClass := GetTypeData(Info^.PropType)^.ClassType;
      if (ParentName = '-') or (GetPropInfo(Parent, Info^.Name) = nil) then
      begin
        Line := 'prop ' + AClass.ClassName + ' ' + Info^.Name;
        if TypeClass <> nil then Line := Line + ' ' + TypeClass.ClassName
        else if TypeKind(Info) <> '' then Line := Line + ' ' + TypeKind(Info);
        if Info^.SetProc = nil then Line := Line + ' readonly';
        WriteLn(Line);
      end;
      if TypeClass <> nil then
      begin
        Want(TypeClass);
        if (Obj <> nil) and TypeClass.InheritsFrom(TCollection) then
        begin
          Value := nil;
          try
            Value := GetObjectProp(Obj, Info);
          except
            Value := nil;
          end;
          if (Value <> nil) and (TCollection(Value).ItemClass <> nil) then
          begin
            WriteLn('item ', AClass.ClassName, ' ', Info^.Name, ' ',
              TCollection(Value).ItemClass.ClassName);
            Want(TCollection(Value).ItemClass);
          end;
        end;
      end;
    end;
  finally
    FreeMem(List);
  end;
  // Freeing some unparented controls touches the widget set; the program
  // ends right after, so what is made is left.
end;

var
  I: Integer;
begin
  Application.Initialize;
  Done := TStringList.Create;
  Queue := TList.Create;
  Types := TStringList.Create;
  for I := Low(Roots) to High(Roots) do Want(Roots[I]);
  I := 0;
  while I < Queue.Count do
  begin
    Dump(TClass(Queue[I]));
    Inc(I);
  end;
  for I := 0 to Types.Count - 1 do
    WriteLn('values ', Types.Names[I], Types.ValueFromIndex[I]);
end.
