#include "windows/porter/F_Porter.h"

#include <QFileDialog>
#include <QMessageBox>

#include "common/errors.h"
#include "common/file_io.h"
#include "windows/formstate/U_OnFormInfoIni.h"
#include "windows/widgets/directory_edit.h"
#include "windows/widgets/file_list_box.h"
#include "windows/widgets/filter_combo_box.h"

#ifdef F_PORTER_TREE
#include "converter/driver.h"
#include "converter/file_count.h"
#include "ui_F_Porter_tree.h"
#else
#include "ui_F_Porter.h"
#endif

using porter::converter::ConverterEngine;
using porter::converter::Revision;

namespace {

#ifdef F_PORTER_TREE
// The tree converter keeps the earlier rules: it renames the two form-state
// properties and removes nothing.
constexpr Revision kRevision = Revision::Earlier;
#else
constexpr Revision kRevision = Revision::Current;
#endif

std::string toStd(const QString& text) { return text.toStdString(); }

#ifdef F_PORTER_TREE
long filesToConvertUnder(const QString& directory) {
    return porter::converter::countFilesToConvert(toStd(directory));
}
#endif

}  // namespace

TForm1::TForm1(std::shared_ptr<porter::UserIni> iniFiles, QWidget* parent)
    : QWidget(parent),
      RunWindow(this),
      ConverterEngine(static_cast<porter::Host&>(*this), kRevision),
      ui_(new Ui::TForm1) {
    ui_->setupUi(this);
#ifdef F_PORTER_TREE
    setUpRun(*ui_, {406});
#else
    setUpRun(*ui_, {324, 406});
#endif
    // Where the window first opens; the form state keeps it on the screen.
    move(120, 188);
    ch_utf8 = ui_->ch_utf8;
    DirectoryEdit = ui_->DirectoryEdit;
#ifndef F_PORTER_TREE
    FileListBoxLang2 = ui_->FileListBoxLang2;
#endif
    Panel1 = ui_->Panel1;
    FileListBox = ui_->FileListBox;
    Convertir = ui_->Convertir;
    FilterComboBox = ui_->FilterComboBox;
    Messages = ui_->Messages;
    Panel2 = ui_->Panel2;
    Splitter = ui_->Splitter;
#ifdef F_PORTER_TREE
    Apercu = ui_->Apercu;
    Annuler = ui_->Annuler;
    Progress = ui_->Progress;
    StatusLine = ui_->StatusLine;
#endif

#ifndef F_PORTER_TREE
    SaveDialog = new QFileDialog(this, tr("Enregistrer le fichier langage"));
    SaveDialog->setObjectName(QStringLiteral("SaveDialog"));
    SaveDialog->setAcceptMode(QFileDialog::AcceptSave);
    SaveDialog->setFileMode(QFileDialog::AnyFile);
    SaveDialog->setDefaultSuffix(QStringLiteral("po"));
    SaveDialog->setNameFilter(tr("Fichier langage (*.po)"));
    SaveDialog->setViewMode(QFileDialog::Detail);
    SaveDialog->setSizeGripEnabled(true);
    // Replacing an existing file is confirmed: the dialog asks by default.
#endif

    // The form state restores the directory through DirectoryEdit's Directory
    // property, which raises the same change as typing, so the lists follow.
    using porter::TOnFormInfoIni;
    OnFormInfoIni = new TOnFormInfoIni(this, std::move(iniFiles));
    OnFormInfoIni->setObjectName(QStringLiteral("OnFormInfoIni"));
    OnFormInfoIni->setSaveEdits(TOnFormInfoIni::feTCheck | TOnFormInfoIni::feTComboValue |
                                TOnFormInfoIni::feTDirectoryEdit | TOnFormInfoIni::feTListView);

#ifdef F_PORTER_TREE
    setRunStarters({Convertir, Apercu, DirectoryEdit, FilterComboBox});
    connect(Apercu, &QPushButton::clicked, this, [this] { ApercuClick(Apercu); });
#else
    setRunStarters({Convertir, DirectoryEdit, FilterComboBox});
#endif

    connect(Convertir, &QPushButton::clicked, this, [this] { ConvertirClick(Convertir); });
    connect(DirectoryEdit, &TDirectoryEdit::DirectoryChanged, this, [this] { DirectoryEditChange(DirectoryEdit); });
    // A restored entry counts as a change too, so the list shows what the box says.
    connect(FilterComboBox, &QComboBox::currentIndexChanged, this, [this] { FilterComboBoxChange(FilterComboBox); });

    FileListBox->setMask(FilterComboBox->Mask());
    FileListBox->setFocus();
}

TForm1::~TForm1() {
    // The state is written while the controls still exist.
    OnFormInfoIni->LaFormDestroy(this);
    delete ui_;
}

void TForm1::ConvertirClick(QObject*) {
#ifdef F_PORTER_TREE
    runOverFiles(DirectoryEdit->Directory(), [this] { return filesToConvertUnder(DirectoryEdit->Directory()); },
                 [this] { convertTree(); });
#else
    runRequest([this] {
        clearLog();
        restartYield();
        mergeSelectedFiles();
        addMessage("-> Tout est fini .");
    });
#endif
}

#ifdef F_PORTER_TREE
void TForm1::ApercuClick(QObject*) {
    previewFiles(static_cast<ConverterEngine&>(*this), tr("conversion"), DirectoryEdit->Directory(),
                 [this] { return filesToConvertUnder(DirectoryEdit->Directory()); }, [this] { convertTree(); });
}

void TForm1::convertTree() {
    porter::converter::Driver(*this, *this).ConvertirDir(toStd(DirectoryEdit->Directory()));
    addMessage("-> Tout est fini .");
}
#endif

void TForm1::DirectoryEditChange(QObject*) {
    FileListBox->setDirectory(DirectoryEdit->Directory());
#ifndef F_PORTER_TREE
    FileListBoxLang2->setDirectory(DirectoryEdit->Directory());
#endif
}

void TForm1::FilterComboBoxChange(QObject*) { FileListBox->setMask(FilterComboBox->Mask()); }

void TForm1::closeEvent(QCloseEvent* event) {
    // The merge, which has no Annuler, is only waiting on its save dialog.
    if (!keepOpenDuringRun(event)) QWidget::closeEvent(event);
}

#ifndef F_PORTER_TREE
namespace {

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

    bool asked = false;
    std::optional<std::string> path;

private:
    porter::converter::MergeDialogs& dialogs_;
};

}  // namespace

void TForm1::mergeSelectedFiles() {
    const std::string file1 = toStd(FileListBox->FileName());
    const std::string file2 = toStd(FileListBoxLang2->FileName());
    if (file1.empty() || file2.empty()) {
        // The merge itself would name only an empty path; the user needs to
        // know which list to pick a file in.
        addMessage("  - Fichier " + porter::baseName(file1) + " converti...");
        throw porter::EngineError(file1.empty() && file2.empty() ? "Aucun fichier choisi dans les deux listes."
                                  : file1.empty() ? "Aucun fichier choisi dans la première liste."
                                                  : "Aucun fichier choisi dans la seconde liste.");
    }
    SaveAnswer answer(*dialogs_);
    ConvertitFichierPO(file1, porter::baseName(file1), file2, porter::baseName(file2), answer);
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

void TForm1::setMergeDialogs(porter::converter::MergeDialogs* dialogs) { dialogs_ = dialogs ? dialogs : this; }

void TForm1::showMessage(const std::string& text) {
    QMessageBox::information(this, windowTitle(), QString::fromStdString(text));
}

std::optional<std::string> TForm1::askSavePath(const std::string& initialDirectory) {
    SaveDialog->setDirectory(QString::fromStdString(initialDirectory));
    SaveDialog->selectFile(QString());
    if (SaveDialog->exec() != QDialog::Accepted || SaveDialog->selectedFiles().isEmpty()) return std::nullopt;
    return toStd(SaveDialog->selectedFiles().first());
}
#endif
