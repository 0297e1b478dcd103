#include "windows/migrer/F_Migrer.h"

#include <string>
#include <vector>

#include <QCheckBox>
#include <QCloseEvent>
#include <QShowEvent>
#include <QDir>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSplitter>

#include "windows/formstate/U_OnFormInfoIni.h"
#include "ui_F_Migrer.h"
#include "windows/widgets/directory_edit.h"
#include "windows/widgets/file_list_box.h"
#include "windows/widgets/filter_combo_box.h"
#include "windows/widgets/pane_splitter.h"

TForm1* Form1 = nullptr;

TForm1::TForm1(QWidget* parent)
    : QWidget(parent), MigrationEngine(static_cast<porter::Host&>(*this)), ui_(new Ui::TForm1), run_(this) {
    ui_->setupUi(this);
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
    setLog(Messages);
    Panel2 = ui_->Panel2;
    Splitter = ui_->Splitter;
    openPanesAtDesignWidths(Splitter, {406});
    Annuler = ui_->Annuler;
    Progress = ui_->Progress;
    StatusLine = ui_->StatusLine;
    setRunControls(Progress, Annuler, StatusLine);

    using porter::TOnFormInfoIni;
    OnFormInfoIni = new TOnFormInfoIni(this);
    OnFormInfoIni->setObjectName(QStringLiteral("OnFormInfoIni"));
    OnFormInfoIni->setSaveEdits(TOnFormInfoIni::feTCheck | TOnFormInfoIni::feTComboValue |
                                TOnFormInfoIni::feTDirectoryEdit);
    // Raised after the window's own show handler and after the state is back.
    OnFormInfoIni->OnFormShow = [this](QObject* sender) { OnFormInfoIniFormShow(sender); };

    run_.setControls({Convertir, DirectoryEdit, FilterComboBox});

    connect(Convertir, &QPushButton::clicked, this, [this] { ConvertirClick(Convertir); });
    connect(DirectoryEdit, &TDirectoryEdit::DirectoryChanged, this, [this] { DirectoryEditChange(DirectoryEdit); });
    connect(DirectoryListBox, &TDirectoryEdit::DirectoryChanged, this,
            [this] { DirectoryEdit1Change(DirectoryListBox); });
    // A restored entry raises this too; OnFormInfoIniFormShow applies the mask
    // once more after the whole state is back, for an entry restored unchanged.
    connect(FilterComboBox, &QComboBox::currentIndexChanged, this, [this] { FilterComboBoxChange(FilterComboBox); });
}

TForm1::~TForm1() {
    // The state is written while the controls still exist.
    OnFormInfoIni->LaFormDestroy(this);
    delete ui_;
}

bool TForm1::utf8Checked() const { return ch_utf8->isChecked(); }

void TForm1::ConvertirClick(QObject*) {
    const bool finished = run_.run([this] {
        Messages->clear();
        requireDirectory(DirectoryEdit->Directory());
        std::vector<std::string> entries;
        for (const QString& name : FileListBox->Items()) entries.push_back(name.toStdString());
        beginRun(static_cast<long>(entries.size()));
        restartYield();
        try {
            migrateFileList(DirectoryEdit->Directory().toStdString(), entries);
        } catch (const porter::RunStopped&) {
            logStopped();
        }
    });
    endRun(!finished);
    if (closeAfterRun_) close();
}

void TForm1::DirectoryEdit1Change(QObject*) {}

void TForm1::DirectoryEditChange(QObject*) { FileListBox->setDirectory(DirectoryEdit->Directory()); }

void TForm1::FilterComboBoxChange(QObject*) { FileListBox->setMask(FilterComboBox->Mask()); }

void TForm1::FormShow(QObject*) {
    if (DirectoryEdit->Directory().isEmpty()) DirectoryEdit->setDirectory(QDir::currentPath());
}

void TForm1::OnFormInfoIniFormShow(QObject*) { FilterComboBoxChange(this); }

void TForm1::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    FormShow(this);
}

void TForm1::closeEvent(QCloseEvent* event) {
    if (!run_.running()) {
        QWidget::closeEvent(event);
        return;
    }
    // The run holds the window's list and log; it ends before the window
    // does, between two files if the user says so.
    event->ignore();
    if (!closeAfterRun_ && askStopForClose(this)) closeAfterRun_ = true;
}
