#pragma once
// The converter's window, in two builds of the one unit:
// - porter (the default): Convertir merges the translation file current in
//   FileListBox with the one current in FileListBoxLang2 and asks where to save;
// - the tree converter (F_PORTER_TREE defined): Convertir converts every unit
//   and form file of the tree under DirectoryEdit, with the earlier rule revision.
// TForm1 is the engine itself: the rewriters are its overridable methods, and it
// is the engine's host (message log and yield hook).

#include <memory>
#include <optional>
#include <string>

#include <QWidget>

#include "converter/converter_engine.h"
#include "windows/widgets/run_window.h"
#ifndef F_PORTER_TREE
#include "converter/po_merge.h"
#endif

class QCheckBox;
class QFileDialog;
class QFrame;
class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QSplitter;
class TDirectoryEdit;
class TFileListBox;
class TFilterComboBox;
namespace porter {
class TOnFormInfoIni;
class UserIni;
}
namespace Ui {
class TForm1;
}

class TForm1 : public QWidget,
               public RunWindow,
               public porter::converter::ConverterEngine
#ifndef F_PORTER_TREE
    ,
               public porter::converter::MergeDialogs
#endif
{
    Q_OBJECT

public:
    // iniFiles: the INI objects the window's state goes to; by default its own,
    // in the places Qt knows.
    explicit TForm1(std::shared_ptr<porter::UserIni> iniFiles = {}, QWidget* parent = nullptr);
    ~TForm1() override;

    // The controls, under the names the form description gives them.
    QCheckBox* ch_utf8;
    TDirectoryEdit* DirectoryEdit;
#ifndef F_PORTER_TREE
    TFileListBox* FileListBoxLang2;
#endif
    porter::TOnFormInfoIni* OnFormInfoIni;
    QFrame* Panel1;
    TFileListBox* FileListBox;
    QPushButton* Convertir;
    TFilterComboBox* FilterComboBox;
    QPlainTextEdit* Messages;
    QFrame* Panel2;
    // Between the lists and the log, so that the panes grow with the window.
    QSplitter* Splitter;
#ifdef F_PORTER_TREE
    // The run's controls: the preview, the cancel button, how far the run is
    // and, once it is over, what it did.
    QPushButton* Apercu;
    QPushButton* Annuler;
    QProgressBar* Progress;
    QLabel* StatusLine;
#else
    QFileDialog* SaveDialog;

    // Where the merge shows its messages and asks for the output file; the window
    // itself unless replaced (tests answer the dialogs this way).
    void setMergeDialogs(porter::converter::MergeDialogs* dialogs);

    void showMessage(const std::string& text) override;
    std::optional<std::string> askSavePath(const std::string& initialDirectory) override;
#endif

public slots:
    void ConvertirClick(QObject* Sender);
#ifdef F_PORTER_TREE
    // Runs the conversion without writing and shows what it would change.
    void ApercuClick(QObject* Sender);
#endif
    void DirectoryEditChange(QObject* Sender);
    void FilterComboBoxChange(QObject* Sender);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
#ifndef F_PORTER_TREE
    // The merge, and the log line saying what became of its result.
    void mergeSelectedFiles();
#endif

#ifdef F_PORTER_TREE
    // Converts every unit and form file of the tree under DirectoryEdit.
    void convertTree();
#endif

    Ui::TForm1* ui_;
#ifndef F_PORTER_TREE
    porter::converter::MergeDialogs* dialogs_ = this;
#endif
};
