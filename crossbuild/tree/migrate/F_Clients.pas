unit F_Clients;

interface

uses
  Windows, Messages, SysUtils, Forms, ADODB, DB, ExRxDBGrid, dxCheckBox,
  SvgFormInfoIni, U_FormFrameWork, qv_fonctions_string, qv_fonction_db, qv_constantes_messages,
  dxCore, dxCore2, RXDBCtrl, fonctions_db, U_ExtDBGrid;

type
  TF_Clients = class(TQvFormDico)
    adot_clients: TADOTable;
    adoq_villes: TADOQuery;
    bt_quitter: TJvXPButton;
    bt_Ok: TJVXPBUTTON;
    bt_insert_quit: TJvXPButton;
    bt_intot: TJvXPButton;
    bt_outils: TJvXPButton;
    bt_abandon: TJvXPButton;
    bt_imprimer: TJvXPButton;
    bt_valider: TJvXPButton;
    bt_fermer: TdxButton;
    Grid: TDBGrid;
    Nav: TDBAdvNavigator;
    Lbl: TLabel;
    Ed: TDBEdit;
    Split: TRbSplitter;
    Pan: TRbPanel;
    Info: TSvgFormInfoIni;
    procedure FormCreate(Sender: TObject);
  end;

implementation

procedure TF_Clients.FormCreate(Sender: TObject);
begin
	datasource2.DataSet := adoq_villes;
	Datasource3.DataSet := nil;
  with Datasource do
    f(Datasource);
  ControlFocus3.SetFocus;
  if ControlFocus3 = controlfocus then
    DataKeyValue := DataKeyUnit;
  Data2Key := Data3Table + Data2NavEdit + Data3Navigator;
  DataGridLookupField := DataGridOnScroll;
  s := 'a	b';
  ShowMessage(CST_QV_ERREUR + CST_ZONE_OBLIGATOIRE);
  p_ExecuteFonction(Nav, [nbFirst, nbPost, nbLast, nbSetBookmark, nbGotoBookmark]);
  gt_Liste := [gt_gestionSouris, gt_gestionEdit2, gt_gestionEdit, gt_gestionSouris2];
  bt_fermer := TJvXPButton.Create(Self);
  Parameters.ParamByName('ID').Value := 1;
end;

procedure P0; begin adot_t0.TableName := 'T0'; DataSourceDisplay := DBOnSearch0; end;
procedure P1; begin adot_t1.TableName := 'T1'; DataSourceDisplay := DBOnSearch1; end;
procedure P2; begin adot_t2.TableName := 'T2'; DataSourceDisplay := DBOnSearch2; end;
procedure P3; begin adot_t3.TableName := 'T3'; DataSourceDisplay := DBOnSearch3; end;
procedure P4; begin adot_t4.TableName := 'T4'; DataSourceDisplay := DBOnSearch4; end;
procedure P5; begin adot_t5.TableName := 'T5'; DataSourceDisplay := DBOnSearch5; end;
procedure P6; begin adot_t6.TableName := 'T6'; DataSourceDisplay := DBOnSearch6; end;
procedure P7; begin adot_t7.TableName := 'T7'; DataSourceDisplay := DBOnSearch7; end;
procedure P8; begin adot_t8.TableName := 'T8'; DataSourceDisplay := DBOnSearch8; end;
procedure P9; begin adot_t9.TableName := 'T9'; DataSourceDisplay := DBOnSearch9; end;
procedure P10; begin adot_t10.TableName := 'T10'; DataSourceDisplay := DBOnSearch10; end;
procedure P11; begin adot_t11.TableName := 'T11'; DataSourceDisplay := DBOnSearch11; end;
procedure P12; begin adot_t12.TableName := 'T12'; DataSourceDisplay := DBOnSearch12; end;
procedure P13; begin adot_t13.TableName := 'T13'; DataSourceDisplay := DBOnSearch13; end;
procedure P14; begin adot_t14.TableName := 'T14'; DataSourceDisplay := DBOnSearch14; end;
procedure P15; begin adot_t15.TableName := 'T15'; DataSourceDisplay := DBOnSearch15; end;
procedure P16; begin adot_t16.TableName := 'T16'; DataSourceDisplay := DBOnSearch16; end;
procedure P17; begin adot_t17.TableName := 'T17'; DataSourceDisplay := DBOnSearch17; end;
procedure P18; begin adot_t18.TableName := 'T18'; DataSourceDisplay := DBOnSearch18; end;
procedure P19; begin adot_t19.TableName := 'T19'; DataSourceDisplay := DBOnSearch19; end;
procedure P20; begin adot_t20.TableName := 'T20'; DataSourceDisplay := DBOnSearch20; end;
procedure P21; begin adot_t21.TableName := 'T21'; DataSourceDisplay := DBOnSearch21; end;
procedure P22; begin adot_t22.TableName := 'T22'; DataSourceDisplay := DBOnSearch22; end;
procedure P23; begin adot_t23.TableName := 'T23'; DataSourceDisplay := DBOnSearch23; end;
procedure P24; begin adot_t24.TableName := 'T24'; DataSourceDisplay := DBOnSearch24; end;
procedure P25; begin adot_t25.TableName := 'T25'; DataSourceDisplay := DBOnSearch25; end;
procedure P26; begin adot_t26.TableName := 'T26'; DataSourceDisplay := DBOnSearch26; end;
procedure P27; begin adot_t27.TableName := 'T27'; DataSourceDisplay := DBOnSearch27; end;
procedure P28; begin adot_t28.TableName := 'T28'; DataSourceDisplay := DBOnSearch28; end;
procedure P29; begin adot_t29.TableName := 'T29'; DataSourceDisplay := DBOnSearch29; end;
procedure P30; begin adot_t30.TableName := 'T30'; DataSourceDisplay := DBOnSearch30; end;
procedure P31; begin adot_t31.TableName := 'T31'; DataSourceDisplay := DBOnSearch31; end;
procedure P32; begin adot_t32.TableName := 'T32'; DataSourceDisplay := DBOnSearch32; end;
procedure P33; begin adot_t33.TableName := 'T33'; DataSourceDisplay := DBOnSearch33; end;
procedure P34; begin adot_t34.TableName := 'T34'; DataSourceDisplay := DBOnSearch34; end;
procedure P35; begin adot_t35.TableName := 'T35'; DataSourceDisplay := DBOnSearch35; end;
procedure P36; begin adot_t36.TableName := 'T36'; DataSourceDisplay := DBOnSearch36; end;
procedure P37; begin adot_t37.TableName := 'T37'; DataSourceDisplay := DBOnSearch37; end;
procedure P38; begin adot_t38.TableName := 'T38'; DataSourceDisplay := DBOnSearch38; end;
procedure P39; begin adot_t39.TableName := 'T39'; DataSourceDisplay := DBOnSearch39; end;
procedure P40; begin adot_t40.TableName := 'T40'; DataSourceDisplay := DBOnSearch40; end;
procedure P41; begin adot_t41.TableName := 'T41'; DataSourceDisplay := DBOnSearch41; end;
procedure P42; begin adot_t42.TableName := 'T42'; DataSourceDisplay := DBOnSearch42; end;
procedure P43; begin adot_t43.TableName := 'T43'; DataSourceDisplay := DBOnSearch43; end;
procedure P44; begin adot_t44.TableName := 'T44'; DataSourceDisplay := DBOnSearch44; end;
procedure P45; begin adot_t45.TableName := 'T45'; DataSourceDisplay := DBOnSearch45; end;
procedure P46; begin adot_t46.TableName := 'T46'; DataSourceDisplay := DBOnSearch46; end;
procedure P47; begin adot_t47.TableName := 'T47'; DataSourceDisplay := DBOnSearch47; end;
procedure P48; begin adot_t48.TableName := 'T48'; DataSourceDisplay := DBOnSearch48; end;
procedure P49; begin adot_t49.TableName := 'T49'; DataSourceDisplay := DBOnSearch49; end;
procedure P50; begin adot_t50.TableName := 'T50'; DataSourceDisplay := DBOnSearch50; end;
procedure P51; begin adot_t51.TableName := 'T51'; DataSourceDisplay := DBOnSearch51; end;
procedure P52; begin adot_t52.TableName := 'T52'; DataSourceDisplay := DBOnSearch52; end;
procedure P53; begin adot_t53.TableName := 'T53'; DataSourceDisplay := DBOnSearch53; end;
procedure P54; begin adot_t54.TableName := 'T54'; DataSourceDisplay := DBOnSearch54; end;
procedure P55; begin adot_t55.TableName := 'T55'; DataSourceDisplay := DBOnSearch55; end;
procedure P56; begin adot_t56.TableName := 'T56'; DataSourceDisplay := DBOnSearch56; end;
procedure P57; begin adot_t57.TableName := 'T57'; DataSourceDisplay := DBOnSearch57; end;
procedure P58; begin adot_t58.TableName := 'T58'; DataSourceDisplay := DBOnSearch58; end;
procedure P59; begin adot_t59.TableName := 'T59'; DataSourceDisplay := DBOnSearch59; end;

end.
