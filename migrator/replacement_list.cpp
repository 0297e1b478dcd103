// The rows of the replacement list, in order.

#include "migrator/replacement_list.h"

#include <array>

#include "common/substitution_automaton.h"
#include "migrator/row_makers.h"

namespace porter::migrator {
namespace {

// Every row replaces every occurrence, ASCII letters of either case, and works
// on what the row before it produced, so the order is part of the data: row 40
// turns "TADOConnection" into "TConnection", which row 66 turns back. A class
// or unit row takes a whole name only: the names of other libraries and of the
// project end with or hold the same letters (TSoftDBGrid, TcxDBEdit,
// rmQuantizeWindows). The label row also takes the names of its family
// (TLabeledEdit); the prefix and property rows take their letters wherever they
// stand. No old or new text may hold a line feed: the list is applied in
// one read of the text, line by line (common/substitution_automaton.h).
constexpr std::array<Substitution, 112> kReplacementList{{
    // Data access, a procedure name, component-name prefixes, buttons, the
    // Windows unit, lookup and edit classes, units, grids.
    wholeName("TADOTable", "TZQuery"),
    every("p_ExecuteFonction", "ffor_ExecuteFonction"),
    wholeName("TADOQuery", "TZQuery"),
    every("adot_", "zq_"),
    every("dxButton", "JvXpButton"),
    wholeName("TJvXpButtons", "TJvXpButton"),
    nameStart("Windows,", "LCLType,"),
    every("adoq_", "zq_"),
    wholeName("TRxDBLookupCombo", "TFWDBLookupCombo"),
    wholeName("TJvDBMaskEdit", "TFWDBEdit"),
    wholeName("ADODB", "ZDataset"),
    wholeName("TJvDBLookupCombo", "TFWDBLookupCombo"),
    every("Parameters", "Params"),
    wholeName("fonctions_Objets_Dynamiques", "fonctions_Objets_Data"),
    nameStart("fonctions_db,", "fonctions_dbcomponents,"),
    wholeName("TDBGrid", "TExtDBGrid"),
    wholeName("TExTExtDBGrid", "TExtDBGrid"),
    wholeName("TFWDBGrid", "TExtDBGrid"),
    wholeName("TExRxDBGrid", "TExtDBGrid"),
    // Data-source properties.
    every("DataSourceKeyUnits", "DataKeyUnit"),
    every("DataSourceDisplay", "DataFieldDisplay"),
    every("DataSourceOwnerKey", "DataKeyOwner"),
    every("DataSourceOwnerTable,", "DataTableOwner"),
    every("DataSourceUnitTable", "DataTableUnit"),
    every("DataSourceGroupTable", "DataTableGroup"),
    every("DatasourceFieldUnit", "DataFieldUnit"),
    every("DatasourceFieldGroup", "DataFieldGroup"),
    // Classes of the older component set, the RX data-control unit, a navigator
    // button class, ADO names, a date edit.
    every("QvFormDico", "FormDico"),
    every("QvFormMainIni", "FormMainIni"),
    wholeName("TQVPageControl", "TExtPageControl"),
    wholeName("TExtPageControl", "TPageControl"),
    every("QVNumEdit", "ExtNumEdit"),
    every("QVColorCombo", "ExtColorCombo"),
    every("QVDBColorCombo", "ExtDBColorCombo"),
    wholeName("TDBColorComboBox", "TExtDBColorCombo"),
    wholeName("RXDBCtrl", "u_framework_dbcomponents"),
    every("QVDBNumEdit", "ExtDBNumEdit"),
    wholeName("TAdvNavigateBtn", ""),
    every("ADOAcces", "Acces"),
    every("ADOConnection", "Connection"),
    wholeName("TQVAdvGroupView", "TDBGroupView"),
    wholeName("TQVAdvListView", "TDBListView"),
    wholeName("TQVDBLookupComboEdit", "TExtDBComboInsert"),
    wholeName("TJvDBDateTimePicker", "TFWDBDateEdit"),
    // Key value, label and edit classes, the navigator and its buttons, the
    // form-state component.
    every("ValeurCleDatasource", "DataKeyValue"),
    nameStart("TLabel", "TFWLabel"),
    every("fb_SetFWLabels", "fb_SetLabels"),
    wholeName("TDBEdit", "TFWDBEdit"),
    wholeName("TDBAdvNavigator", "TExtDBNavigator"),
    every("nbFirst", "nbEFirst"),
    every("nbPost", "nbEPost"),
    every("nbLast", "nbELast"),
    every("nbPrior", "nbEPrior"),
    every("nbNext", "nbENext"),
    every("nbEdit", "nbEEdit"),
    every("nbInsert", "nbEInsert"),
    every("nbDelete", "nbEDelete"),
    every("nbCancel", "nbECancel"),
    every("nbRefresh", "nbERefresh"),
    every("nbSetBookmark", "nbEMovePrior"),
    every("nbGotoBookmark", "nbEMoveNext"),
    every("nbSearch", "nbESearch"),
    wholeName("TSvgFormInfoIni", "TOnFormInfoIni"),
    // List view, splitter and connection classes, a message constant, a colour
    // edit.
    wholeName("TAdvListView", "TJvListView"),
    wholeName("TRbSplitter", "TSplitter"),
    wholeName("TConnection", "TADOConnection"),
    every("CST_ZONE_OBLIGATOIRE", "GS_ZONE_OBLIGATOIRE"),
    every("ColorEdit", "gcol_Edit"),
    // Panel, check box and bar classes, data events.
    wholeName("TRbPanel", "TPanel"),
    wholeName("TdxCheckBox", "TJvXpCheckBox"),
    wholeName("TdxXPBar", "TJvXpBar"),
    every("DataCancel", "DataOnCancel"),
    every("DataSave", "DataOnSave"),
    every("DataLoaded", "DataOnLoaded"),
    every("DBBeforeScroll", "BeforeDataScroll"),
    every("DBOnSearch", "DataOnSearch"),
    every("DBOnUnSearch", "DataUnSearch"),
    every("DBAfterScroll", "AfterDataScroll"),
    every("DBOnCanceled", "OnDataCanceled"),
    every("DBSearching", "DataSearching"),
    every("DBAfterSearch", "OnEraseFilter"),
    every("DBOnRecordError", "OnDataRecordError"),
    every("DBLocate", "DataOnLocate"),
    every("DBOnLocate", "DataOnLocate"),
    every("DBOnUsedKey", "DataOnUsedKey"),
    every("DBOnEmptyEdit", "DataOnEmptyEdit"),
    every("DBOnAllWhereBasket", "OnDataAllWhereBasket"),
    every("Data2Focus", "Data2OnFocus"),
    every("DataFocus", "DataOnFocus"),
    // Group and list views, data-source and data properties.
    wholeName("TQVDBGroupView", "TDBGroupView"),
    wholeName("TQVDBListView", "TDBListView"),
    every("DataSourceOwnerTable", "DataTableOwner"),
    every("DataKeyUnits", "DataFieldUnit"),
    every("DataOtherList", "DataListOpposite"),
    every("DBAllFilter", "DataAllFilter"),
    every("DBRecordValue", "DataRecordValue"),
    every("DBSensitiveBug", "DataSensitiveBug"),
    every("DataBtn", "Button"),
    every("DBListPrimary", "DataListPrimary"),
    every("ColorValue", "Value"),
    // Four names taken out of comma lists (the names ending in 2 first, so that
    // ", gt_gestionEdit" does not leave a stray "2" behind), creation and sort
    // events.
    every(", gt_gestionSouris2", ""),
    every(",gt_gestionSouris2", ""),
    every(", gt_gestionEdit2", ""),
    every(",gt_gestionEdit2", ""),
    every(", gt_gestionEdit", ""),
    every(", gt_gestionSouris", ""),
    every(",gt_gestionSouris", ""),
    every(",gt_gestionEdit", ""),
    every("BeforeDicoCreate", "BeforeCreate"),
    every("DBSortDataset", "DataOnSort"),
    // Accents lost by an earlier re-encoding; the repaired letter is the
    // ISO-8859-1 byte whatever the file's encoding.
    every("Cr?? par", "Cr\xE9\xE9 par"),
    every("Modifi?", "Modifi\xE9"),
}};

}  // namespace

std::span<const Substitution> replacementList() { return kReplacementList; }

void applyReplacementList(std::string& text) {
    static const SubstitutionAutomaton automaton(kReplacementList);
    automaton.apply(text);
}

}  // namespace porter::migrator
