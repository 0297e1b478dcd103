#pragma once
// The converter's window in the build of the object module F_Porter (the
// program porter-tree): Convertir converts every unit and form file of the
// tree under DirectoryEdit, with the rule set chosen in cbx_Regles (the
// earlier rules, renaming only, unless the user picks the current ones).
// With ch_Lazarus checked, the conversion then makes the Lazarus project of
// every Delphi project (.dpr) of the tree. Aperçu runs the same without
// writing and shows what it would change.

#include "windows/porter/converter_window.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QProgressBar;
namespace Ui {
class TForm1;
}

class TForm1 : public ConverterWindow {
    Q_OBJECT

public:
    // iniFiles: the INI objects the window's state goes to; by default its own,
    // in the places Qt knows.
    explicit TForm1(std::shared_ptr<porter::UserIni> iniFiles = {}, QWidget* parent = nullptr);
    ~TForm1() override;

    // The rule set: 0 the earlier rules (renaming only), 1 the current ones;
    // kept with the window's other settings.
    QLabel* lb_Regles;
    QComboBox* cbx_Regles;
    // Makes the tree's Lazarus projects after the conversion; kept with the
    // window's other settings.
    QCheckBox* ch_Lazarus;
    // The run's controls: the preview, the cancel button, how far the run is
    // and, once it is over, what it did.
    QPushButton* Apercu;
    QPushButton* Annuler;
    QProgressBar* Progress;
    QLabel* StatusLine;

    // The rule set the box names, which the next run applies.
    porter::converter::Revision chosenRevision() const;

public slots:
    void ConvertirClick(QObject* Sender) override;
    // Runs the conversion without writing and shows what it would change.
    void ApercuClick(QObject* Sender);

private:
    // Converts every unit and form file of the tree under DirectoryEdit,
    // then, when asked, makes its Lazarus projects.
    void convertTree();

    Ui::TForm1* ui_;
};

