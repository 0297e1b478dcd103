#pragma once
// The whole-text replacement list every migrated file goes through first, form
// file or Pascal source alike: ADO to Zeos, the older component set and several
// other libraries to the newer classes, renamed properties and events.
//
// Every row replaces every occurrence, ASCII letters of either case, and works
// on what the row before it produced, so the order is part of the data: row 16
// turns the "tDBGrid" inside "TExtDBGrid" into "TExTExtDBGrid", which row 17
// turns back; row 40 turns "TADOConnection" into "TConnection", which row 66
// turns back.

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "common/substitution.h"

namespace porter::migrator {

namespace detail {
constexpr Substitution every(std::string_view oldText, std::string_view newText) {
    return {oldText, newText, ReplaceMode::EveryIgnoreCase};
}
}  // namespace detail

inline constexpr std::array<Substitution, 112> kReplacementList{{
    // Data access, a procedure name, component-name prefixes, buttons, the
    // Windows unit, lookup and edit classes, units, grids.
    detail::every("TADOTable", "TZQuery"),
    detail::every("p_ExecuteFonction", "ffor_ExecuteFonction"),
    detail::every("TADOQuery", "TZQuery"),
    detail::every("adot_", "zq_"),
    detail::every("dxButton", "JvXpButton"),
    detail::every("TJvXpButtons", "TJvXpButton"),
    detail::every("Windows,", "LCLType,"),
    detail::every("adoq_", "zq_"),
    detail::every("TRxDBLookupCombo", "TFWDBLookupCombo"),
    detail::every("TJvDBMaskEdit", "TFWDBEdit"),
    detail::every("ADODB", "ZDataset"),
    detail::every("TJvDBLookupCombo", "TFWDBLookupCombo"),
    detail::every("Parameters", "Params"),
    detail::every("fonctions_Objets_Dynamiques", "fonctions_Objets_Data"),
    detail::every("fonctions_db,", "fonctions_dbcomponents,"),
    detail::every("TDBGrid", "TExtDBGrid"),
    detail::every("TExTExtDBGrid", "TExtDBGrid"),
    detail::every("TFWDBGrid", "TExtDBGrid"),
    detail::every("TExRxDBGrid", "TExtDBGrid"),
    // Data-source properties.
    detail::every("DataSourceKeyUnits", "DataKeyUnit"),
    detail::every("DataSourceDisplay", "DataFieldDisplay"),
    detail::every("DataSourceOwnerKey", "DataKeyOwner"),
    detail::every("DataSourceOwnerTable,", "DataTableOwner"),
    detail::every("DataSourceUnitTable", "DataTableUnit"),
    detail::every("DataSourceGroupTable", "DataTableGroup"),
    detail::every("DatasourceFieldUnit", "DataFieldUnit"),
    detail::every("DatasourceFieldGroup", "DataFieldGroup"),
    // Classes of the older component set, the RX data-control unit, a navigator
    // button class, ADO names, a date edit.
    detail::every("QvFormDico", "FormDico"),
    detail::every("QvFormMainIni", "FormMainIni"),
    detail::every("TQVPageControl", "TExtPageControl"),
    detail::every("TExtPageControl", "TPageControl"),
    detail::every("QVNumEdit", "ExtNumEdit"),
    detail::every("QVColorCombo", "ExtColorCombo"),
    detail::every("QVDBColorCombo", "ExtDBColorCombo"),
    detail::every("TDBColorComboBox", "TExtDBColorCombo"),
    detail::every("RXDBCtrl", "u_framework_dbcomponents"),
    detail::every("QVDBNumEdit", "ExtDBNumEdit"),
    detail::every("TAdvNavigateBtn", ""),
    detail::every("ADOAcces", "Acces"),
    detail::every("ADOConnection", "Connection"),
    detail::every("TQVAdvGroupView", "TDBGroupView"),
    detail::every("TQVAdvListView", "TDBListView"),
    detail::every("TQVDBLookupComboEdit", "TExtDBComboInsert"),
    detail::every("TJvDBDateTimePicker", "TFWDBDateEdit"),
    // Key value, label and edit classes, the navigator and its buttons, the
    // form-state component.
    detail::every("ValeurCleDatasource", "DataKeyValue"),
    detail::every("TLabel", "TFWLabel"),
    detail::every("fb_SetFWLabels", "fb_SetLabels"),
    detail::every("TDBEdit", "TFWDBEdit"),
    detail::every("TDBAdvNavigator", "TExtDBNavigator"),
    detail::every("nbFirst", "nbEFirst"),
    detail::every("nbPost", "nbEPost"),
    detail::every("nbLast", "nbELast"),
    detail::every("nbPrior", "nbEPrior"),
    detail::every("nbNext", "nbENext"),
    detail::every("nbEdit", "nbEEdit"),
    detail::every("nbInsert", "nbEInsert"),
    detail::every("nbDelete", "nbEDelete"),
    detail::every("nbCancel", "nbECancel"),
    detail::every("nbRefresh", "nbERefresh"),
    detail::every("nbSetBookmark", "nbEMovePrior"),
    detail::every("nbGotoBookmark", "nbEMoveNext"),
    detail::every("nbSearch", "nbESearch"),
    detail::every("TSvgFormInfoIni", "TOnFormInfoIni"),
    // List view, splitter and connection classes, a message constant, a colour
    // edit.
    detail::every("TAdvListView", "TJvListView"),
    detail::every("TRbSplitter", "TSplitter"),
    detail::every("TConnection", "TADOConnection"),
    detail::every("CST_ZONE_OBLIGATOIRE", "GS_ZONE_OBLIGATOIRE"),
    detail::every("ColorEdit", "gcol_Edit"),
    // Panel, check box and bar classes, data events.
    detail::every("TRbPanel", "TPanel"),
    detail::every("TdxCheckBox", "TJvXpCheckBox"),
    detail::every("TdxXPBar", "TJvXpBar"),
    detail::every("DataCancel", "DataOnCancel"),
    detail::every("DataSave", "DataOnSave"),
    detail::every("DataLoaded", "DataOnLoaded"),
    detail::every("DBBeforeScroll", "BeforeDataScroll"),
    detail::every("DBOnSearch", "DataOnSearch"),
    detail::every("DBOnUnSearch", "DataUnSearch"),
    detail::every("DBAfterScroll", "AfterDataScroll"),
    detail::every("DBOnCanceled", "OnDataCanceled"),
    detail::every("DBSearching", "DataSearching"),
    detail::every("DBAfterSearch", "OnEraseFilter"),
    detail::every("DBOnRecordError", "OnDataRecordError"),
    detail::every("DBLocate", "DataOnLocate"),
    detail::every("DBOnLocate", "DataOnLocate"),
    detail::every("DBOnUsedKey", "DataOnUsedKey"),
    detail::every("DBOnEmptyEdit", "DataOnEmptyEdit"),
    detail::every("DBOnAllWhereBasket", "OnDataAllWhereBasket"),
    detail::every("Data2Focus", "Data2OnFocus"),
    detail::every("DataFocus", "DataOnFocus"),
    // Group and list views, data-source and data properties.
    detail::every("TQVDBGroupView", "TDBGroupView"),
    detail::every("TQVDBListView", "TDBListView"),
    detail::every("DataSourceOwnerTable", "DataTableOwner"),
    detail::every("DataKeyUnits", "DataFieldUnit"),
    detail::every("DataOtherList", "DataListOpposite"),
    detail::every("DBAllFilter", "DataAllFilter"),
    detail::every("DBRecordValue", "DataRecordValue"),
    detail::every("DBSensitiveBug", "DataSensitiveBug"),
    detail::every("DataBtn", "Button"),
    detail::every("DBListPrimary", "DataListPrimary"),
    detail::every("ColorValue", "Value"),
    // Four names taken out of comma lists (the names ending in 2 first, so that
    // ", gt_gestionEdit" does not leave a stray "2" behind), creation and sort
    // events.
    detail::every(", gt_gestionSouris2", ""),
    detail::every(",gt_gestionSouris2", ""),
    detail::every(", gt_gestionEdit2", ""),
    detail::every(",gt_gestionEdit2", ""),
    detail::every(", gt_gestionEdit", ""),
    detail::every(", gt_gestionSouris", ""),
    detail::every(",gt_gestionSouris", ""),
    detail::every(",gt_gestionEdit", ""),
    detail::every("BeforeDicoCreate", "BeforeCreate"),
    detail::every("DBSortDataset", "DataOnSort"),
    // Accents lost by an earlier re-encoding; the repaired letter is the
    // ISO-8859-1 byte whatever the file's encoding.
    detail::every("Cr?? par", "Cr\xE9\xE9 par"),
    detail::every("Modifi?", "Modifi\xE9"),
}};

// An ordered list of rows, each replacing every occurrence of its old text, applied
// to a text with exactly the result of applySubstitutions: each row works on what
// the row before it produced and never rescans what it wrote itself.
//
// Instead of one pass over the whole text per row, the text is read once by an
// automaton that recognises every row's old text (ASCII letters of either case)
// at the same time; a row is applied only to the lines of the text where it can
// occur. After a row writes, only the neighbourhood of what it wrote is read
// again, since a later row's old text lying wholly in untouched text was there
// before and is already known.
//
// Every row must replace every occurrence, and a row matched with case must have
// no ASCII letter in its old text (so that the case-folding automaton finds
// exactly its occurrences). No old or new text may hold a line feed: no row can
// then match across a line end nor move one, so the rows give the same result
// on each line alone as on the whole text. At most 128 rows; they are not
// copied and must outlive the list (they are constexpr tables).
class OrderedRows {
public:
    // A row whose occurrences are not all replaced the plain way: rewrite
    // replaces them itself in text and tells where each text it wrote starts
    // (each at most the row's new text long). Its old text still says where it
    // may apply.
    struct OwnRule {
        std::size_t row;
        void (*rewrite)(std::string& text, std::vector<std::size_t>& placedAt);
    };

    explicit OrderedRows(std::span<const Substitution> rows, std::span<const OwnRule> ownRules = {});

    void apply(std::string& text) const;

private:
    class Candidates;
    struct Scratch;
    // Marks, for rows after `after` (every row when after is kEveryRow), those
    // whose old text starts in [from, to) of text; may mark a few more.
    void mark(std::string_view text, std::size_t from, std::size_t to, std::size_t after,
              Candidates& candidates) const;
    void applyToLine(std::string& line, Candidates& candidates, Scratch& scratch) const;

    std::span<const Substitution> rows_;
    std::vector<decltype(OwnRule::rewrite)> ownRule_;  // per row, null for the plain ones
    std::array<std::uint8_t, 256> classOf_{};  // byte -> byte class, letters case folded
    std::uint32_t classes_ = 0;
    // next_[state + class]: the state after reading a byte of that class. A
    // state is numbered by the offset of its first entry.
    std::vector<std::uint32_t> next_;
    // States from firstEvent_ on end some old text; the last one, lineEnd_, ends
    // a line.
    std::uint32_t firstEvent_ = 0;
    std::uint32_t lineEnd_ = 0;
    std::vector<std::array<std::uint64_t, 2>> ends_;  // per such state: rows whose old text ends there
    std::size_t longest_ = 0;
};

// Applies every row of the list, in order, to text. Gives exactly what applying
// the rows one after the other with replaceAll gives (see OrderedRows).
void applyReplacementList(std::string& text);

// The plain form: one full pass per row. The reference the fast form is checked
// and measured against.
void applyReplacementListRowByRow(std::string& text);

}  // namespace porter::migrator
