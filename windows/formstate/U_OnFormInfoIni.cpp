/*
 * Restores a window's placement and its controls' values from the INI file and writes them back,
 * driven by the events of the window it filters. With the default options, Polish or the first
 * Show leads to the placement, a non-spontaneous Show to the controls, and an accepted Close to
 * the writing. Reading and writing share one walk over the window's objects and use the window's
 * object name as section. Handlers set by the program can refuse a whole pass or a single control
 * on the way.
 */
#include "U_OnFormInfoIni.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QMdiSubWindow>
#include <QMetaProperty>
#include <QStandardPaths>

#include "windows/formstate/control_kinds.h"
#include "windows/formstate/qt_adapters.h"

namespace porter {

namespace {

// The QPointer turns null when the widget is destroyed, after which the next window to run
// LaFormCreate takes its place.
QPointer<QWidget>& mainWindow() {
    static QPointer<QWidget> w;
    return w;
}

std::string s(const QString& q) { return q.toStdString(); }

bool isMdiChild(const QWidget* w) {
    return qobject_cast<const QMdiSubWindow*>(w) || qobject_cast<const QMdiSubWindow*>(w->parentWidget());
}

// Objects Qt creates inside its own widgets are named "qt_...": never the window's controls.
bool isOwnControl(const QObject* o) {
    const QString n = o->objectName();
    return !n.isEmpty() && !n.startsWith(QLatin1String("qt_"));
}

}  // namespace

// ---- attaching ----

TOnFormInfoIni::TOnFormInfoIni(QObject* owner, std::shared_ptr<UserIni> iniFiles)
    : QObject(owner), iniFiles_(std::move(iniFiles)) {
    auto* window = qobject_cast<QWidget*>(owner);
    if (!window) return;  // detached: nothing to follow
    form_ = window;
    window->installEventFilter(this);
    const int at = window->metaObject()->indexOfProperty("IniComponent");
    if (at >= 0) {
        const QMetaProperty p = window->metaObject()->property(at);
        // write returns false when the property's type does not accept the pointer; a property
        // declared as QObject* then gets it in that form.
        if (!p.write(window, QVariant::fromValue(this)))
            p.write(window, QVariant::fromValue(static_cast<QObject*>(this)));
    }
    // A window that is already polished sends no further Polish event.
    if (window->testAttribute(Qt::WA_WState_Polished))
        QMetaObject::invokeMethod(this, [this] { runCreate(); }, Qt::QueuedConnection);
}

TOnFormInfoIni::~TOnFormInfoIni() = default;

QWidget* TOnFormInfoIni::Form() const { return form_.data(); }

const std::shared_ptr<UserIni>& TOnFormInfoIni::IniFiles() {
    if (!iniFiles_) iniFiles_ = std::make_shared<UserIni>(QtIniPaths());
    return iniFiles_;
}

TIniFile* TOnFormInfoIni::userIni() { return IniFiles()->GetUserIni(); }

void TOnFormInfoIni::setApplicationMainWindow(QWidget* window) { mainWindow() = window; }
QWidget* TOnFormInfoIni::applicationMainWindow() { return mainWindow().data(); }

void TOnFormInfoIni::runCreate() {
    if (created_ || !form_) return;
    // Set before the handler runs, so a Show or Polish raised while it works does not restore the
    // placement twice.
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
        // Spontaneous shows come from the window system, for instance after minimising; reading
        // then would put stored values over what the user has since changed.
        if (event->spontaneous()) return false;
        runCreate();
        // The window's own handling first; a failure there does not stop the restore.
        try {
            // event is protected in QWidget and public in QObject, hence the cast. Having
            // delivered the event here, the filter returns true, or Qt would deliver it a second
            // time.
            static_cast<QObject*>(form_.data())->event(event);
        } catch (...) {
        }
        LaFormShow(form_);
        return true;
    }
    case QEvent::Close: {
        // Whether the window accepts is known only once it has handled the event, so a close it
        // refuses writes nothing.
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
    // Done before ReadOnCreate, whose placement step compares the window with the main one.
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
    // saveEdits_ gives only the starting answer: the handler gets it by reference and can keep a
    // kind that is not set or drop one that is.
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
                              // The bounds are put on the window so that FitToScreen, which may be
                              // overridden, works on the real widget; the fitted bounds are then
                              // read back into w, through which the calling function learns of the
                              // fit.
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
    if (options_.testFlag(loFreeIni)) IniFiles()->FreeUserIni();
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
            // With no splitters and no kinds to keep the walk is skipped; OnReadComponent is then
            // not called either, while OnIniLoaded still is.
            if (keepOn && (saveForm_.testFlag(sfSaveSizes) || saveEdits_)) {
                const QString section = AForm->objectName();
                forEachControl(AForm, [&](QObject* control) { return readOne(control, section, ini); });
            }
            if (OnIniLoaded) OnIniLoaded(ini, keepOn);
        }
    }
    // Reached even when nothing was read, and placed after the last use of ini, since loFreeIni
    // asks for that object to be freed.
    FreeIniIfAsked();
}

void TOnFormInfoIni::forEachControl(QWidget* AForm, const std::function<bool(QObject*)>& visit) {
    // With PanelFilter the walk follows the visual tree: widgets only, and a
    // control whose handler said to stop is not gone into. Otherwise it takes
    // every object the window holds. Either way it never goes into another
    // window, nor into a control whose children are its own parts.
    std::function<void(QObject*)> walk = [&](QObject* parent) {
        for (QObject* child : parent->children()) {
            if (child == this) continue;
            auto* w = qobject_cast<QWidget*>(child);
            const bool window = w && w->isWindow();
            if (panelFilter_ && (!w || window)) continue;
            bool descend = true;
            // A control without a name of its own is not visited, but its children can be. When a
            // visit returns false for a named group box, its children are skipped with PanelFilter
            // and still walked without it.
            if (isOwnControl(child)) descend = visit(child) || !panelFilter_;
            if (descend && !window && !formstate::isLeafControl(child)) walk(child);
        }
    };
    walk(AForm);
}

// The two callbacks hold the raw control and ini pointers, so the result must not outlive either;
// ini is dereferenced and cannot be null.
formstate::StoredControl TOnFormInfoIni::storedControl(QObject* control, const QString& section, TIniFile* ini) {
    return {*ini, s(section), s(control->objectName()),
            [this, control](TSaveEdit kind) { return IsKindKept(control, kind); },
            [this, control, ini](const QString& directory) { return restoredDirectory(control, ini, directory); }};
}

// False comes back only when OnReadComponent refuses the control; a failing reader or a control no
// reader knows still gives true, so the walk can go on into its children.
bool TOnFormInfoIni::readOne(QObject* control, const QString& section, TIniFile* ini) {
    if (OnReadComponent) {
        bool keep = true;
        OnReadComponent(control, ini, keep);
        if (!keep) return false;
    }
    // One control that cannot take its value does not stop the others.
    try {
        const formstate::StoredControl at = storedControl(control, section, ini);
        // The first reader that applies ends the matter: a control whose column layout was read
        // does not reach ReadControl.
        if (formstate::readColumnLayout(control, at)) return true;
        if (formstate::readSplitter(control, at, saveForm_.testFlag(sfSaveSizes))) return true;
        if (saveEdits_ && !formstate::isDataAware(control)) ReadControl(control, section, ini);
    } catch (...) {
    }
    return true;
}

bool TOnFormInfoIni::ReadControl(QObject* AComponent, const QString& ASection, TIniFile* AInifile) {
    return formstate::readControl(AComponent, storedControl(AComponent, ASection, AInifile));
}

QString TOnFormInfoIni::restoredDirectory(QObject* control, TIniFile* ini, const QString& directory) {
    if (!directory.isEmpty() && QFileInfo(directory).isDir()) return directory;
    // A stored directory that is gone, say "/old", becomes the temporary directory under sdTmp,
    // while under sdUnknown it stays "/old". OnDefaultDirectory sees that result and may replace
    // it.
    QString replacement = directory;
    if (defaultDirectory_ != sdUnknown) replacement = WellKnownDirectory(defaultDirectory_);
    if (OnDefaultDirectory) OnDefaultDirectory(control, ini, replacement);
    return replacement;
}

void TOnFormInfoIni::ExecuteWriteAll(bool ASameName) {
    if (!form_ || !options_.testFlag(loAutoWrite)) return;
    const QString name = form_->objectName();
    // Holds back the flush in ExecuteWrite: three windows lead to one flush at the end instead of
    // three.
    writingAll_ = true;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (!ASameName || w->objectName() == name) ExecuteWrite(w);
    writingAll_ = false;
    if (options_.testFlag(loAutoUpdate)) IniFiles()->FlushUserIni(userIni(), false);
}

void TOnFormInfoIni::ExecuteWrite(QWidget* AForm) {
    // A window without a name has no section to go to.
    if (!AForm || AForm->objectName().isEmpty()) return;
    TIniFile* ini = userIni();
    if (!ini) return;
    const QString section = AForm->objectName();
    // Emptied first, so entries of controls that have gone or are no longer kept do not stay
    // behind.
    ini->EraseSection(s(section));
    bool keepOn = true;
    if (OnIniWrite) OnIniWrite(ini, keepOn);
    if (!keepOn) return;
    if (!isMdiChild(AForm) && (saveForm_.testFlag(sfSavePos) || saveForm_.testFlag(sfSaveSize)))
        WritePlacement(AForm, ini);
    // PanelFilter alone is enough for a walk here, so OnWriteComponent hears of the controls even
    // when no kind is kept.
    if (panelFilter_ || saveForm_.testFlag(sfSaveSizes) || saveEdits_)
        forEachControl(AForm, [&](QObject* control) { return writeOne(control, section, ini); });
    if (!writingAll_ && options_.testFlag(loAutoUpdate)) IniFiles()->FlushUserIni(ini, false);
    if (OnIniWrited) OnIniWrited(ini, keepOn);
}

bool TOnFormInfoIni::writeOne(QObject* control, const QString& section, TIniFile* ini) {
    if (OnWriteComponent) {
        bool keep = true;
        OnWriteComponent(control, ini, keep);
        if (!keep) return false;
    }
    try {
        const formstate::StoredControl at = storedControl(control, section, ini);
        // Unlike in readOne, one writer does not exclude the next. If one throws, the remaining
        // ones are skipped for this control, and nothing here takes back what was already written.
        formstate::writeColumnLayout(control, at);
        formstate::writeSplitter(control, at, saveForm_.testFlag(sfSaveSizes));
        if (saveEdits_ && !formstate::isDataAware(control)) formstate::writeControl(control, at);
    } catch (...) {
    }
    return true;
}

void TOnFormInfoIni::Reserved() {}

// writableLocation gives an empty string when the location cannot be determined, so callers must
// expect an empty result for more than sdUnknown.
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
