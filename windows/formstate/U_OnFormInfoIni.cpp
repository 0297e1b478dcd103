#include "U_OnFormInfoIni.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMetaProperty>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QSplitter>
#include <QStackedWidget>
#include <QStandardPaths>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTextEdit>
#include <QToolBox>
#include <QToolButton>
#include <QTreeView>
#include <QTreeWidget>
#include <initializer_list>

#include "windows/formstate/qt_adapters.h"

namespace porter {

namespace {

// The INI object, with the places Qt knows unless someone chose others first.
TIniFile* userIni() {
    if (!IniEnvironmentIsSet()) SetIniEnvironment(QtIniPaths());
    return GetUserIni();
}

QPointer<QWidget>& mainWindow() {
    static QPointer<QWidget> w;
    return w;
}

std::string s(const QString& q) { return q.toStdString(); }
QString q(const std::string& t) { return QString::fromStdString(t); }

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
const char* propertyOf(const QObject* o, std::initializer_list<const char*> names) {
    for (const char* name : names)
        if (o->metaObject()->indexOfProperty(name) >= 0) return name;
    return nullptr;
}

// Data-aware controls are bound to a data source; their values belong to the database.
bool isDataAware(const QObject* o) {
    const QMetaObject* mo = o->metaObject();
    for (int i = 0; i < mo->propertyCount(); ++i)
        if (QLatin1String(mo->property(i).name()).compare(QLatin1String("Datasource"), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

QString textOf(const QObject* o, const char* prop) { return o->property(prop).toString(); }

bool isMdiChild(const QWidget* w) {
    return qobject_cast<const QMdiSubWindow*>(w) || qobject_cast<const QMdiSubWindow*>(w->parentWidget());
}

// Objects Qt creates inside its own widgets are named "qt_...": never the window's controls.
bool isOwnControl(const QObject* o) {
    const QString n = o->objectName();
    return !n.isEmpty() && !n.startsWith(QLatin1String("qt_"));
}

// Recognised classes, one predicate per role.
bool isCheckBox(const QObject* o) {
    return qobject_cast<const QCheckBox*>(o) || classNamed(o, {"TJvXPCheckbox", "TFlatCheckBox", "TPCheck"});
}
bool isSpeedButton(const QObject* o) {
    auto* b = qobject_cast<const QToolButton*>(o);
    return b && b->isCheckable();
}
bool isSpinEdit(const QObject* o) {
    return qobject_cast<const QSpinBox*>(o) || classNamed(o, {"TSpinEdit", "TFWSpinEdit", "TJvSpinEdit", "TRxSpinEdit"});
}
bool isDirectoryEdit(const QObject* o) { return classNamed(o, {"TDirectoryEdit", "TJvDirectoryEdit"}); }
bool isFileNameEdit(const QObject* o) { return classNamed(o, {"TFileNameEdit", "TJvFileNameEdit"}); }
bool isCurrencyEdit(const QObject* o) { return classNamed(o, {"TExtNumEdit"}); }
bool isColorCombo(const QObject* o) { return classNamed(o, {"TColorBox", "TColorComboBox"}); }
bool isPageControl(const QObject* o) {
    return qobject_cast<const QTabWidget*>(o) || qobject_cast<const QStackedWidget*>(o) ||
           qobject_cast<const QToolBox*>(o) || qobject_cast<const QTabBar*>(o);
}
bool isMemo(const QObject* o) { return qobject_cast<const QPlainTextEdit*>(o) || qobject_cast<const QTextEdit*>(o); }
bool isRichEdit(const QObject* o) {
    return classNamed(o, {"TRichMemo", "TRichView"}) && propertyOf(o, {"Lines", "plainText"});
}

// Column layouts: grids are table views, list views the item-based trees, other trees virtual trees.
QHeaderView* headerOf(QObject* o, TOnFormInfoIni::TSaveEdit& kind) {
    if (auto* t = qobject_cast<QTableView*>(o)) {
        kind = TOnFormInfoIni::feTGrid;
        return t->horizontalHeader();
    }
    if (auto* t = qobject_cast<QTreeWidget*>(o)) {
        kind = TOnFormInfoIni::feTListView;
        return t->header();
    }
    if (auto* t = qobject_cast<QTreeView*>(o)) {
        kind = TOnFormInfoIni::feTVirtualTrees;
        return t->header();
    }
    return nullptr;
}

// A control whose children are its own parts, not controls of the window.
bool isLeafControl(const QObject* o) {
    return qobject_cast<const QLineEdit*>(o) || qobject_cast<const QAbstractButton*>(o) ||
           qobject_cast<const QComboBox*>(o) || qobject_cast<const QAbstractSpinBox*>(o) ||
           qobject_cast<const QAbstractItemView*>(o) || isMemo(o) || qobject_cast<const QMenu*>(o) ||
           qobject_cast<const QTabBar*>(o) || isCheckBox(o) || isSpinEdit(o) || isDirectoryEdit(o) ||
           isFileNameEdit(o) || isCurrencyEdit(o) || isColorCombo(o) || isRichEdit(o);
}

QStringList linesOf(const QObject* o) {
    if (const char* p = propertyOf(o, {"Lines"})) return o->property(p).toStringList();
    const QString text = o->property("plainText").toString();
    if (text.isEmpty()) return {};
    QStringList lines = text.split(QLatin1Char('\n'));
    if (lines.size() > 1 && lines.last().isEmpty()) lines.removeLast();
    return lines;
}

void setLinesOf(QObject* o, const QStringList& lines) {
    if (const char* p = propertyOf(o, {"Lines"})) o->setProperty(p, lines);
    else o->setProperty("plainText", lines.join(QLatin1Char('\n')));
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

QStringList itemsOf(QObject* o) {
    QStringList items;
    if (auto* c = qobject_cast<QComboBox*>(o))
        for (int i = 0; i < c->count(); ++i) items << c->itemText(i);
    if (auto* l = qobject_cast<QListWidget*>(o))
        for (int i = 0; i < l->count(); ++i) items << l->item(i)->text();
    return items;
}

void setItemsOf(QObject* o, const QStringList& items) {
    if (auto* c = qobject_cast<QComboBox*>(o)) {
        c->clear();
        c->addItems(items);
    }
    if (auto* l = qobject_cast<QListWidget*>(o)) {
        l->clear();
        l->addItems(items);
    }
}

// The value keys of combo boxes and list boxes: the edit text where the control
// has one, and the selected index.
const char* valueTextProperty(const QObject* o) {
    if (auto* c = qobject_cast<const QComboBox*>(o)) return c->isEditable() ? "currentText" : nullptr;
    return propertyOf(o, {"Text"});
}
const char* valueIndexProperty(const QObject* o) { return propertyOf(o, {"ItemIndex", "currentIndex", "currentRow"}); }

}  // namespace

// ---- attaching ----

TOnFormInfoIni::TOnFormInfoIni(QObject* owner) : QObject(owner) {
    auto* window = qobject_cast<QWidget*>(owner);
    if (!window) return;  // detached: nothing to follow
    form_ = window;
    window->installEventFilter(this);
    const int at = window->metaObject()->indexOfProperty("IniComponent");
    if (at >= 0) {
        const QMetaProperty p = window->metaObject()->property(at);
        if (!p.write(window, QVariant::fromValue(this))) p.write(window, QVariant::fromValue(static_cast<QObject*>(this)));
    }
    // A window that is already polished sends no further Polish event.
    if (window->testAttribute(Qt::WA_WState_Polished))
        QMetaObject::invokeMethod(this, [this] { runCreate(); }, Qt::QueuedConnection);
}

TOnFormInfoIni::~TOnFormInfoIni() = default;

QWidget* TOnFormInfoIni::Form() const { return form_.data(); }

void TOnFormInfoIni::setApplicationMainWindow(QWidget* window) { mainWindow() = window; }
QWidget* TOnFormInfoIni::applicationMainWindow() { return mainWindow().data(); }

void TOnFormInfoIni::runCreate() {
    if (created_ || !form_) return;
    created_ = true;
    LaFormCreate(form_);
}

bool TOnFormInfoIni::eventFilter(QObject* watched, QEvent* event) {
    if (watched != form_.data()) return false;
    switch (event->type()) {
    case QEvent::Polish:
        runCreate();
        return false;
    case QEvent::Show: {
        if (event->spontaneous()) return false;
        runCreate();
        // The window's own handling first; a failure there does not stop the restore.
        try {
            static_cast<QObject*>(form_.data())->event(event);
        } catch (...) {
        }
        LaFormShow(form_);
        return true;
    }
    case QEvent::Close: {
        const bool handled = static_cast<QObject*>(form_.data())->event(event);
        if (event->isAccepted() && form_ && options_.testFlag(loAutoWrite)) ExecuteWrite(form_);
        (void)handled;
        return true;
    }
    default:
        return false;
    }
}

// ---- the window's handlers ----

void TOnFormInfoIni::LaFormCreate(QObject* Sender) {
    writingAll_ = false;
    created_ = true;
    if (form_ && !mainWindow()) mainWindow() = form_;
    ReadOnCreate(Sender);
    if (OnFormCreate) OnFormCreate(Sender);
}

void TOnFormInfoIni::LaFormShow(QObject* Sender) {
    if (options_.testFlag(loAutoLoad) && form_) ExecuteRead(form_);
    if (OnFormShow) OnFormShow(Sender);
}

void TOnFormInfoIni::LaFormDestroy(QObject* Sender) {
    if (form_ && options_.testFlag(loAutoWrite)) ExecuteWrite(form_);
    if (OnFormDestroy) OnFormDestroy(Sender);
}

// ---- overridable operations ----

bool TOnFormInfoIni::IsKindKept(QObject* AComponent, TSaveEdit AKind) {
    bool keep = saveEdits_.testFlag(AKind);
    if (OnReadWriteComponent) OnReadWriteComponent(AComponent, AKind, userIni(), keep);
    return keep;
}

static PlacementOptions placementOptions(TOnFormInfoIni::TSaveForms f) {
    return {f.testFlag(TOnFormInfoIni::sfSavePos), f.testFlag(TOnFormInfoIni::sfSaveSize),
            f.testFlag(TOnFormInfoIni::sfSameMonitor)};
}

void TOnFormInfoIni::ReadPlacement(QWidget* AForm, TIniFile* AInifile) {
    if (!AForm || !AInifile) return;
    WindowPlacement p = QtPlacementOf(AForm);
    // The screen fit goes through the overridable operation, on the window itself.
    porter::ReadPlacement(*AInifile, s(AForm->objectName()), p, QtScreenModel(), placementOptions(saveForm_),
                          [&](WindowPlacement& w) {
                              QtApplyPlacement(AForm, w);
                              FitToScreen(AForm, AInifile);
                              const WindowPlacement fitted = QtPlacementOf(AForm);
                              w.bounds = fitted.bounds;
                          });
    QtApplyPlacement(AForm, p);
    if (form_) FitToMainMonitor(form_);
}

void TOnFormInfoIni::WritePlacement(QWidget* AForm, TIniFile* AInifile) {
    if (!AForm || !AInifile) return;
    porter::WritePlacement(*AInifile, s(AForm->objectName()), QtPlacementOf(AForm), QtScreenModel(),
                           placementOptions(saveForm_));
}

void TOnFormInfoIni::FreeIniIfAsked() {
    if (options_.testFlag(loFreeIni)) FreeUserIni();
}

void TOnFormInfoIni::FitToMainMonitor(QWidget* AForm) {
    QWidget* main = mainWindow();
    if (!AForm || !main) return;
    WindowPlacement p = QtPlacementOf(AForm);
    const Rect mainRect{main->x(), main->y(), main->width(), main->height()};
    porter::FitToMainMonitor(p, mainRect, AForm == main, QtScreenModel(), placementOptions(saveForm_));
    if (saveForm_.testFlag(sfSameMonitor) && AForm != main) QtApplyPlacement(AForm, p);
}

void TOnFormInfoIni::FitToScreen(QWidget* AForm, TIniFile* AInifile) {
    if (!AForm || !AInifile) return;
    WindowPlacement p = QtPlacementOf(AForm);
    porter::FitToScreen(*AInifile, s(AForm->objectName()), p, QtScreenModel(), placementOptions(saveForm_));
    QtApplyPlacement(AForm, p);
}

void TOnFormInfoIni::ReadOnCreate(QObject*) {
    TIniFile* ini = userIni();
    if (!ini || !form_ || isMdiChild(form_)) return;
    const bool updates = form_->updatesEnabled();
    form_->setUpdatesEnabled(false);
    ReadPlacement(form_, ini);
    form_->setUpdatesEnabled(updates);
}

void TOnFormInfoIni::ExecuteReadAll(bool ASameName) {
    if (!form_) return;
    if (!ASameName) {
        ExecuteRead(form_);
        return;
    }
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == form_->objectName()) ExecuteRead(w);
}

void TOnFormInfoIni::ExecuteRead(QWidget* AForm) {
    if (AForm && !AForm->objectName().isEmpty()) {
        if (TIniFile* ini = userIni()) {
            bool keepOn = true;
            if (OnIniLoad) OnIniLoad(ini, keepOn);
            if (keepOn && (saveForm_.testFlag(sfSaveSizes) || saveEdits_)) {
                const QString section = AForm->objectName();
                if (panelFilter_) {
                    std::function<void(QWidget*)> walk = [&](QWidget* parent) {
                        for (QObject* child : parent->children()) {
                            auto* w = qobject_cast<QWidget*>(child);
                            if (!w || w->isWindow()) continue;
                            bool descend = true;
                            if (isOwnControl(w)) descend = readOne(w, section, ini);
                            if (descend && !isLeafControl(w)) walk(w);
                        }
                    };
                    walk(AForm);
                } else {
                    std::function<void(QObject*)> walk = [&](QObject* parent) {
                        for (QObject* child : parent->children()) {
                            if (child == this) continue;
                            if (isOwnControl(child)) readOne(child, section, ini);
                            auto* w = qobject_cast<QWidget*>(child);
                            if (!isLeafControl(child) && !(w && w->isWindow())) walk(child);
                        }
                    };
                    walk(AForm);
                }
            }
            if (OnIniLoaded) OnIniLoaded(ini, keepOn);
        }
    }
    FreeIniIfAsked();
}

bool TOnFormInfoIni::readOne(QObject* control, const QString& section, TIniFile* ini) {
    if (OnReadComponent) {
        bool keep = true;
        OnReadComponent(control, ini, keep);
        if (!keep) return false;
    }
    // One control that cannot take its value does not stop the others.
    try {
        const std::string sec = s(section);
        const std::string name = s(control->objectName());
        TSaveEdit kind{};
        if (QHeaderView* header = headerOf(control, kind)) {
            if (IsKindKept(control, kind)) {
                const std::string state = ini->ReadString(sec, name + ".Columns", "");
                if (!state.empty()) header->restoreState(QByteArray::fromBase64(QByteArray::fromStdString(state)));
            }
            return true;
        }
        if (auto* splitter = qobject_cast<QSplitter*>(control)) {
            if (saveForm_.testFlag(sfSaveSizes) && !splitter->isHidden()) {
                const bool vertical = splitter->orientation() == Qt::Vertical;
                QList<int> sizes = splitter->sizes();
                if (sizes.size() >= 2) {
                    const int pos = static_cast<int>(ini->ReadInteger(sec, name + (vertical ? ".Top" : ".Left"), sizes[0]));
                    const int pair = sizes[0] + sizes[1];
                    sizes[0] = qBound(0, pos, pair);
                    sizes[1] = pair - sizes[0];
                    splitter->setSizes(sizes);
                }
            }
            return true;
        }
        if (saveEdits_ && !isDataAware(control)) ReadControl(control, section, ini);
    } catch (...) {
    }
    return true;
}

bool TOnFormInfoIni::ReadControl(QObject* C, const QString& ASection, TIniFile* ini) {
    const std::string sec = s(ASection);
    const std::string n = s(C->objectName());

    // Check box family.
    if (isCheckBox(C) && IsKindKept(C, feTCheck)) {
        if (const char* p = propertyOf(C, {"Checked", "checked"}))
            C->setProperty(p, ini->ReadBool(sec, n, C->property(p).toBool()));
        return true;
    }
    if (qobject_cast<QRadioButton*>(C) && IsKindKept(C, feTRadio)) {
        C->setProperty("checked", ini->ReadBool(sec, n, true));
        return true;
    }
    if (isSpeedButton(C) && IsKindKept(C, feTSpeedButton)) {
        auto* b = qobject_cast<QToolButton*>(C);
        const bool down = ini->ReadBool(sec, n, true);
        b->setChecked(down);
        // A button restored as down acts as if clicked, without toggling it back up.
        if (down) emit b->clicked(true);
        return true;
    }
    if (auto* g = qobject_cast<QButtonGroup*>(C); g && IsKindKept(C, feTRadioGroup)) {
        const long i = ini->ReadInteger(sec, n, 0);
        const QList<QAbstractButton*> buttons = g->buttons();
        if (i >= 0 && i < buttons.size()) buttons.at(static_cast<int>(i))->setChecked(true);
        return true;
    }
    // Edit family.
    if (qobject_cast<QLineEdit*>(C) && IsKindKept(C, feTEdit)) {
        C->setProperty("text", q(ini->ReadString(sec, n, s(textOf(C, "text")))));
        return true;
    }
    if (isCurrencyEdit(C) && IsKindKept(C, feTCurrencyEdit)) {
        if (const char* p = propertyOf(C, {"Text", "text"}))
            C->setProperty(p, q(ini->ReadString(sec, n, s(textOf(C, p)))));
        return true;
    }
    if (auto* d = qobject_cast<QDateEdit*>(C); d && IsKindKept(C, feTDateEdit)) {
        const QDate date = QDate::fromString(q(ini->ReadString(sec, n, "")), Qt::ISODate);
        if (date.isValid()) d->setDate(date);
        return true;
    }
    // Spin edit.
    if (isSpinEdit(C) && IsKindKept(C, feTSpinEdit)) {
        if (const char* p = propertyOf(C, {"Value", "value"}))
            C->setProperty(p, static_cast<int>(ini->ReadInteger(sec, n, C->property(p).toInt())));
        return true;
    }
    // File-name edit: the name, and the dialog's initial directory from the same key.
    if (isFileNameEdit(C) && IsKindKept(C, feTFileNameEdit)) {
        if (const char* p = propertyOf(C, {"Text", "FileName"})) {
            const QString value = q(ini->ReadString(sec, n, s(textOf(C, p))));
            C->setProperty(p, value);
            if (const char* dir = propertyOf(C, {"InitialDir"})) C->setProperty(dir, restoredDirectory(C, ini, value));
        }
        return true;
    }
    // Directory edit: one assignment of the final directory, so its change event fires once.
    if (isDirectoryEdit(C) && IsKindKept(C, feTDirectoryEdit)) {
        if (const char* p = propertyOf(C, {"Directory", "Text", "text"})) {
            const QString value = q(ini->ReadString(sec, n, s(textOf(C, p))));
            C->setProperty(p, restoredDirectory(C, ini, value));
        }
        return true;
    }
    // Combo and list values (item lists first, so a saved index finds its items).
    const bool combo = qobject_cast<QComboBox*>(C) != nullptr;
    const bool list = qobject_cast<QListWidget*>(C) != nullptr;
    if (isColorCombo(C) && IsKindKept(C, feTColorCombo)) {
        if (const char* p = propertyOf(C, {"Value", "value"})) {
            const std::string stored = ini->ReadString(sec, n + ".Value", "");
            if (!stored.empty()) C->setProperty(p, static_cast<int>(ini->ReadInteger(sec, n + ".Value", 0)));
        }
        return true;
    }
    if (combo || list) {
        const bool items = IsKindKept(C, combo ? feTComboBox : feTListBox);
        const bool values = IsKindKept(C, combo ? feTComboValue : feTListValue);
        if (items) {
            std::vector<std::string> lines;
            if (ReadStringList(*ini, n, lines)) setItemsOf(C, fromStd(lines));
        }
        if (values) {
            if (const char* p = valueIndexProperty(C))
                C->setProperty(p, static_cast<int>(ini->ReadInteger(sec, n + ".ItemIndex", C->property(p).toInt())));
            if (const char* p = valueTextProperty(C))
                C->setProperty(p, q(ini->ReadString(sec, n + ".Text", s(textOf(C, p)))));
        }
        if (items || values) return true;
    }
    // Page control and popup menu.
    if (isPageControl(C) && IsKindKept(C, feTPageControl)) {
        if (const char* p = propertyOf(C, {"TabIndex", "PageIndex", "currentIndex"}))
            C->setProperty(p, static_cast<int>(ini->ReadInteger(sec, n, 0)));
        return true;
    }
    if (auto* menu = qobject_cast<QMenu*>(C); menu && IsKindKept(C, feTPopup)) {
        for (QAction* a : menu->actions()) {
            if (a->isSeparator() || a->objectName().isEmpty()) continue;
            const std::string k = n + "_" + s(a->objectName());
            a->setChecked(ini->ReadBool(sec, k, a->isChecked()));
        }
        return true;
    }
    // Memo and rich text: their lines in a section of their own.
    const bool memo = isMemo(C) && IsKindKept(C, feTMemo);
    if (memo || (isRichEdit(C) && IsKindKept(C, feTRichEdit))) {
        std::vector<std::string> lines;
        if (ReadStringList(*ini, sec + "-" + n, lines)) setLinesOf(C, fromStd(lines));
        return true;
    }
    return false;
}

QString TOnFormInfoIni::restoredDirectory(QObject* control, TIniFile* ini, const QString& directory) {
    if (!directory.isEmpty() && QFileInfo(directory).isDir()) return directory;
    QString replacement = directory;
    if (defaultDirectory_ != sdUnknown) replacement = WellKnownDirectory(defaultDirectory_);
    if (OnDefaultDirectory) OnDefaultDirectory(control, ini, replacement);
    return replacement;
}

void TOnFormInfoIni::ExecuteWriteAll(bool ASameName) {
    if (!form_ || !options_.testFlag(loAutoWrite)) return;
    const QString name = form_->objectName();
    writingAll_ = true;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (!ASameName || w->objectName() == name) ExecuteWrite(w);
    writingAll_ = false;
    if (options_.testFlag(loAutoUpdate)) FlushUserIni(userIni(), false);
}

void TOnFormInfoIni::ExecuteWrite(QWidget* AForm) {
    // A window without a name has no section to go to.
    if (!AForm || AForm->objectName().isEmpty()) return;
    TIniFile* ini = userIni();
    if (!ini) return;
    const QString section = AForm->objectName();
    const std::string sec = s(section);
    ini->EraseSection(sec);
    bool keepOn = true;
    if (OnIniWrite) OnIniWrite(ini, keepOn);
    if (!keepOn) return;
    if (!isMdiChild(AForm) && (saveForm_.testFlag(sfSavePos) || saveForm_.testFlag(sfSaveSize)))
        WritePlacement(AForm, ini);
    if (panelFilter_) {
        std::function<void(QWidget*)> walk = [&](QWidget* parent) {
            for (QObject* child : parent->children()) {
                auto* w = qobject_cast<QWidget*>(child);
                if (!w || w->isWindow()) continue;
                bool descend = true;
                if (isOwnControl(w)) descend = writeOne(w, section, ini);
                if (descend && !isLeafControl(w)) walk(w);
            }
        };
        walk(AForm);
    } else if (saveForm_.testFlag(sfSaveSizes) || saveEdits_) {
        std::function<void(QObject*)> walk = [&](QObject* parent) {
            for (QObject* child : parent->children()) {
                if (child == this) continue;
                if (isOwnControl(child)) writeOne(child, section, ini);
                auto* w = qobject_cast<QWidget*>(child);
                if (!isLeafControl(child) && !(w && w->isWindow())) walk(child);
            }
        };
        walk(AForm);
    }
    if (!writingAll_ && options_.testFlag(loAutoUpdate)) FlushUserIni(ini, false);
    if (OnIniWrited) OnIniWrited(ini, keepOn);
}

bool TOnFormInfoIni::writeOne(QObject* control, const QString& section, TIniFile* ini) {
    if (OnWriteComponent) {
        bool keep = true;
        OnWriteComponent(control, ini, keep);
        if (!keep) return false;
    }
    try {
        const std::string sec = s(section);
        const std::string name = s(control->objectName());
        TSaveEdit kind{};
        if (QHeaderView* header = headerOf(control, kind)) {
            if (IsKindKept(control, kind)) ini->WriteString(sec, name + ".Columns", header->saveState().toBase64().toStdString());
        }
        if (auto* splitter = qobject_cast<QSplitter*>(control)) {
            if (saveForm_.testFlag(sfSaveSizes) && !splitter->isHidden() && splitter->count() >= 2) {
                const bool vertical = splitter->orientation() == Qt::Vertical;
                ini->WriteInteger(sec, name + (vertical ? ".Top" : ".Left"), splitter->sizes().at(0));
            }
        }
        if (saveEdits_ && !isDataAware(control)) writeControl(control, section, ini);
    } catch (...) {
    }
    return true;
}

void TOnFormInfoIni::writeControl(QObject* C, const QString& ASection, TIniFile* ini) {
    const std::string sec = s(ASection);
    const std::string n = s(C->objectName());

    // Edit family. The plain edit does not end the chain: a control that is also
    // of a later kind is written again under the same key, and that value stands.
    if (qobject_cast<QLineEdit*>(C) && IsKindKept(C, feTEdit)) ini->WriteString(sec, n, s(textOf(C, "text")));
    if (isCurrencyEdit(C) && IsKindKept(C, feTCurrencyEdit)) {
        if (const char* p = propertyOf(C, {"Text", "text"})) ini->WriteString(sec, n, s(textOf(C, p)));
        return;
    }
    if (auto* d = qobject_cast<QDateEdit*>(C); d && IsKindKept(C, feTDateEdit)) {
        ini->WriteString(sec, n, s(d->date().toString(Qt::ISODate)));
        return;
    }
    // Spin edit.
    if (isSpinEdit(C) && IsKindKept(C, feTSpinEdit)) {
        if (const char* p = propertyOf(C, {"Value", "value"})) ini->WriteInteger(sec, n, C->property(p).toInt());
        return;
    }
    // Check box family.
    if (isCheckBox(C) && IsKindKept(C, feTCheck)) {
        if (const char* p = propertyOf(C, {"Checked", "checked"})) ini->WriteBool(sec, n, C->property(p).toBool());
        return;
    }
    if (qobject_cast<QRadioButton*>(C) && IsKindKept(C, feTRadio)) {
        ini->WriteBool(sec, n, C->property("checked").toBool());
        return;
    }
    if (isSpeedButton(C) && IsKindKept(C, feTSpeedButton)) {
        ini->WriteBool(sec, n, qobject_cast<QToolButton*>(C)->isChecked());
        return;
    }
    if (auto* g = qobject_cast<QButtonGroup*>(C); g && IsKindKept(C, feTRadioGroup)) {
        ini->WriteInteger(sec, n, g->buttons().indexOf(g->checkedButton()));
        return;
    }
    // Directory and file-name edits.
    if (isDirectoryEdit(C) && IsKindKept(C, feTDirectoryEdit)) {
        if (const char* p = propertyOf(C, {"Directory", "Text", "text"})) ini->WriteString(sec, n, s(textOf(C, p)));
        return;
    }
    if (isFileNameEdit(C) && IsKindKept(C, feTFileNameEdit)) {
        if (const char* p = propertyOf(C, {"Text", "FileName"})) ini->WriteString(sec, n, s(textOf(C, p)));
        return;
    }
    // Memo and rich text.
    const bool memo = isMemo(C) && IsKindKept(C, feTMemo);
    if (memo || (isRichEdit(C) && IsKindKept(C, feTRichEdit))) {
        WriteStringList(*ini, sec + "-" + n, toStd(linesOf(C)));
        return;
    }
    // Combo and list values and items.
    if (isColorCombo(C) && IsKindKept(C, feTColorCombo)) {
        if (const char* p = propertyOf(C, {"Value", "value"})) ini->WriteInteger(sec, n + ".Value", C->property(p).toInt());
        return;
    }
    const bool combo = qobject_cast<QComboBox*>(C) != nullptr;
    const bool list = qobject_cast<QListWidget*>(C) != nullptr;
    if (combo || list) {
        const bool values = IsKindKept(C, combo ? feTComboValue : feTListValue);
        const bool items = IsKindKept(C, combo ? feTComboBox : feTListBox);
        if (values) {
            if (const char* p = valueTextProperty(C)) ini->WriteString(sec, n + ".Text", s(textOf(C, p)));
            if (const char* p = valueIndexProperty(C)) ini->WriteInteger(sec, n + ".ItemIndex", C->property(p).toInt());
        }
        if (items) WriteStringList(*ini, n, toStd(itemsOf(C)));
        if (values || items) return;
    }
    // Page control and popup menu.
    if (isPageControl(C) && IsKindKept(C, feTPageControl)) {
        if (const char* p = propertyOf(C, {"TabIndex", "PageIndex", "currentIndex"}))
            ini->WriteInteger(sec, n, C->property(p).toInt());
        return;
    }
    if (auto* menu = qobject_cast<QMenu*>(C); menu && IsKindKept(C, feTPopup)) {
        for (QAction* a : menu->actions()) {
            if (a->isSeparator() || a->objectName().isEmpty()) continue;
            ini->WriteBool(sec, n + "_" + s(a->objectName()), a->isChecked());
        }
    }
}

void TOnFormInfoIni::Reserved() {}

QString TOnFormInfoIni::WellKnownDirectory(TSystemDirectory directory) {
    switch (directory) {
    case sdUnknown: return {};
    case sdHome: return QDir::homePath();
    case sdUser: return QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
    case sdDocuments: return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    case sdImages: return QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    case sdExe: return QCoreApplication::applicationDirPath();
    case sdTmp: return QDir::tempPath();
    case sdSystemRoot: return QDir::rootPath();
    case sdData: return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    }
    return {};
}

}  // namespace porter
