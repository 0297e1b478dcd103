inherited F_Clients: TF_Clients
  Left = 10
  Datasource = ds_main
  Datasource2 = ds_second
  Datasource2Key = 'ID'
  Datasource2Navigator = nav2
  WorkDatasource = ds_work
  DBGrid = DBGrid1
  ControlFocus = ed_nom
  DataWork4Panel = Panel2
  GridLookupTable = T
  GridLookupPanel = P
  object Panel1: TRbPanel
    object adot_clients: TADOTable
      TableName = 'CLIENTS'
    end
    object adot_vide: TADOTable
      TableName = ''
    end
    object bt_fermer: TdxButton
    end
    object Grid: TDBGrid
      DataSource = ds_main
    end
    object Lbl: TLabel
      Caption = 'Nom'
    end
  end
  object Panel2: TPanel
    Datasource2 = ds3
  end
end
