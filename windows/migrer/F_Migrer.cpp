/*
 * Lets the user pick a directory and a name filter, then runs or previews a migration over the
 * files listed. The directory and filter handlers feed FileListBox, and both buttons hand its
 * entries to the engine through migrateShownFiles, so the list decides which files are processed.
 * OnFormInfoIni restores the saved controls around the first show and writes them back from the
 * destructor.
 */
#include "windows/migrer/F_Migrer.h"

#include <string>
#include <vector>

#include <QDir>
#include <QShowEvent>

#include "ui_F_Migrer.h"
#include "windows/formstate/U_OnFormInfoIni.h"
#include "windows/widgets/directory_edit.h"
#include "windows/widgets/file_list_box.h"
#include "windows/widgets/filter_combo_box.h"
#include "windows/widgets/window_size.h"

// The engine receives this same window as its Host, so the two share one lifetime.
TForm1::TForm1(std::shared_ptr<porter::UserIni> iniFiles, QWidget* parent)
    : QWidget(parent), RunWindow(this), MigrationEngine(static_cast<porter::Host&>(*this)), ui_(new Ui::TForm1) {
    ui_->setupUi(this);
    setUpRun(*ui_, {406});
    // Where the window first opens; the form state keeps it on the screen.
    move(120, 188);
    ch_utf8 = ui_->ch_utf8;
    DirectoryEdit = ui_->DirectoryEdit;
    DirectoryListBox = ui_->DirectoryListBox;
    Panel1 = ui_->Panel1;
    FileListBox = ui_->FileListBox;
    Convertir = ui_->Convertir;
    FilterComboBox = ui_->FilterComboBox;
    Messages = ui_->Messages;
    Panel2 = ui_->Panel2;
    Splitter = ui_->Splitter;
    Apercu = ui_->Apercu;
    Annuler = ui_->Annuler;
    Progress = ui_->Progress;
    StatusLine = ui_->StatusLine;

    using porter::TOnFormInfoIni;
    OnFormInfoIni = new TOnFormInfoIni(this, std::move(iniFiles));
    OnFormInfoIni->setObjectName(QStringLiteral("OnFormInfoIni"));
    // feTComboBox is left out, so only the filter's selection is stored, not its items: a stored
    // index of 2 selects the third entry that the form itself supplies.
    OnFormInfoIni->setSaveEdits(TOnFormInfoIni::feTCheck | TOnFormInfoIni::feTComboValue |
                                TOnFormInfoIni::feTDirectoryEdit);
    // Raised after the window's own show handler and after the state is back.
    OnFormInfoIni->OnFormShow = [this](QObject* sender) { OnFormInfoIniFormShow(sender); };

    setRunStarters({Convertir, Apercu, DirectoryEdit, FilterComboBox});

    connect(Convertir, &QPushButton::clicked, this, [this] { ConvertirClick(Convertir); });
    connect(Apercu, &QPushButton::clicked, this, [this] { ApercuClick(Apercu); });
    connect(DirectoryEdit, &TDirectoryEdit::DirectoryChanged, this, [this] { DirectoryEditChange(DirectoryEdit); });
    connect(DirectoryListBox, &TDirectoryEdit::DirectoryChanged, this,
            [this] { DirectoryEdit1Change(DirectoryListBox); });
    // A restored entry raises this too; OnFormInfoIniFormShow applies the mask
    // once more after the whole state is back, for an entry restored unchanged.
    connect(FilterComboBox, &QComboBox::currentIndexChanged, this, [this] { FilterComboBoxChange(FilterComboBox); });

    fitPlacedControls(Panel1);
    setPaneMinimumSizes(Splitter, 32, 6);
}

TForm1::~TForm1() {
    // The state is written while the controls still exist.
    OnFormInfoIni->LaFormDestroy(this);
    // Frees only the struct of pointers; the widgets are children of the window and are deleted
    // later, by the QWidget destructor.
    delete ui_;
}

bool TForm1::utf8Checked() const { return ch_utf8->isChecked(); }

namespace {

long shownFiles(const TFileListBox* list) { return static_cast<long>(list->Items().size()); }

}  // namespace

void TForm1::ConvertirClick(QObject*) {
    // The count and the work are passed as callables, so the list is read when runOverFiles calls
    // them, not at the click.
    runOverFiles(DirectoryEdit->Directory(), [this] { return shownFiles(FileListBox); },
                 [this] { migrateShownFiles(); });
}

void TForm1::ApercuClick(QObject*) {
    // Uses the same migrateShownFiles as the real run, so both take their files from the same
    // list.
    previewFiles(static_cast<MigrationEngine&>(*this), tr("migration"), DirectoryEdit->Directory(),
                 [this] { return shownFiles(FileListBox); }, [this] { migrateShownFiles(); });
}

// Copies the names into a list of its own first, so later changes to FileListBox do not alter the
// entries passed on.
void TForm1::migrateShownFiles() {
    std::vector<std::string> entries;
    for (const QString& name : FileListBox->Items()) entries.push_back(name.toStdString());
    migrateFileList(DirectoryEdit->Directory().toStdString(), entries);
}

void TForm1::DirectoryEdit1Change(QObject*) {}

void TForm1::DirectoryEditChange(QObject*) {
    FileListBox->setDirectory(DirectoryEdit->Directory());
    // What the window showed was about the directory before.
    clearRunState();
}

void TForm1::FilterComboBoxChange(QObject*) { FileListBox->setMask(FilterComboBox->Mask()); }

void TForm1::FormShow(QObject*) {
    // Runs on every show, so the test for empty keeps a directory already chosen when the window
    // is hidden and shown again.
    if (DirectoryEdit->Directory().isEmpty()) DirectoryEdit->setDirectory(QDir::currentPath());
}

void TForm1::OnFormInfoIniFormShow(QObject*) { FilterComboBoxChange(this); }

void TForm1::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    FormShow(this);
}

void TForm1::closeEvent(QCloseEvent* event) {
    // When keepOpenDuringRun returns true the base handler is skipped, and the event stays as that
    // call left it.
    if (!keepOpenDuringRun(event)) QWidget::closeEvent(event);
}
