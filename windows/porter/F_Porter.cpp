#include "windows/porter/F_Porter.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QFileDialog>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>

#include "common/file_io.h"
#include "windows/formstate/U_OnFormInfoIni.h"
#include "windows/widgets/directory_edit.h"
#include "windows/widgets/file_list_box.h"
#include "windows/widgets/filter_combo_box.h"

#ifdef F_PORTER_TREE
#include "ui_F_Porter_tree.h"
#else
#include "ui_F_Porter.h"
#endif

using porter::converter::ConverterEngine;
using porter::converter::Revision;

TForm1* Form1 = nullptr;

namespace {

#ifdef F_PORTER_TREE
// The tree converter keeps the earlier rules: it renames the two form-state
// properties and removes nothing.
constexpr Revision kRevision = Revision::Earlier;
#else
constexpr Revision kRevision = Revision::Current;
#endif

std::string toStd(const QString& text) { return text.toStdString(); }

}  // namespace

TForm1::TForm1(QWidget* parent)
    : QWidget(parent), ConverterEngine(static_cast<porter::Host&>(*this), kRevision), ui_(new Ui::TForm1), run_(this) {
    ui_->setupUi(this);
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
    setLog(Messages);
    Panel2 = ui_->Panel2;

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
    OnFormInfoIni = new TOnFormInfoIni(this);
    OnFormInfoIni->setObjectName(QStringLiteral("OnFormInfoIni"));
    OnFormInfoIni->setSaveEdits(TOnFormInfoIni::feTCheck | TOnFormInfoIni::feTComboValue |
                                TOnFormInfoIni::feTDirectoryEdit | TOnFormInfoIni::feTListView);

    run_.setControls({Convertir, DirectoryEdit, FilterComboBox});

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
    if (run_.running()) return;
    run_.run([this] {
        Messages->clear();
        restartYield();
        restartSummary();
#ifdef F_PORTER_TREE
        ConvertirDir(toStd(DirectoryEdit->Directory()));
#else
        const std::string file1 = toStd(FileListBox->FileName());
        const std::string file2 = toStd(FileListBoxLang2->FileName());
        ConvertitFichierPO(file1, porter::baseName(file1), file2, porter::baseName(file2), *dialogs_);
#endif
        addMessage("-> Tout est fini .");
    });
    showSummary(this);
}

void TForm1::DirectoryEditChange(QObject*) {
    FileListBox->setDirectory(DirectoryEdit->Directory());
#ifndef F_PORTER_TREE
    FileListBoxLang2->setDirectory(DirectoryEdit->Directory());
#endif
}

void TForm1::FilterComboBoxChange(QObject*) { FileListBox->setMask(FilterComboBox->Mask()); }

void TForm1::closeEvent(QCloseEvent* event) {
    // The run holds the window's lists and log; it ends before the window does.
    if (run_.running())
        event->ignore();
    else
        QWidget::closeEvent(event);
}

#ifndef F_PORTER_TREE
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
