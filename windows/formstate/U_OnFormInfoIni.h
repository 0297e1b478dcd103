#pragma once
// TOnFormInfoIni: the non-visual component a window carries to remember its
// state between runs in the user's INI file: the window's place and size, and
// the values of the kinds of control it is asked to keep.
//
// Life with its window. Created with the window as owner, it installs an event
// filter on it and so follows the window without replacing anything of its own:
//  - "created": the first Polish or Show event of the window, whichever comes
//    first (the window's constructor has finished by then, so its name, its
//    controls and this component's settings are all in place). Attached to a
//    window that is already polished, it runs at the next turn of the event loop.
//    Placement is restored then, before the window appears.
//  - "shown": every non-spontaneous Show event. The window gets the event first
//    (so a list it fills in its own show handler is there before a saved index is
//    applied; a failure it raises is ignored), then the controls are restored.
//  - "closed for good": a Close event the window accepted writes the state back.
//  - "destroyed": Qt destroys a window's controls before any signal tells that the
//    window is going, so a window calls LaFormDestroy from its own destructor,
//    while its controls still exist.
// Events the filter sees are never swallowed: Show and Close are delivered to
// the window by the filter itself, so the window handles each exactly once.
//
// The INI object comes from the UserIni the component is given: the window
// creates it and hands the same one to the windows it opens, so that they all
// read and write one file through one object. A component given none makes
// its own, on the places Qt knows, when it first needs it.
//
// Controls are found by walking the window's objects and read and written by
// property name through the meta-object system, as the table of control kinds
// says (control_kinds.h). A control with a property named "Datasource" (any
// case) is data-aware and never kept; classes that are only known by name are
// recognised by their class name without namespace.

#include <QFlags>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <memory>

#include "formstate/user_ini.h"

class QWidget;

namespace porter {

namespace formstate {
struct StoredControl;
}

class TOnFormInfoIni : public QObject {
    Q_OBJECT
    Q_PROPERTY(TSaveEdits SaveEdits READ SaveEdits WRITE setSaveEdits)
    Q_PROPERTY(TSystemDirectory DefaultDirectory READ DefaultDirectory WRITE setDefaultDirectory)
    Q_PROPERTY(TSaveForms SaveForm READ SaveForm WRITE setSaveForm)
    Q_PROPERTY(bool PanelFilter READ PanelFilter WRITE setPanelFilter)
    Q_PROPERTY(TLoadOptions Options READ Options WRITE setOptions)

public:
    // Kinds of control whose state may be kept, in their traditional order.
    enum TSaveEdit {
        feTEdit = 1 << 0,
        feTCheck = 1 << 1,
        feTComboValue = 1 << 2,
        feTComboBox = 1 << 3,
        feTColorCombo = 1 << 4,
        feTCurrencyEdit = 1 << 5,
        feTDateEdit = 1 << 6,
        feTDirectoryEdit = 1 << 7,
        feTFileNameEdit = 1 << 8,
        feTGrid = 1 << 9,
        feTListBox = 1 << 10,
        feTListValue = 1 << 11,
        feTListView = 1 << 12,
        feTMemo = 1 << 13,
        feTPageControl = 1 << 14,
        feTPopup = 1 << 15,
        feTRadio = 1 << 16,
        feTRadioGroup = 1 << 17,
        feTRichEdit = 1 << 18,
        feTSpeedButton = 1 << 19,
        feTSpinEdit = 1 << 20,
        feTVirtualTrees = 1 << 21,
    };
    Q_DECLARE_FLAGS(TSaveEdits, TSaveEdit)
    Q_FLAG(TSaveEdits)

    enum TSaveForm {
        sfSavePos = 1 << 0,      // top and left
        sfSaveSize = 1 << 1,     // width and height
        sfSaveSizes = 1 << 2,    // splitter positions
        sfSameMonitor = 1 << 3,  // a secondary window goes to the main window's monitor
    };
    Q_DECLARE_FLAGS(TSaveForms, TSaveForm)
    Q_FLAG(TSaveForms)

    enum TLoadOption {
        loFreeIni = 1 << 0,     // free the INI object after each read
        loAutoUpdate = 1 << 1,  // store the file after each write
        loAutoLoad = 1 << 2,    // read when the window is shown
        loAutoWrite = 1 << 3,   // write when the window is closed or destroyed
    };
    Q_DECLARE_FLAGS(TLoadOptions, TLoadOption)
    Q_FLAG(TLoadOptions)

    enum TSystemDirectory { sdUnknown, sdHome, sdUser, sdDocuments, sdImages, sdExe, sdTmp, sdSystemRoot, sdData };
    Q_ENUM(TSystemDirectory)

    // Events; a handler may clear (or, for TOnIniString, replace) its reference argument.
    using TEventIni = std::function<void(TIniFile* AInifile, bool& KeepOn)>;
    using TOnIniComponent = std::function<void(QObject* AComponent, TIniFile* AInifile, bool& KeepOnComponent)>;
    using TOnIniComponentEdit = std::function<void(QObject* AComponent, TSaveEdit ATypeEditInProgress,
                                                   TIniFile* AInifile, bool& KeepOnComponent)>;
    using TOnIniString = std::function<void(QObject* AComponent, TIniFile* AInifile, QString& Default)>;
    using TNotifyEvent = std::function<void(QObject* Sender)>;

    explicit TOnFormInfoIni(QObject* owner = nullptr, std::shared_ptr<UserIni> iniFiles = {});
    ~TOnFormInfoIni() override;

    // The INI objects this component reads and writes, to share with other windows.
    const std::shared_ptr<UserIni>& IniFiles();

    TSaveEdits SaveEdits() const { return saveEdits_; }
    void setSaveEdits(TSaveEdits v) { saveEdits_ = v; }
    TSystemDirectory DefaultDirectory() const { return defaultDirectory_; }
    void setDefaultDirectory(TSystemDirectory v) { defaultDirectory_ = v; }
    TSaveForms SaveForm() const { return saveForm_; }
    void setSaveForm(TSaveForms v) { saveForm_ = v; }
    bool PanelFilter() const { return panelFilter_; }
    void setPanelFilter(bool v) { panelFilter_ = v; }
    TLoadOptions Options() const { return options_; }
    void setOptions(TLoadOptions v) { options_ = v; }

    TEventIni OnIniLoaded, OnIniLoad, OnIniWrite, OnIniWrited;
    TOnIniComponent OnWriteComponent, OnReadComponent;
    TOnIniComponentEdit OnReadWriteComponent;
    TNotifyEvent OnFormShow, OnFormDestroy, OnFormCreate;
    TOnIniString OnDefaultDirectory;

    // The window the component is attached to (null when detached).
    QWidget* Form() const;

    // The handlers run on the window's creation, showing and destruction.
    Q_INVOKABLE void LaFormCreate(QObject* Sender);
    Q_INVOKABLE void LaFormShow(QObject* Sender);
    Q_INVOKABLE void LaFormDestroy(QObject* Sender);

    // Overridable operations.
    virtual bool IsKindKept(QObject* AComponent, TSaveEdit AKind);
    virtual void ReadPlacement(QWidget* AForm, TIniFile* AInifile);
    virtual void WritePlacement(QWidget* AForm, TIniFile* AInifile);
    virtual void FreeIniIfAsked();
    virtual void FitToMainMonitor(QWidget* AForm);
    virtual void FitToScreen(QWidget* AForm, TIniFile* AInifile);
    virtual void ReadOnCreate(QObject* Sender);
    virtual void ExecuteReadAll(bool ASameName);
    virtual void ExecuteRead(QWidget* AForm);
    // Runs the typed readers on one control; true when one of them applied.
    virtual bool ReadControl(QObject* AComponent, const QString& ASection, TIniFile* AInifile);
    virtual void ExecuteWriteAll(bool ASameName);
    virtual void ExecuteWrite(QWidget* AForm);
    virtual void Reserved();

    // The application's main window, used by sfSameMonitor. Unless set, the first
    // window whose component ran its creation handler.
    static void setApplicationMainWindow(QWidget* window);
    static QWidget* applicationMainWindow();

    // The directory a TSystemDirectory stands for (empty for sdUnknown).
    static QString WellKnownDirectory(TSystemDirectory directory);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Calls visit on each control of the window, depth first; visit returns
    // whether the walk may go into the control's children.
    void forEachControl(QWidget* AForm, const std::function<bool(QObject*)>& visit);
    bool readOne(QObject* control, const QString& section, TIniFile* ini);
    bool writeOne(QObject* control, const QString& section, TIniFile* ini);
    formstate::StoredControl storedControl(QObject* control, const QString& section, TIniFile* ini);
    QString restoredDirectory(QObject* control, TIniFile* ini, const QString& directory);
    void runCreate();
    TIniFile* userIni();

    TSaveEdits saveEdits_;
    TSystemDirectory defaultDirectory_ = sdUnknown;
    TSaveForms saveForm_;
    bool panelFilter_ = false;
    TLoadOptions options_ = TLoadOptions(loFreeIni | loAutoUpdate | loAutoLoad | loAutoWrite);

    std::shared_ptr<UserIni> iniFiles_;
    QPointer<QWidget> form_;
    bool created_ = false;
    bool writingAll_ = false;
};

}  // namespace porter

Q_DECLARE_OPERATORS_FOR_FLAGS(porter::TOnFormInfoIni::TSaveEdits)
Q_DECLARE_OPERATORS_FOR_FLAGS(porter::TOnFormInfoIni::TSaveForms)
Q_DECLARE_OPERATORS_FOR_FLAGS(porter::TOnFormInfoIni::TLoadOptions)
