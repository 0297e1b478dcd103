#pragma once
// What a run would change, shown before anything is written: the files whose
// bytes would change, and for the one selected, the unified diff of its text
// with removed lines on red and added lines on green.

#include <string>
#include <vector>

#include <QDialog>
#include <QString>

namespace Ui {
class PreviewDialog;
}

struct PreviewFile {
    std::string path;    // as the run names it
    std::string before;  // the file's bytes now
    std::string after;   // what the run would write
};

class PreviewDialog : public QDialog {
    Q_OBJECT

public:
    // files: those a run would write; the ones whose bytes stay the same are
    // left out. Paths are shown relative to directory. run names what was run
    // ("conversion", "migration").
    PreviewDialog(const std::vector<PreviewFile>& files, const QString& directory, const QString& run,
                  QWidget* parent = nullptr);
    ~PreviewDialog() override;

    // The paths listed, in the order of their names, case ignored.
    QStringList listedPaths() const;
    // The lines of the diff shown, as they read.
    QString diffText() const;
    void selectFile(int row);

private:
    void showDiff(int row);

    Ui::PreviewDialog* ui_;
    std::vector<PreviewFile> files_;
};
