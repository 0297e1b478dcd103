#pragma once
// The component-migration window. Convertir migrates, in place and in the order
// shown, every file that FileListBox shows (the user's selection plays no part).
// TForm1 is the migration engine itself and its host: the log is Messages, the
// yield hook processes the window's events, and ch_utf8 says whether files are
// re-encoded first.


#include <QWidget>

#include "migrator/migration_engine.h"
#include "windows/widgets/run_guard.h"
#include "windows/widgets/window_host.h"

class QCheckBox;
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
}
namespace Ui {
class TForm1;
}

class TForm1 : public QWidget, public WindowHost, public porter::migrator::MigrationEngine {
    Q_OBJECT

public:
    explicit TForm1(QWidget* parent = nullptr);
    ~TForm1() override;

    // The controls, under the names the form description gives them.
    QCheckBox* ch_utf8;
    TDirectoryEdit* DirectoryEdit;
    TDirectoryEdit* DirectoryListBox;  // carried by the form, used by nothing
    porter::TOnFormInfoIni* OnFormInfoIni;
    QFrame* Panel1;
    TFileListBox* FileListBox;
    QPushButton* Convertir;
    TFilterComboBox* FilterComboBox;
    QPlainTextEdit* Messages;
    QFrame* Panel2;
    // Between the list and the log, so that the panes grow with the window.
    QSplitter* Splitter;
    // The run's controls: the cancel button, how far the run is and, once it
    // is over, what it did.
    QPushButton* Annuler;
    QProgressBar* Progress;
    QLabel* StatusLine;

    bool running() const { return run_.running(); }

    bool utf8Checked() const override;

public slots:
    void ConvertirClick(QObject* Sender);
    void DirectoryEdit1Change(QObject* Sender);
    void DirectoryEditChange(QObject* Sender);
    void FilterComboBoxChange(QObject* Sender);
    void FormShow(QObject* Sender);
    void OnFormInfoIniFormShow(QObject* Sender);

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    Ui::TForm1* ui_;
    RunGuard run_;
    bool closeAfterRun_ = false;  // the user closed the window during the run
};

// The one window of the program.
extern TForm1* Form1;
