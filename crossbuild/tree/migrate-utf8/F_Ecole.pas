unit F_Ecole;
interface
uses Windows, ADODB;
type
  TF_Ecole = class(TForm)
    adot_élèves: TADOTable;
    bt_quitter: TJvXPButton;
  end;
implementation
begin
  ShowMessage('Élève enregistré');
end.
