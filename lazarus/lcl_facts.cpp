#include "lazarus/lcl_facts.h"

#include <array>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace porter::lazarus {
namespace {

// The facts as make_lcl_table.sh wrote them, one per line.
constexpr std::string_view kFactsText =
#include "lazarus/lcl_classes.inc"
    ;

// The VCL classes the LCL has no class for, and the LCL class each becomes:
// the one that does the same work and publishes most of the same properties
// (what it does not publish is then left out of the form). Rows are looked
// up in order, before the LCL's own classes.
//
// A dataset or a connection that read a database becomes one that reads
// none: its Active or Connected would then fail as the form loads, so it is
// left out, and the user is told to connect the data again.
struct NearestRow {
    std::string_view delphiClass;
    std::string_view lclClass;
    LclMappingNote note;
};
constexpr LclMappingNote kNone{};
constexpr LclMappingNote kDataSet{"Active", "ses données venaient d'une base : à relier à la main (TSQLQuery, fichier...)"};
constexpr LclMappingNote kConnection{"Connected", "connexion à une base : à configurer à la main"};
constexpr LclMappingNote kTransaction{"Active", {}};
constexpr std::array kNearestLclClasses = {
    // Rich text: the LCL's memo holds the lines, without the formatting.
    NearestRow{"TRichEdit", "TMemo", kNone},
    NearestRow{"TDBRichEdit", "TDBMemo", kNone},
    // Datasets of the BDE, ADO, InterBase, dbExpress and FireDAC, and client
    // datasets: a dataset held in memory.
    NearestRow{"TTable", "TBufDataset", kDataSet},
    NearestRow{"TQuery", "TBufDataset", kDataSet},
    NearestRow{"TStoredProc", "TBufDataset", kDataSet},
    NearestRow{"TADOTable", "TBufDataset", kDataSet},
    NearestRow{"TADOQuery", "TBufDataset", kDataSet},
    NearestRow{"TADODataSet", "TBufDataset", kDataSet},
    NearestRow{"TADOStoredProc", "TBufDataset", kDataSet},
    NearestRow{"TIBTable", "TBufDataset", kDataSet},
    NearestRow{"TIBQuery", "TBufDataset", kDataSet},
    NearestRow{"TIBDataSet", "TBufDataset", kDataSet},
    NearestRow{"TSQLTable", "TBufDataset", kDataSet},
    NearestRow{"TSQLDataSet", "TBufDataset", kDataSet},
    NearestRow{"TFDQuery", "TBufDataset", kDataSet},
    NearestRow{"TFDTable", "TBufDataset", kDataSet},
    NearestRow{"TClientDataSet", "TBufDataset", kDataSet},
    NearestRow{"TSimpleDataSet", "TBufDataset", kDataSet},
    NearestRow{"TFDMemTable", "TBufDataset", kDataSet},
    // Connections: one that names its database engine by a property.
    NearestRow{"TDatabase", "TSQLConnector", kConnection},
    NearestRow{"TADOConnection", "TSQLConnector", kConnection},
    NearestRow{"TIBDatabase", "TSQLConnector", kConnection},
    NearestRow{"TSQLConnection", "TSQLConnector", kConnection},
    NearestRow{"TFDConnection", "TSQLConnector", kConnection},
    NearestRow{"TIBTransaction", "TSQLTransaction", kTransaction},
    NearestRow{"TFDTransaction", "TSQLTransaction", kTransaction},
    // Field types Free Pascal has under another size or name.
    NearestRow{"TShortintField", "TSmallintField", kNone},
    NearestRow{"TByteField", "TSmallintField", kNone},
    NearestRow{"TLongWordField", "TLargeintField", kNone},
    NearestRow{"TSingleField", "TFloatField", kNone},
    NearestRow{"TExtendedField", "TFloatField", kNone},
    NearestRow{"TSQLTimeStampField", "TDateTimeField", kNone},
    NearestRow{"TFixedCharField", "TStringField", kNone},
    // Controls of the Samples and Win 3.1 pages.
    NearestRow{"TMonthCalendar", "TCalendar", kNone},
    NearestRow{"TGauge", "TProgressBar", kNone},
    NearestRow{"TSpinButton", "TUpDown", kNone},
    NearestRow{"TTabSet", "TTabControl", kNone},
    NearestRow{"TDockTabSet", "TTabControl", kNone},
    NearestRow{"TDirectoryListBox", "TShellTreeView", kNone},
    NearestRow{"TDriveComboBox", "TComboBox", kNone},
    NearestRow{"TPageScroller", "TScrollBox", kNone},
    // Application-wide events.
    NearestRow{"TApplicationEvents", "TApplicationProperties", kNone},
    // Dialogs and actions of later Windows versions.
    NearestRow{"TFileOpenDialog", "TOpenDialog", kNone},
    NearestRow{"TFileSaveDialog", "TSaveDialog", kNone},
    NearestRow{"TOpenTextFileDialog", "TOpenDialog", kNone},
    NearestRow{"TSaveTextFileDialog", "TSaveDialog", kNone},
    NearestRow{"TOpenPicture", "TFileOpen", kNone},
    NearestRow{"TSavePicture", "TFileSaveAs", kNone},
    // Actions held by a manager rather than a list, and the bars that show them.
    NearestRow{"TActionManager", "TActionList", kNone},
    NearestRow{"TActionToolBar", "TToolBar", kNone},
    NearestRow{"TActionMainMenuBar", "TToolBar", kNone},
    NearestRow{"TPopupActionBar", "TPopupMenu", kNone},
    // The lookup controls of the first Delphi versions.
    NearestRow{"TDBLookupCombo", "TDBLookupComboBox", kNone},
    NearestRow{"TDBLookupList", "TDBLookupListBox", kNone},
    // A shortcut editor: an edit box.
    NearestRow{"THotKey", "TEdit", kNone},
    // The themes manifest of Windows XP publishes nothing and does nothing
    // elsewhere: a bare component keeps the form and the unit as they are.
    NearestRow{"TXPManifest", "TComponent", kNone},
    // Newer VCL controls.
    NearestRow{"TLinkLabel", "TLabel", kNone},
    NearestRow{"TSearchBox", "TEditButton", kNone},
    NearestRow{"TButtonedEdit", "TEditButton", kNone},
    NearestRow{"TToggleSwitch", "TToggleBox", kNone},
    NearestRow{"TDatePicker", "TDateTimePicker", kNone},
    NearestRow{"TTimePicker", "TDateTimePicker", kNone},
    NearestRow{"TActivityIndicator", "TProgressBar", kNone},
    NearestRow{"TVirtualImage", "TImage", kNone},
    NearestRow{"TVirtualImageList", "TImageList", kNone},
    NearestRow{"TImageCollection", "TImageList", kNone},
    NearestRow{"TGridPanel", "TPanel", kNone},
    NearestRow{"TRelativePanel", "TPanel", kNone},
    NearestRow{"TStackPanel", "TPanel", kNone},
    NearestRow{"TCardPanel", "TPanel", kNone},
    NearestRow{"TCard", "TPanel", kNone},
    NearestRow{"TSplitView", "TPanel", kNone},
    NearestRow{"TTitleBarPanel", "TPanel", kNone},
    NearestRow{"TCategoryPanelGroup", "TScrollBox", kNone},
    NearestRow{"TCategoryPanel", "TPanel", kNone},
};

// Names a class reads through its own streaming (DefineProperties), which
// RTTI does not show: the class itself and every class derived from it.
struct StreamedRow {
    std::string_view lclClass;
    std::string_view name;
};
constexpr std::array kStreamedProperties = {
    StreamedRow{"TComponent", "Left"},  // the place of a non-visual component
    StreamedRow{"TComponent", "Top"},
    StreamedRow{"TStrings", "Strings"},
    StreamedRow{"TGraphic", "Data"},
    StreamedRow{"TPicture", "Data"},
    StreamedRow{"TDataModule", "Height"},
    StreamedRow{"TDataModule", "Width"},
    StreamedRow{"TDataModule", "HorizontalOffset"},
    StreamedRow{"TDataModule", "VerticalOffset"},
    StreamedRow{"TDataModule", "PPI"},
    StreamedRow{"TCustomImageList", "Bitmap"},
    StreamedRow{"TTreeNodes", "Data"},
};

struct PropertyFacts {
    std::string_view name;
    std::string_view typeClass;  // empty when the property is not of class type
    LclValueKind valueKind = LclValueKind::Other;
    std::string_view valueType;  // the type whose value names the property takes
    bool readOnly = false;       // no setter
};

struct ItemFacts {
    std::string_view property;
    std::string_view itemClass;
};

struct ClassFacts {
    LclClassInfo info;
    std::string_view parent;  // empty for TPersistent
    std::vector<PropertyFacts> properties;
    std::vector<ItemFacts> items;
};

std::string lowered(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

bool sameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i];
        char y = b[i];
        if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}

// The blank-separated words of a line.
std::vector<std::string_view> words(std::string_view line) {
    std::vector<std::string_view> out;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && line[i] == ' ') ++i;
        const std::size_t start = i;
        while (i < line.size() && line[i] != ' ') ++i;
        if (i > start) out.push_back(line.substr(start, i - start));
    }
    return out;
}

using FactsMap = std::unordered_map<std::string, ClassFacts>;
using ValuesMap = std::unordered_map<std::string_view, std::vector<std::string_view>>;

struct Facts {
    FactsMap classes;
    ValuesMap values;
};

// "enum:TAlign" and the like; a class name otherwise.
PropertyFacts propertyFacts(std::string_view name, std::string_view type) {
    constexpr std::pair<std::string_view, LclValueKind> kKinds[] = {
        {"enum:", LclValueKind::Enumeration}, {"set:", LclValueKind::Set}, {"ident:", LclValueKind::Ident}};
    for (const auto& [prefix, kind] : kKinds)
        if (type.starts_with(prefix)) return {name, {}, kind, type.substr(prefix.size())};
    return {name, type, LclValueKind::Other, {}};
}

Facts readFacts() {
    Facts all;
    FactsMap& facts = all.classes;
    std::size_t start = 0;
    while (start < kFactsText.size()) {
        std::size_t end = kFactsText.find('\n', start);
        if (end == std::string_view::npos) end = kFactsText.size();
        const std::vector<std::string_view> w = words(kFactsText.substr(start, end - start));
        start = end + 1;
        if (w.size() < 3) continue;
        if (w[0] == "class" && w.size() == 5) {
            ClassFacts& c = facts[lowered(w[1])];
            c.info = {w[1], w[3], w[4] == "-" ? std::string_view() : w[4]};
            c.parent = w[2] == "-" ? std::string_view() : w[2];
        } else if (w[0] == "prop") {
            const bool readOnly = w.back() == "readonly";
            const std::size_t typed = w.size() - (readOnly ? 1 : 0);
            PropertyFacts p = propertyFacts(w[2], typed > 3 ? w[3] : std::string_view());
            p.readOnly = readOnly;
            facts[lowered(w[1])].properties.push_back(p);
        } else if (w[0] == "item" && w.size() == 4) {
            facts[lowered(w[1])].items.push_back({w[2], w[3]});
        } else if (w[0] == "values") {
            all.values[w[1]].assign(w.begin() + 2, w.end());
        }
    }
    return all;
}

const Facts& allFacts() {
    static const Facts facts = readFacts();
    return facts;
}

const ClassFacts* findClass(std::string_view name) {
    const FactsMap& facts = allFacts().classes;
    const auto found = facts.find(lowered(name));
    return found == facts.end() ? nullptr : &found->second;
}

bool inheritsFrom(const ClassFacts* c, std::string_view ancestor) {
    for (; c != nullptr; c = c->parent.empty() ? nullptr : findClass(c->parent))
        if (sameName(c->info.name, ancestor)) return true;
    return false;
}

const PropertyFacts* findProperty(const ClassFacts* c, std::string_view name) {
    for (; c != nullptr; c = c->parent.empty() ? nullptr : findClass(c->parent))
        for (const PropertyFacts& p : c->properties)
            if (sameName(p.name, name)) return &p;
    return nullptr;
}

bool streamedBy(const ClassFacts* c, std::string_view name) {
    for (const StreamedRow& row : kStreamedProperties)
        if (sameName(row.name, name) && inheritsFrom(c, row.lclClass)) return true;
    return false;
}

}  // namespace

namespace {

const NearestRow* nearestRow(std::string_view delphiClass) {
    for (const NearestRow& row : kNearestLclClasses)
        if (sameName(row.delphiClass, delphiClass)) return &row;
    return nullptr;
}

}  // namespace

// The rows come first: Free Pascal has a TDataBase and a TSQLConnection of
// its own, the abstract ancestors of its connections, which a form cannot
// use in place of the BDE's and dbExpress's.
const LclClassInfo* lclClassFor(std::string_view delphiClass) {
    if (const NearestRow* row = nearestRow(delphiClass)) {
        const ClassFacts* nearest = findClass(row->lclClass);
        return nearest == nullptr ? nullptr : &nearest->info;
    }
    const ClassFacts* own = findClass(delphiClass);
    if (own != nullptr && inheritsFrom(own, "TComponent")) return &own->info;
    return nullptr;
}

LclMappingNote lclMappingNote(std::string_view delphiClass) {
    const NearestRow* row = nearestRow(delphiClass);
    return row == nullptr ? LclMappingNote{} : row->note;
}

std::span<const std::pair<std::string_view, std::string_view>> lclNearestClasses() {
    static const std::vector<std::pair<std::string_view, std::string_view>> rows = [] {
        std::vector<std::pair<std::string_view, std::string_view>> out;
        for (const NearestRow& row : kNearestLclClasses) out.emplace_back(row.delphiClass, row.lclClass);
        return out;
    }();
    return rows;
}

namespace {

enum class PathFact { Published, NotPublished, Unknown };

// What the facts say of a dotted path: the property it ends on when known.
PathFact resolvePath(std::string_view lclClass, std::string_view propertyPath, const PropertyFacts** found) {
    *found = nullptr;
    const ClassFacts* c = findClass(lclClass);
    std::size_t start = 0;
    while (c != nullptr) {
        const std::size_t dot = propertyPath.find('.', start);
        const bool last = dot == std::string_view::npos;
        const std::string_view name = propertyPath.substr(start, last ? std::string_view::npos : dot - start);
        const PropertyFacts* p = findProperty(c, name);
        if (p == nullptr) return last && streamedBy(c, name) ? PathFact::Published : PathFact::NotPublished;
        // With no setter, a form can fill an object the property holds (a
        // font, a labelled edit's label) but neither set a value nor read a
        // collection into it (TBufDataset's IndexDefs).
        if (last && p->readOnly &&
            (p->typeClass.empty() || inheritsFrom(findClass(p->typeClass), "TCollection")))
            return PathFact::NotPublished;
        if (last) {
            *found = p;
            return PathFact::Published;
        }
        // A path cannot go on through a property that holds no object.
        if (p->typeClass.empty()) return PathFact::NotPublished;
        c = findClass(p->typeClass);
        start = dot + 1;
    }
    return PathFact::Unknown;
}

}  // namespace

bool lclPublishes(std::string_view lclClass, std::string_view propertyPath) {
    const PropertyFacts* p = nullptr;
    return resolvePath(lclClass, propertyPath, &p) != PathFact::NotPublished;
}

LclValues lclPropertyValues(std::string_view lclClass, std::string_view propertyPath) {
    const PropertyFacts* p = nullptr;
    if (resolvePath(lclClass, propertyPath, &p) != PathFact::Published || p == nullptr ||
        p->valueKind == LclValueKind::Other)
        return {};
    const ValuesMap& values = allFacts().values;
    const auto found = values.find(p->valueType);
    if (found == values.end()) return {};
    return {p->valueKind, found->second};
}

std::string_view lclCollectionItemClass(std::string_view lclClass, std::string_view property) {
    for (const ClassFacts* c = findClass(lclClass); c != nullptr;
         c = c->parent.empty() ? nullptr : findClass(c->parent))
        for (const ItemFacts& item : c->items)
            if (sameName(item.property, property)) return item.itemClass;
    return {};
}

}  // namespace porter::lazarus
