#include "windows/porter/F_Porter_tree.h"

#include <QComboBox>
#include <QLabel>

#include "converter/driver.h"
#include "converter/file_count.h"
#include "ui_F_Porter_tree.h"
#include "windows/widgets/directory_edit.h"
#include "windows/widgets/filter_combo_box.h"
#include "windows/widgets/window_size.h"

using porter::converter::ConverterEngine;
using porter::converter::Revision;

TForm1* Form1 = nullptr;

namespace {

long filesToConvertUnder(const QString& directory) {
    return porter::converter::countFilesToConvert(directory.toStdString());
}

}  // namespace

// The tree converter keeps the earlier rules unless told otherwise: they
// rename the two form-state properties and remove nothing.
TForm1::TForm1(QWidget* parent) : ConverterWindow(parent, Revision::Earlier), ui_(new Ui::TForm1) {
    ui_->setupUi(this);
    takeControls(*ui_, {406});
    lb_Regles = ui_->lb_Regles;
    cbx_Regles = ui_->cbx_Regles;
    Apercu = ui_->Apercu;
    Annuler = ui_->Annuler;
    Progress = ui_->Progress;
    StatusLine = ui_->StatusLine;

    setRunStarters({Convertir, Apercu, DirectoryEdit, FilterComboBox, cbx_Regles});
    connect(Apercu, &QPushButton::clicked, this, [this] { ApercuClick(Apercu); });

    fitPlacedControls(Panel1);
    setPaneMinimumSizes(Splitter, 24, 6);
}

TForm1::~TForm1() { delete ui_; }

Revision TForm1::chosenRevision() const {
    return cbx_Regles->currentIndex() == 1 ? Revision::Current : Revision::Earlier;
}

void TForm1::ConvertirClick(QObject*) {
    setRevision(chosenRevision());
    runOverFiles(DirectoryEdit->Directory(), [this] { return filesToConvertUnder(DirectoryEdit->Directory()); },
                 [this] { convertTree(); });
}

void TForm1::ApercuClick(QObject*) {
    setRevision(chosenRevision());
    previewFiles(static_cast<ConverterEngine&>(*this), tr("conversion"), DirectoryEdit->Directory(),
                 [this] { return filesToConvertUnder(DirectoryEdit->Directory()); }, [this] { convertTree(); });
}

void TForm1::convertTree() {
    porter::converter::Driver(*this, *this).ConvertirDir(DirectoryEdit->Directory().toStdString());
    addMessage("-> Tout est fini .");
}
