unit Unit2;
interface
uses cxGrid, dxBar;
type
  TForm2 = class(TForm1)
    S1:TcxStyle;
    S2:TcxIntl;
    QA: TStringField;
  end;
implementation
uses
  { grille }
  cxGridDBTableView, dxCore;
procedure P;
begin
  X := Table1CODE.AsInteger + Query2VILLE.Value;
end;
end.
