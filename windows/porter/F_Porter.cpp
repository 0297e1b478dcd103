/*
 * Runs the translation-file merge behind Convertir and puts its outcome in the log. ConvertirClick
 * hands runRequest a lambda that calls mergeSelectedFiles; this passes both current files to
 * ConvertitFichierPO with a SaveAnswer, which forwards the merge's questions to dialogs_, by
 * default the window itself. The answer kept there decides which log line follows and whether the
 * lists are refilled. An EngineError leaves the lambda early, so the final log line is then
 * missing.
 */
#include "windows/porter/F_Porter.h"

#include <QFileDialog>
#include <QMessageBox>

#include "common/errors.h"
#include "common/file_io.h"
#include "pipeline/file_pipeline.h"
#include "ui_F_Porter.h"
#include "windows/widgets/directory_edit.h"
#include "windows/widgets/file_list_box.h"


namespace {

std::string toStd(const QString& text) { return text.toStdString(); }

// Passes the merge's dialogs on and keeps the answer of the save dialog.
class SaveAnswer : public porter::converter::MergeDialogs {
public:
    explicit SaveAnswer(porter::converter::MergeDialogs& dialogs) : dialogs_(dialogs) {}
    void showMessage(const std::string& text) override { dialogs_.showMessage(text); }
    std::optional<std::string> askSavePath(const std::string& initialDirectory) override {
        asked = true;
        path = dialogs_.askSavePath(initialDirectory);
        return path;
    }

    // With path this tells three outcomes apart: not asked, asked but cancelled (no path), asked
    // and given a path.
    bool asked = false;
    std::optional<std::string> path;

private:
    porter::converter::MergeDialogs& dialogs_;
};

}  // namespace

TForm1::TForm1(std::shared_ptr<porter::UserIni> iniFiles, QWidget* parent)
    : ConverterWindow(parent, porter::converter::Revision::Current, std::move(iniFiles)), ui_(new Ui::TForm1) {
    ui_->setupUi(this);
    FileListBoxLang2 = ui_->FileListBoxLang2;
    // Needs setupUi done first, since the controls come from ui_. 324 is the width of the second
    // list and 406 that of the log.
    takeControls(*ui_, {324, 406});

    SaveDialog = new QFileDialog(this, tr("Enregistrer le fichier langage"));
    SaveDialog->setObjectName(QStringLiteral("SaveDialog"));
    // Qt's own dialog, which speaks the windows' French whatever the desktop.
    SaveDialog->setOption(QFileDialog::DontUseNativeDialog);
    SaveDialog->setAcceptMode(QFileDialog::AcceptSave);
    SaveDialog->setFileMode(QFileDialog::AnyFile);
    SaveDialog->setDefaultSuffix(QStringLiteral("po"));
    SaveDialog->setNameFilter(tr("Fichier langage (*.po)"));
    SaveDialog->setViewMode(QFileDialog::Detail);
    SaveDialog->setSizeGripEnabled(true);
    // Replacing an existing file is confirmed: the dialog asks by default.

    setRunStarters({Convertir, DirectoryEdit, FilterComboBox});
}

// Frees only the structure of pointers; the widgets are the window's children and go with QWidget.
TForm1::~TForm1() { delete ui_; }

void TForm1::ConvertirClick(QObject*) {
    runRequest([this] {
        clearLog();
        restartYield();
        mergeSelectedFiles();
        addMessage("-> Tout est fini .");
    });
}

// The second list gets the directory but no mask, so the filter never narrows it.
void TForm1::directoryChanged() { FileListBoxLang2->setDirectory(DirectoryEdit->Directory()); }

void TForm1::mergeSelectedFiles() {
    const std::string file1 = toStd(FileListBox->FileName());
    const std::string file2 = toStd(FileListBoxLang2->FileName());
    if (file1.empty() || file2.empty()) {
        // The merge itself would name only an empty path; the user needs to
        // know which list to pick a file in.
        addMessage(porter::convertedLine(porter::baseName(file1)));
        throw porter::EngineError(file1.empty() && file2.empty() ? "Aucun fichier choisi dans les deux listes."
                                  : file1.empty() ? "Aucun fichier choisi dans la première liste."
                                                  : "Aucun fichier choisi dans la seconde liste.");
    }
    SaveAnswer answer(*dialogs_);
    ConvertitFichierPO(file1, porter::baseName(file1), file2, porter::baseName(file2), answer);
    // The merge ended without asking for a path, so no save is reported; ConvertirClick still logs
    // its last line.
    if (!answer.asked) return;
    if (!answer.path) {
        addMessage("-> Enregistrement annulé : aucun fichier écrit.");
        return;
    }
    addMessage("-> Fichier enregistré : " + *answer.path);
    // The lists show the new file without a restart.
    FileListBox->UpdateFileList();
    FileListBoxLang2->UpdateFileList();
}

// Null makes the window answer again. The pointer is not owned, so the object must outlive its use
// here.
void TForm1::setMergeDialogs(porter::converter::MergeDialogs* dialogs) { dialogs_ = dialogs ? dialogs : this; }

void TForm1::showMessage(const std::string& text) {
    QMessageBox::information(this, windowTitle(), QString::fromStdString(text));
}

std::optional<std::string> TForm1::askSavePath(const std::string& initialDirectory) {
    SaveDialog->setDirectory(QString::fromStdString(initialDirectory));
    // The same dialog serves each save, so the name left from the last one is cleared.
    SaveDialog->selectFile(QString());
    if (SaveDialog->exec() != QDialog::Accepted || SaveDialog->selectedFiles().isEmpty()) return std::nullopt;
    return toStd(SaveDialog->selectedFiles().first());
}
