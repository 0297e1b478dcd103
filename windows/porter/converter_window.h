#pragma once
// The converter's window as both builds of the unit F_Porter have it: the
// controls they share (the directory field, the file list and its filter, the
// log, Convertir, "Traduction utf8"), the form state that keeps them, the
// handlers that point the list at the directory and the filter, and closing
// during a run. TForm1 of each build adds its own controls and what its
// Convertir does: F_Porter.h (porter: the translation-file merge) and
// F_Porter_tree.h (porter-tree: the conversion of the whole tree).
// The window is the engine itself: the rewriters are its overridable methods,
// and it is the engine's host (message log and yield hook).

#include <memory>

#include <QList>
#include <QWidget>

#include "converter/converter_engine.h"
#include "windows/widgets/run_window.h"

class QCheckBox;
class QFrame;
class QPlainTextEdit;
class QPushButton;
class QSplitter;
class TDirectoryEdit;
class TFileListBox;
class TFilterComboBox;
namespace porter {
class TOnFormInfoIni;
class UserIni;
}

class ConverterWindow : public QWidget, public RunWindow, public porter::converter::ConverterEngine {
    Q_OBJECT

public:
    ~ConverterWindow() override;

    // The controls, under the names the form description gives them.
    QCheckBox* ch_utf8 = nullptr;
    TDirectoryEdit* DirectoryEdit = nullptr;
    porter::TOnFormInfoIni* OnFormInfoIni = nullptr;
    QFrame* Panel1 = nullptr;
    TFileListBox* FileListBox = nullptr;
    QPushButton* Convertir = nullptr;
    TFilterComboBox* FilterComboBox = nullptr;
    QPlainTextEdit* Messages = nullptr;
    QFrame* Panel2 = nullptr;
    // Between the lists and the log, so that the panes grow with the window.
    QSplitter* Splitter = nullptr;

public slots:
    virtual void ConvertirClick(QObject* Sender) = 0;
    void DirectoryEditChange(QObject* Sender);
    void FilterComboBoxChange(QObject* Sender);

protected:
    // iniFiles: the INI objects the window's state goes to; by default its own,
    // in the places Qt knows.
    ConverterWindow(QWidget* parent, porter::converter::Revision revision, std::shared_ptr<porter::UserIni> iniFiles);

    // Takes the shared controls from the window's form description, once
    // set up; the panes on the right of the list open at their design widths.
    template <class Form>
    void takeControls(Form& form, const QList<int>& rightPaneWidths) {
        setUpRun(form, rightPaneWidths);
        ch_utf8 = form.ch_utf8;
        DirectoryEdit = form.DirectoryEdit;
        Panel1 = form.Panel1;
        FileListBox = form.FileListBox;
        Convertir = form.Convertir;
        FilterComboBox = form.FilterComboBox;
        Messages = form.Messages;
        Panel2 = form.Panel2;
        Splitter = form.Splitter;
        connectControls();
    }

    // What else follows the directory in a build (porter's second list).
    virtual void directoryChanged() {}

    void closeEvent(QCloseEvent* event) override;

private:
    // Handed to the form state once the controls exist.
    std::shared_ptr<porter::UserIni> iniFiles_;
    // The form state, the handlers and the window's smallest size.
    void connectControls();
};
