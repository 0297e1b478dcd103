unit Unit1;

interface

uses
  Windows, Messages, SysUtils, Forms, Dialogs,
  cxGrid, cxStyles, dxBar,
  DB, ADODB, cxGridX in 'cxGridX.pas', Classes;

type
  TForm1 = class(TForm)
    QClients: TADOQuery;
    QClientsNOM: TStringField;
    QClientsPRENOM: TStringField;
    QClientsAGE: TIntegerField;

    IdHTTP1: TIdHTTP;
    cxStyle1:TcxStyle;
    ppDBPipeline1: TppDBPipeline;
    GridView1:TExtDBGridDBTableView;
    Edit1: TEdit;
    BtnFermer: TJvXPButton;
    BtnOk: TdxButton;
    OnFormInfoIni: TSvgFormInfoIni;
    function GetNom: TStringField;
    procedure BtnFermerClick(Sender: TObject);
  end;

var
  Form1: TForm1;

implementation

uses Math, dxCore;

{$R *.dfm}

function TForm1.GetNom: TStringField;
begin
  Result := QClientsNOM;
end;

procedure TForm1.BtnFermerClick(Sender: TObject);
var
  ls_Nom: string;
begin
  ls_Nom := QClientsNOM.Value + ' ' + QClientsPRENOM.AsString;
  if QClientsAGE.Value > 18 then
    OemToChar(PChar(ls_Nom), PChar(ls_Nom));
  ShowMessage('Client : ' + ls_Nom + ' été €');
  OnFormInfoIni.SauvePosForm := True;
  Close;
end;

end.