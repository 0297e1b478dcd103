object F_Ecole: TF_Ecole
  Caption = 'École'
  Datasource = ds_élèves
  object adot_eleves: TADOTable
    TableName = 'ÉLÈVES'
  end
end
