#pragma once
// The converter's window in the build of the program porter: Convertir merges
// the translation file current in FileListBox with the one current in
// FileListBoxLang2 and asks where to save. The tree conversion of the other
// build (F_Porter_tree.h) is not started from here.

#include <optional>
#include <string>

#include "converter/po_merge.h"
#include "windows/porter/converter_window.h"

class QFileDialog;
namespace Ui {
class TForm1;
}

class TForm1 : public ConverterWindow, public porter::converter::MergeDialogs {
    Q_OBJECT

public:
    // iniFiles: the INI objects the window's state goes to; by default its own,
    // in the places Qt knows.
    explicit TForm1(std::shared_ptr<porter::UserIni> iniFiles = {}, QWidget* parent = nullptr);
    ~TForm1() override;

    TFileListBox* FileListBoxLang2;
    QFileDialog* SaveDialog;

    // Where the merge shows its messages and asks for the output file; the window
    // itself unless replaced (tests answer the dialogs this way).
    void setMergeDialogs(porter::converter::MergeDialogs* dialogs);

    void showMessage(const std::string& text) override;
    std::optional<std::string> askSavePath(const std::string& initialDirectory) override;

public slots:
    void ConvertirClick(QObject* Sender) override;

protected:
    void directoryChanged() override;

private:
    // The merge, and the log line saying what became of its result.
    void mergeSelectedFiles();

    Ui::TForm1* ui_;
    porter::converter::MergeDialogs* dialogs_ = this;
};

