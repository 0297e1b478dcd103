object Form1: TForm1
  Left = 192
  Top = 107
  Caption = 'Fiche client élève €'
  OldCreateOrder = False
  object Intl: TcxIntl
  end
  object StyleRepo: TcxStyleRepository
    object cxStyle1: TcxStyle
      Color = clRed
    end
  end
  object ExtDBGrid1: TExtDBGrid
    Left = 0
    Top = 41
    object ExtDBGrid1DBTableView1: TExtDBGridDBTableView
      DataController.DataSource = dsClients
      DataController.Summary.DefaultGroupSummaryItems = <>
      DataController.Summary.FooterSummaryItems = <
        item
          Kind = skSum
          FieldName = 'AGE'
        end>
      OptionsView.GroupByBox = False
      object ExtDBGrid1DBTableView1NOM: TExtDBGridDBColumn
        Caption = 'Nom'
        DataBinding.FieldName = 'NOM'
        Properties.ReadOnly = True
        Width = 100
      end
      object ExtDBGrid1DBTableView1AGE: TExtDBGridDBColumn
        DataBinding.FieldName = 'AGE'
      end
    end
    object ExtDBGrid1Level1: TExtDBGridLevel
      GridView = ExtDBGrid1DBTableView1
    end
  end
  object Lookup: TcxDBLookupComboBox
    Properties.ListColumns = <
      item
        FieldName = 'NOM'
      end
      item
        Caption = 'Ville'
        FieldName = 'VILLE'
      end>
    Properties.ListSource = dsVilles
  end
  object Bar: TdxBar
    Items = <
      item
        Caption = 'A'
      end
      item
        SubItems = <
          item
            Caption = 'B'
          end>
      end>
    Caption = 'Barre'
  end
  object Combo: TComboBox
    Items.Strings = (
      'Un'
      'Deux')
  end
  object Report: TppReport
    DataPipeline = ppDBPipeline1
    PreviewOptions.WindowState = wsMaximized
    object Text1: TppDBText
      DataPipeline = ppDBPipeline1
      mmHeight = 4233
      mmLeft = -500
      mmTop = 50
      mmWidth = 215900
    end
  end
  object ppDBPipeline1: TppDBPipeline
    DataSource = dsClients
    UserName = 'Clients'
  end
  object Tree: TDBCheckVirtualDBTreeEx
    Header.Options = [hoVisible]
    Properties.OnChange = TreeChange
    object TreeCol1: TDBCheckVirtualDBTreeExColumn
      FieldName = 'NOM'
    end
  end
  object QClients: TADOQuery
    object QClientsNOM: TStringField
      FieldName = 'NOM'
      Size = 40
    end
    object QClientsAGE: TIntegerField
      FieldName = 'AGE'
    end
  end
  object BtnFermer: TJvXPButton
    Caption = 'Fermer'
    Properties.OnClick = BtnFermerClick
  end
  object BtnOk: TdxButton
    Caption = 'OK'
  end
  object OnFormInfoIni: TSvgFormInfoIni
    SauvePosForm = True
    SauvePosObjet = [feTEdit, feTGrid]
  end
end
