#include "windows/porter/converter_window.h"

#include <QCloseEvent>
#include <QPushButton>

#include "windows/formstate/U_OnFormInfoIni.h"
#include "windows/widgets/directory_edit.h"
#include "windows/widgets/file_list_box.h"
#include "windows/widgets/filter_combo_box.h"
#include "windows/widgets/window_size.h"

ConverterWindow::ConverterWindow(QWidget* parent, porter::converter::Revision revision,
                                 std::shared_ptr<porter::UserIni> iniFiles)
    : QWidget(parent),
      RunWindow(this),
      ConverterEngine(static_cast<porter::Host&>(*this), revision),
      iniFiles_(std::move(iniFiles)) {}

ConverterWindow::~ConverterWindow() {
    // The state is written while the controls still exist.
    if (OnFormInfoIni != nullptr) OnFormInfoIni->LaFormDestroy(this);
}

void ConverterWindow::connectControls() {
    // Where the window first opens; the form state keeps it on the screen.
    move(120, 188);

    // The form state restores the directory through DirectoryEdit's Directory
    // property, which raises the same change as typing, so the lists follow.
    using porter::TOnFormInfoIni;
    OnFormInfoIni = new TOnFormInfoIni(this, std::move(iniFiles_));
    OnFormInfoIni->setObjectName(QStringLiteral("OnFormInfoIni"));
    OnFormInfoIni->setSaveEdits(TOnFormInfoIni::feTCheck | TOnFormInfoIni::feTComboValue |
                                TOnFormInfoIni::feTDirectoryEdit | TOnFormInfoIni::feTListView);

    connect(Convertir, &QPushButton::clicked, this, [this] { ConvertirClick(Convertir); });
    connect(DirectoryEdit, &TDirectoryEdit::DirectoryChanged, this, [this] { DirectoryEditChange(DirectoryEdit); });
    // A restored entry counts as a change too, so the list shows what the box says.
    connect(FilterComboBox, &QComboBox::currentIndexChanged, this, [this] { FilterComboBoxChange(FilterComboBox); });

    FileListBox->setMask(FilterComboBox->Mask());
    FileListBox->setFocus();

    fitPlacedControls(Panel1);
    setPaneMinimumSizes(Splitter, 32, 6);
}

void ConverterWindow::DirectoryEditChange(QObject*) {
    FileListBox->setDirectory(DirectoryEdit->Directory());
    directoryChanged();
    // What the window showed was about the directory before.
    clearRunState();
}

void ConverterWindow::FilterComboBoxChange(QObject*) { FileListBox->setMask(FilterComboBox->Mask()); }

void ConverterWindow::closeEvent(QCloseEvent* event) {
    // The merge, which has no Annuler, is only waiting on its save dialog.
    if (!keepOpenDuringRun(event)) QWidget::closeEvent(event);
}
