#pragma once
// The component-migration window. Convertir migrates, in place and in the order
// shown, every file that FileListBox shows (the user's selection plays no part).
// TForm1 is the migration engine itself and its host: the log is Messages, the
// yield hook processes the window's events, and ch_utf8 says whether files are
// re-encoded first. Aperçu runs the same migration without writing and shows
// what it would change.

#include <QWidget>
#include <memory>

#include "migrator/migration_engine.h"
#include "windows/widgets/run_window.h"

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
class UserIni;
}
namespace Ui {
class TForm1;
}

class TForm1 : public QWidget, public RunWindow, public porter::migrator::MigrationEngine {
    Q_OBJECT

public:
    // iniFiles: the INI objects the window's state goes to; by default its own,
    // in the places Qt knows.
    explicit TForm1(std::shared_ptr<porter::UserIni> iniFiles = {}, QWidget* parent = nullptr);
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
    // The run's controls: the preview, the cancel button, how far the run is
    // and, once it is over, what it did.
    QPushButton* Apercu;
    QPushButton* Annuler;
    QProgressBar* Progress;
    QLabel* StatusLine;

    bool utf8Checked() const override;

public slots:
    void ConvertirClick(QObject* Sender);
    // Runs the migration without writing and shows what it would change.
    void ApercuClick(QObject* Sender);
    void DirectoryEdit1Change(QObject* Sender);
    void DirectoryEditChange(QObject* Sender);
    void FilterComboBoxChange(QObject* Sender);
    void FormShow(QObject* Sender);
    void OnFormInfoIniFormShow(QObject* Sender);

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    // Migrates every file the list shows, in the order shown.
    void migrateShownFiles();

    Ui::TForm1* ui_;
};
