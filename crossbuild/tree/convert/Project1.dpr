program Project1;
uses Forms, cxGrid, Unit1 in 'Unit1.pas';
begin
end.
