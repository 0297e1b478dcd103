/*
 * Runs a whole-tree conversion from the window, for real or as a preview. Both buttons take the
 * rule set from the combo box, then hand the base class two callbacks: one counts the files, the
 * other, convertTree, does the work. Both callbacks read the directory field when they are called.
 */
#include "windows/porter/F_Porter_tree.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>

#include "converter/driver.h"
#include "converter/file_count.h"
#include "lazarus/project_converter.h"
#include "ui_F_Porter_tree.h"
#include "windows/widgets/directory_edit.h"
#include "windows/widgets/filter_combo_box.h"

using porter::converter::ConverterEngine;
using porter::converter::Revision;


namespace {

long filesToConvertUnder(const QString& directory) {
    return porter::converter::countFilesToConvert(directory.toStdString());
}

}  // namespace

// The tree converter keeps the earlier rules unless told otherwise: they
// rename the two form-state properties and remove nothing.
TForm1::TForm1(std::shared_ptr<porter::UserIni> iniFiles, QWidget* parent)
    : ConverterWindow(parent, Revision::Earlier, std::move(iniFiles)), ui_(new Ui::TForm1) {
    ui_->setupUi(this);
    takeControls(*ui_, {406});
    lb_Regles = ui_->lb_Regles;
    cbx_Regles = ui_->cbx_Regles;
    ch_Lazarus = ui_->ch_Lazarus;
    Apercu = ui_->Apercu;
    Annuler = ui_->Annuler;
    Progress = ui_->Progress;
    StatusLine = ui_->StatusLine;

    // Annuler stays out of this list because it has to be pressed during a run.
    setRunStarters({Convertir, Apercu, DirectoryEdit, FilterComboBox, cbx_Regles, ch_Lazarus});
    connect(Apercu, &QPushButton::clicked, this, [this] { ApercuClick(Apercu); });
}

// Frees only the struct of pointers; the widgets are children of the window, and Qt deletes them.
TForm1::~TForm1() { delete ui_; }

Revision TForm1::chosenRevision() const {
    // Any index but 1, even the -1 of a box with no selection, gives the earlier rules.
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
    const std::string directory = DirectoryEdit->Directory().toStdString();
    porter::converter::Driver(*this, *this).ConvertirDir(directory);
    // Comes after the conversion, so the projects are made from units already converted.
    if (ch_Lazarus->isChecked()) {
        // On the engine's disk: a preview's, which writes nothing.
        porter::lazarus::ProjectConverter lazarus(*this, disk());
        lazarus.addTree(directory);
        lazarus.run([&] {
            for (const std::string& project : lazarus.findProjects(directory)) lazarus.convertProject(project);
        });
    }
    // An exception in the steps above skips this line, so it marks a run that reached its end.
    addMessage("-> Tout est fini .");
}
