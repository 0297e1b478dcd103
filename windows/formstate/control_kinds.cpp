#include "windows/formstate/control_kinds.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QDateEdit>
#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMetaProperty>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QSplitter>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTextEdit>
#include <QToolBox>
#include <QToolButton>
#include <QTreeView>
#include <QTreeWidget>
#include <array>
#include <bit>
#include <initializer_list>
#include <span>
#include <string_view>
#include <vector>

namespace porter::formstate {
namespace {

using enum TOnFormInfoIni::TSaveEdit;

std::string s(const QString& q) { return q.toStdString(); }
QString q(const std::string& t) { return QString::fromStdString(t); }

// ---- recognising a control ----

template <class T>
bool is(const QObject* o) {
    return qobject_cast<const T*>(o) != nullptr;
}

// The class name without namespace: "test::TDirectoryEdit" is a TDirectoryEdit.
QString className(const QObject* o) {
    const QString n = QString::fromLatin1(o->metaObject()->className());
    const qsizetype at = n.lastIndexOf(QLatin1String("::"));
    return at < 0 ? n : n.mid(at + 2);
}

bool classNamed(const QObject* o, std::initializer_list<const char*> names) {
    const QString n = className(o);
    for (const char* name : names)
        if (n == QLatin1String(name)) return true;
    return false;
}

// The first of the names that the control has as a property, or null.
template <class Names>
const char* propertyOf(const QObject* o, const Names& names) {
    for (const char* name : names)
        if (name && o->metaObject()->indexOfProperty(name) >= 0) return name;
    return nullptr;
}
const char* propertyOf(const QObject* o, std::initializer_list<const char*> names) {
    return propertyOf<std::initializer_list<const char*>>(o, names);
}

bool isCheckBox(const QObject* o) {
    return is<QCheckBox>(o) || classNamed(o, {"TJvXPCheckbox", "TFlatCheckBox", "TPCheck"});
}
bool isSpeedButton(const QObject* o) {
    auto* b = qobject_cast<const QToolButton*>(o);
    return b && b->isCheckable();
}
bool isSpinEdit(const QObject* o) {
    return is<QSpinBox>(o) || classNamed(o, {"TSpinEdit", "TFWSpinEdit", "TJvSpinEdit", "TRxSpinEdit"});
}
bool isDirectoryEdit(const QObject* o) { return classNamed(o, {"TDirectoryEdit", "TJvDirectoryEdit"}); }
bool isFileNameEdit(const QObject* o) { return classNamed(o, {"TFileNameEdit", "TJvFileNameEdit"}); }
bool isCurrencyEdit(const QObject* o) { return classNamed(o, {"TExtNumEdit"}); }
bool isColorCombo(const QObject* o) { return classNamed(o, {"TColorBox", "TColorComboBox"}); }
bool isPageControl(const QObject* o) {
    return is<QTabWidget>(o) || is<QStackedWidget>(o) || is<QToolBox>(o) || is<QTabBar>(o);
}
bool isMemo(const QObject* o) { return is<QPlainTextEdit>(o) || is<QTextEdit>(o); }
bool isRichEdit(const QObject* o) {
    return classNamed(o, {"TRichMemo", "TRichView"}) && propertyOf(o, {"Lines", "plainText"});
}
// Grids are table views, list views the item-based trees, virtual trees the
// other trees (the column layouts are looked up in this order).
bool isGrid(const QObject* o) { return is<QTableView>(o); }
bool isListView(const QObject* o) { return is<QTreeWidget>(o); }
bool isVirtualTree(const QObject* o) { return is<QTreeView>(o); }

// ---- the kinds ----

struct ControlKind;
using Access = void (*)(QObject* control, const ControlKind& kind, const StoredControl& at);

struct ControlKind {
    TSaveEdit kind;
    bool (*recognises)(const QObject* control);
    // The properties that may hold the state; the first one the control has does.
    std::array<const char*, 3> properties;
    // Appended to the control's name, the key in the window's section; null
    // where the state goes elsewhere (its reader and writer tell where).
    const char* key;
    Access read;
    Access write;
};

std::string keyOf(const ControlKind& k, const StoredControl& at) { return at.name + (k.key ? k.key : ""); }

// A value read applies through the control's property, so its change signals
// fire as for any assignment. Unless said otherwise, a missing key leaves the
// current value.
void readText(QObject* c, const ControlKind& k, const StoredControl& at) {
    if (const char* p = propertyOf(c, k.properties))
        c->setProperty(p, q(at.ini.ReadString(at.section, keyOf(k, at), s(c->property(p).toString()))));
}
void writeText(QObject* c, const ControlKind& k, const StoredControl& at) {
    if (const char* p = propertyOf(c, k.properties))
        at.ini.WriteString(at.section, keyOf(k, at), s(c->property(p).toString()));
}

void readBool(QObject* c, const ControlKind& k, const StoredControl& at) {
    if (const char* p = propertyOf(c, k.properties))
        c->setProperty(p, at.ini.ReadBool(at.section, keyOf(k, at), c->property(p).toBool()));
}
// A radio button without a stored value is checked.
void readBoolOrTrue(QObject* c, const ControlKind& k, const StoredControl& at) {
    if (const char* p = propertyOf(c, k.properties)) c->setProperty(p, at.ini.ReadBool(at.section, keyOf(k, at), true));
}
void writeBool(QObject* c, const ControlKind& k, const StoredControl& at) {
    if (const char* p = propertyOf(c, k.properties))
        at.ini.WriteBool(at.section, keyOf(k, at), c->property(p).toBool());
}

void readInt(QObject* c, const ControlKind& k, const StoredControl& at) {
    if (const char* p = propertyOf(c, k.properties))
        c->setProperty(p, static_cast<int>(at.ini.ReadInteger(at.section, keyOf(k, at), c->property(p).toInt())));
}
// A page control without a stored value shows its first page.
void readIntOrZero(QObject* c, const ControlKind& k, const StoredControl& at) {
    if (const char* p = propertyOf(c, k.properties))
        c->setProperty(p, static_cast<int>(at.ini.ReadInteger(at.section, keyOf(k, at), 0)));
}
// A colour box keeps its colour unless a value is stored.
void readIntIfStored(QObject* c, const ControlKind& k, const StoredControl& at) {
    const char* p = propertyOf(c, k.properties);
    if (p && !at.ini.ReadString(at.section, keyOf(k, at), "").empty())
        c->setProperty(p, static_cast<int>(at.ini.ReadInteger(at.section, keyOf(k, at), 0)));
}
void writeInt(QObject* c, const ControlKind& k, const StoredControl& at) {
    if (const char* p = propertyOf(c, k.properties))
        at.ini.WriteInteger(at.section, keyOf(k, at), c->property(p).toInt());
}

// A speed button restored as down acts as if clicked, without toggling it back up.
void readSpeedButton(QObject* c, const ControlKind& k, const StoredControl& at) {
    auto* b = qobject_cast<QToolButton*>(c);
    const bool down = at.ini.ReadBool(at.section, keyOf(k, at), true);
    b->setChecked(down);
    if (down) emit b->clicked(true);
}

// A radio group is its buttons: the index of the checked one.
void readRadioGroup(QObject* c, const ControlKind& k, const StoredControl& at) {
    const long i = at.ini.ReadInteger(at.section, keyOf(k, at), 0);
    const QList<QAbstractButton*> buttons = qobject_cast<QButtonGroup*>(c)->buttons();
    if (i >= 0 && i < buttons.size()) buttons.at(static_cast<int>(i))->setChecked(true);
}
void writeRadioGroup(QObject* c, const ControlKind& k, const StoredControl& at) {
    auto* g = qobject_cast<QButtonGroup*>(c);
    at.ini.WriteInteger(at.section, keyOf(k, at), g->buttons().indexOf(g->checkedButton()));
}

// Dates as ISO text; a missing or unreadable date leaves the control's.
void readDate(QObject* c, const ControlKind& k, const StoredControl& at) {
    const QDate date = QDate::fromString(q(at.ini.ReadString(at.section, keyOf(k, at), "")), Qt::ISODate);
    if (const char* p = propertyOf(c, k.properties); p && date.isValid()) c->setProperty(p, date);
}
void writeDate(QObject* c, const ControlKind& k, const StoredControl& at) {
    if (const char* p = propertyOf(c, k.properties))
        at.ini.WriteString(at.section, keyOf(k, at), s(c->property(p).toDate().toString(Qt::ISODate)));
}

// One assignment of the final directory, so the edit's change event fires once.
void readDirectory(QObject* c, const ControlKind& k, const StoredControl& at) {
    if (const char* p = propertyOf(c, k.properties)) {
        const QString value = q(at.ini.ReadString(at.section, keyOf(k, at), s(c->property(p).toString())));
        c->setProperty(p, at.directoryFallback(value));
    }
}

// The file name, and the dialog's initial directory from the same key.
void readFileName(QObject* c, const ControlKind& k, const StoredControl& at) {
    if (const char* p = propertyOf(c, k.properties)) {
        const QString value = q(at.ini.ReadString(at.section, keyOf(k, at), s(c->property(p).toString())));
        c->setProperty(p, value);
        if (const char* dir = propertyOf(c, {"InitialDir"})) c->setProperty(dir, at.directoryFallback(value));
    }
}

// Combo boxes and list boxes keep two values: the edit text where the control
// has one, under N.Text, and the selected index (the kind's property) under
// N.ItemIndex. The index goes first on reading, so that an edit text that is
// not an item stands.
const char* valueTextProperty(const QObject* o) {
    if (auto* c = qobject_cast<const QComboBox*>(o)) return c->isEditable() ? "currentText" : nullptr;
    return propertyOf(o, {"Text"});
}
void readValues(QObject* c, const ControlKind& k, const StoredControl& at) {
    if (const char* p = propertyOf(c, k.properties)) {
        const long index = at.ini.ReadInteger(at.section, at.name + ".ItemIndex", c->property(p).toInt());
        c->setProperty(p, static_cast<int>(index));
    }
    if (const char* p = valueTextProperty(c))
        c->setProperty(p, q(at.ini.ReadString(at.section, at.name + ".Text", s(c->property(p).toString()))));
}
void writeValues(QObject* c, const ControlKind& k, const StoredControl& at) {
    if (const char* p = valueTextProperty(c))
        at.ini.WriteString(at.section, at.name + ".Text", s(c->property(p).toString()));
    if (const char* p = propertyOf(c, k.properties))
        at.ini.WriteInteger(at.section, at.name + ".ItemIndex", c->property(p).toInt());
}

std::vector<std::string> toStd(const QStringList& l) {
    std::vector<std::string> out;
    out.reserve(static_cast<std::size_t>(l.size()));
    for (const QString& x : l) out.push_back(s(x));
    return out;
}
QStringList fromStd(const std::vector<std::string>& l) {
    QStringList out;
    for (const auto& x : l) out << q(x);
    return out;
}

// The items of combo boxes and list boxes, as a string list in a section named
// after the control.
void readItems(QObject* c, const ControlKind&, const StoredControl& at) {
    std::vector<std::string> lines;
    if (!ReadStringList(at.ini, at.name, lines)) return;
    const QStringList items = fromStd(lines);
    if (auto* combo = qobject_cast<QComboBox*>(c)) {
        combo->clear();
        combo->addItems(items);
    }
    if (auto* list = qobject_cast<QListWidget*>(c)) {
        list->clear();
        list->addItems(items);
    }
}
void writeItems(QObject* c, const ControlKind&, const StoredControl& at) {
    QStringList items;
    if (auto* combo = qobject_cast<QComboBox*>(c))
        for (int i = 0; i < combo->count(); ++i) items << combo->itemText(i);
    if (auto* list = qobject_cast<QListWidget*>(c))
        for (int i = 0; i < list->count(); ++i) items << list->item(i)->text();
    WriteStringList(at.ini, at.name, toStd(items));
}

// The lines of memos and rich text controls, as a string list in the section
// "window-control": from a "Lines" list property, else from the plain text.
void readLines(QObject* c, const ControlKind& k, const StoredControl& at) {
    std::vector<std::string> lines;
    if (!ReadStringList(at.ini, at.section + "-" + at.name, lines)) return;
    const char* p = propertyOf(c, k.properties);
    if (!p) return;
    if (std::string_view(p) == "Lines") c->setProperty(p, fromStd(lines));
    else c->setProperty(p, fromStd(lines).join(QLatin1Char('\n')));
}
void writeLines(QObject* c, const ControlKind& k, const StoredControl& at) {
    QStringList lines;
    const char* p = propertyOf(c, k.properties);
    if (p && std::string_view(p) == "Lines") {
        lines = c->property(p).toStringList();
    } else if (const QString text = c->property("plainText").toString(); !text.isEmpty()) {
        lines = text.split(QLatin1Char('\n'));
        if (lines.size() > 1 && lines.last().isEmpty()) lines.removeLast();
    }
    WriteStringList(at.ini, at.section + "-" + at.name, toStd(lines));
}

// Popup menus: each named item's checked state, under menu_item.
void readPopup(QObject* c, const ControlKind&, const StoredControl& at) {
    for (QAction* a : qobject_cast<QMenu*>(c)->actions()) {
        if (a->isSeparator() || a->objectName().isEmpty()) continue;
        a->setChecked(at.ini.ReadBool(at.section, at.name + "_" + s(a->objectName()), a->isChecked()));
    }
}
void writePopup(QObject* c, const ControlKind&, const StoredControl& at) {
    for (QAction* a : qobject_cast<QMenu*>(c)->actions()) {
        if (a->isSeparator() || a->objectName().isEmpty()) continue;
        at.ini.WriteBool(at.section, at.name + "_" + s(a->objectName()), a->isChecked());
    }
}

// Column layouts: the header's own state, as base-64 text.
QHeaderView* headerOf(QObject* o) {
    if (auto* t = qobject_cast<QTableView*>(o)) return t->horizontalHeader();
    if (auto* t = qobject_cast<QTreeView*>(o)) return t->header();
    return nullptr;
}
void readColumns(QObject* c, const ControlKind& k, const StoredControl& at) {
    const std::string state = at.ini.ReadString(at.section, keyOf(k, at), "");
    if (!state.empty()) headerOf(c)->restoreState(QByteArray::fromBase64(QByteArray::fromStdString(state)));
}
void writeColumns(QObject* c, const ControlKind& k, const StoredControl& at) {
    at.ini.WriteString(at.section, keyOf(k, at), headerOf(c)->saveState().toBase64().toStdString());
}

// Where the selected index of a combo box or a list box is, and the page of a
// page control.
constexpr std::array<const char*, 3> kIndex{"ItemIndex", "currentIndex", "currentRow"};
constexpr std::array<const char*, 3> kPage{"TabIndex", "PageIndex", "currentIndex"};

// Every kind, in the order of TSaveEdit.
constexpr std::array<ControlKind, 22> kKinds{{
    // kind            recognised by     properties                     key         read, write
    {feTEdit,          is<QLineEdit>,    {"text"},                      "",         readText, writeText},
    {feTCheck,         isCheckBox,       {"Checked", "checked"},        "",         readBool, writeBool},
    {feTComboValue,    is<QComboBox>,    kIndex,                        nullptr,    readValues, writeValues},
    {feTComboBox,      is<QComboBox>,    {},                            nullptr,    readItems, writeItems},
    {feTColorCombo,    isColorCombo,     {"Value", "value"},            ".Value",   readIntIfStored, writeInt},
    {feTCurrencyEdit,  isCurrencyEdit,   {"Text", "text"},              "",         readText, writeText},
    {feTDateEdit,      is<QDateEdit>,    {"date"},                      "",         readDate, writeDate},
    {feTDirectoryEdit, isDirectoryEdit,  {"Directory", "Text", "text"}, "",         readDirectory, writeText},
    {feTFileNameEdit,  isFileNameEdit,   {"Text", "FileName"},          "",         readFileName, writeText},
    {feTGrid,          isGrid,           {},                            ".Columns", readColumns, writeColumns},
    {feTListBox,       is<QListWidget>,  {},                            nullptr,    readItems, writeItems},
    {feTListValue,     is<QListWidget>,  kIndex,                        nullptr,    readValues, writeValues},
    {feTListView,      isListView,       {},                            ".Columns", readColumns, writeColumns},
    {feTMemo,          isMemo,           {"Lines", "plainText"},        nullptr,    readLines, writeLines},
    {feTPageControl,   isPageControl,    kPage,                         "",         readIntOrZero, writeInt},
    {feTPopup,         is<QMenu>,        {},                            nullptr,    readPopup, writePopup},
    {feTRadio,         is<QRadioButton>, {"checked"},                   "",         readBoolOrTrue, writeBool},
    {feTRadioGroup,    is<QButtonGroup>, {},                            "",         readRadioGroup, writeRadioGroup},
    {feTRichEdit,      isRichEdit,       {"Lines", "plainText"},        nullptr,    readLines, writeLines},
    {feTSpeedButton,   isSpeedButton,    {"checked"},                   "",         readSpeedButton, writeBool},
    {feTSpinEdit,      isSpinEdit,       {"Value", "value"},            "",         readInt, writeInt},
    {feTVirtualTrees,  isVirtualTree,    {},                            ".Columns", readColumns, writeColumns},
}};

constexpr bool inEnumOrder() {
    for (std::size_t i = 0; i < kKinds.size(); ++i)
        if (static_cast<unsigned>(kKinds[i].kind) != 1u << i) return false;
    return true;
}
static_assert(inEnumOrder(), "kKinds lists the kinds in the order of TSaveEdit");

const ControlKind& kindOf(TSaveEdit kind) {
    return kKinds[static_cast<std::size_t>(std::countr_zero(static_cast<unsigned>(kind)))];
}

// One step of a reading or writing order: the kind tried, and whether the
// steps after it are still tried once it applied; by default the first that
// applies ends the control.
enum class After { Stop, Next };
struct Step {
    TSaveEdit kind;
    After after = After::Stop;
};

// Check box family, edit family, spin edit, file-name edit, directory edit,
// combo and list values (item lists first, so that a stored index finds its
// items), page control and popup menu, memo.
constexpr Step kReadOrder[] = {
    {feTCheck}, {feTRadio}, {feTSpeedButton}, {feTRadioGroup},
    {feTEdit}, {feTCurrencyEdit}, {feTDateEdit},
    {feTSpinEdit},
    {feTFileNameEdit},
    {feTDirectoryEdit},
    {feTColorCombo}, {feTComboBox, After::Next}, {feTListBox, After::Next}, {feTComboValue}, {feTListValue},
    {feTPageControl}, {feTPopup},
    {feTMemo}, {feTRichEdit},
};

// Edit family, spin edit, check box family, directory edit, file-name edit,
// memo, combo and list values and items, page control and popup menu. The plain
// edit does not end the control: one that is also of a later kind is written
// again under the same key, and that value stands.
constexpr Step kWriteOrder[] = {
    {feTEdit, After::Next}, {feTCurrencyEdit}, {feTDateEdit},
    {feTSpinEdit},
    {feTCheck}, {feTRadio}, {feTSpeedButton}, {feTRadioGroup},
    {feTDirectoryEdit},
    {feTFileNameEdit},
    {feTMemo}, {feTRichEdit},
    {feTColorCombo}, {feTComboValue, After::Next}, {feTListValue, After::Next}, {feTComboBox}, {feTListBox},
    {feTPageControl}, {feTPopup},
};

// The kinds of column layout, looked up in this order: the first that
// recognises the control is its only one (a list view is also a tree).
constexpr TSaveEdit kColumnLayouts[] = {feTGrid, feTListView, feTVirtualTrees};

// Runs the steps whose kind recognises the control and is kept for it.
bool runInOrder(std::span<const Step> order, Access ControlKind::*access, QObject* c, const StoredControl& at) {
    bool applied = false;
    for (const Step& step : order) {
        const ControlKind& k = kindOf(step.kind);
        if (!k.recognises(c) || !at.kept(k.kind)) continue;
        (k.*access)(c, k, at);
        applied = true;
        if (step.after == After::Stop) break;
    }
    return applied;
}

const ControlKind* columnLayoutOf(const QObject* c) {
    for (const TSaveEdit kind : kColumnLayouts)
        if (kindOf(kind).recognises(c)) return &kindOf(kind);
    return nullptr;
}

}  // namespace

bool readControl(QObject* control, const StoredControl& at) {
    return runInOrder(kReadOrder, &ControlKind::read, control, at);
}

void writeControl(QObject* control, const StoredControl& at) {
    runInOrder(kWriteOrder, &ControlKind::write, control, at);
}

bool readColumnLayout(QObject* control, const StoredControl& at) {
    const ControlKind* k = columnLayoutOf(control);
    if (!k) return false;
    if (at.kept(k->kind)) k->read(control, *k, at);
    return true;
}

void writeColumnLayout(QObject* control, const StoredControl& at) {
    const ControlKind* k = columnLayoutOf(control);
    if (k && at.kept(k->kind)) k->write(control, *k, at);
}

// The key is the name of the control, then ".Top" for a splitter that stacks its
// parts (top- or bottom-aligned) or ".Left" for one that sets them side by side.
bool readSplitter(QObject* control, const StoredControl& at, bool sizesKept) {
    auto* splitter = qobject_cast<QSplitter*>(control);
    if (!splitter) return false;
    if (!sizesKept || splitter->isHidden()) return true;
    QList<int> sizes = splitter->sizes();
    if (sizes.size() >= 2) {
        const bool vertical = splitter->orientation() == Qt::Vertical;
        const long pos = at.ini.ReadInteger(at.section, at.name + (vertical ? ".Top" : ".Left"), sizes[0]);
        const int pair = sizes[0] + sizes[1];
        sizes[0] = qBound(0, static_cast<int>(pos), pair);
        sizes[1] = pair - sizes[0];
        splitter->setSizes(sizes);
    }
    return true;
}

void writeSplitter(QObject* control, const StoredControl& at, bool sizesKept) {
    auto* splitter = qobject_cast<QSplitter*>(control);
    if (!splitter || !sizesKept || splitter->isHidden() || splitter->count() < 2) return;
    const bool vertical = splitter->orientation() == Qt::Vertical;
    at.ini.WriteInteger(at.section, at.name + (vertical ? ".Top" : ".Left"), splitter->sizes().at(0));
}

bool isDataAware(const QObject* o) {
    const QMetaObject* mo = o->metaObject();
    for (int i = 0; i < mo->propertyCount(); ++i)
        if (QLatin1String(mo->property(i).name()).compare(QLatin1String("Datasource"), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

bool isLeafControl(const QObject* o) {
    return is<QLineEdit>(o) || is<QAbstractButton>(o) || is<QComboBox>(o) || is<QAbstractSpinBox>(o) ||
           is<QAbstractItemView>(o) || isMemo(o) || is<QMenu>(o) || is<QTabBar>(o) || isCheckBox(o) ||
           isSpinEdit(o) || isDirectoryEdit(o) || isFileNameEdit(o) || isCurrencyEdit(o) || isColorCombo(o) ||
           isRichEdit(o);
}

}  // namespace porter::formstate
