/*
 * Filters and sorts a copy of the run's files once, in the constructor, then shows one diff at a
 * time. The list widget and files_ share their order, so a row number is also an index into
 * files_. Selecting a row, by the user or through selectFile, reaches showDiff, which computes the
 * diff afresh, writes it as plain text and then colours it line by line.
 */
#include "windows/widgets/preview_dialog.h"

#include <algorithm>

#include <QDialogButtonBox>
#include <QDir>
#include <QFontDatabase>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextCursor>

#include "ui_preview_dialog.h"
#include "pipeline/text_diff.h"

using porter::DiffLine;
using porter::displayText;
using porter::unifiedDiff;

namespace {

QString fromBytes(const std::string& bytes) { return QString::fromStdString(displayText(bytes)); }

}  // namespace

PreviewDialog::PreviewDialog(const std::vector<PreviewFile>& files, const QString& directory, const QString& run,
                             QWidget* parent)
    : QDialog(parent), ui_(new Ui::PreviewDialog) {
    ui_->setupUi(this);
    setWindowTitle(tr("Aperçu de la %1").arg(run));
    for (const PreviewFile& file : files)
        if (file.before != file.after) files_.push_back(file);
    // A tree's run goes in the file system's order; the user looks a file up
    // by its name.
    std::stable_sort(files_.begin(), files_.end(), [](const PreviewFile& a, const PreviewFile& b) {
        // Case-insensitive comparison puts "unit2.pas" after "Unit1.pas" and before "Unit3.pas".
        // Paths that differ only in case compare equal, and the stable sort leaves them in the
        // run's order.
        return QString::fromStdString(a.path).compare(QString::fromStdString(b.path), Qt::CaseInsensitive) < 0;
    });

    const QDir base(directory);
    // Items must be added in files_ order, because showDiff looks a file up by its row. The
    // tooltip keeps the path as the run gave it, while the item shows the relative one.
    for (const PreviewFile& file : files_) {
        const QString path = QString::fromStdString(file.path);
        auto* item = new QListWidgetItem(QDir::cleanPath(base.relativeFilePath(path)), ui_->Files);
        item->setToolTip(path);
    }
    const QString count = QString::number(files_.size());
    ui_->Heading->setText(files_.empty()       ? tr("La %1 ne modifierait aucun fichier.").arg(run)
                          : files_.size() == 1 ? tr("La %1 modifierait 1 fichier ; rien n'a été écrit.").arg(run)
                                               : tr("La %1 modifierait %2 fichiers ; rien n'a été écrit.").arg(run, count));
    ui_->Diff->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    ui_->Splitter->setSizes({300, 700});

    // Connected before the first row is selected below: that selection is what fills the diff pane
    // when the dialog opens.
    connect(ui_->Files, &QListWidget::currentRowChanged, this, &PreviewDialog::showDiff);
    connect(ui_->Buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    if (!files_.empty()) ui_->Files->setCurrentRow(0);
}

PreviewDialog::~PreviewDialog() { delete ui_; }

QStringList PreviewDialog::listedPaths() const {
    QStringList paths;
    for (const PreviewFile& file : files_) paths << QString::fromStdString(file.path);
    return paths;
}

QString PreviewDialog::diffText() const { return ui_->Diff->toPlainText(); }

void PreviewDialog::selectFile(int row) { ui_->Files->setCurrentRow(row); }

void PreviewDialog::showDiff(int row) {
    ui_->Diff->clear();
    // The row is -1 when nothing is selected; the pane then stays empty.
    if (row < 0 || row >= static_cast<int>(files_.size())) return;
    const PreviewFile& file = files_[static_cast<std::size_t>(row)];
    const std::vector<DiffLine> lines = unifiedDiff(file.before, file.after);

    QStringList text;
    // Each DiffLine becomes one entry, hence one line of the pane. The colouring below counts on
    // this, so adding or dropping an entry here would shift the colours.
    for (const DiffLine& line : lines) {
        switch (line.kind) {
            case DiffLine::Kind::Added: text << '+' + fromBytes(line.text); break;
            case DiffLine::Kind::Removed: text << '-' + fromBytes(line.text); break;
            case DiffLine::Kind::Context: text << ' ' + fromBytes(line.text); break;
            case DiffLine::Kind::Hunk: text << fromBytes(line.text); break;
            case DiffLine::Kind::Note: text << "@@ " + fromBytes(line.text) + " @@"; break;
        }
    }
    ui_->Diff->setPlainText(text.join('\n'));

    // The changed lines stand out on a whole-width background.
    QList<QTextEdit::ExtraSelection> marks;
    // Blocks and diff lines are walked in step. For Hunk, Context, Removed, Added, the marks fall
    // on blocks 0, 2 and 3.
    QTextBlock block = ui_->Diff->document()->firstBlock();
    for (const DiffLine& line : lines) {
        QColor colour;
        if (line.kind == DiffLine::Kind::Added) colour = QColor(0xd4, 0xf7, 0xd4);
        if (line.kind == DiffLine::Kind::Removed) colour = QColor(0xfa, 0xd4, 0xd4);
        if (line.kind == DiffLine::Kind::Hunk || line.kind == DiffLine::Kind::Note) colour = QColor(0xdd, 0xe6, 0xf4);
        // A context line leaves the colour invalid and gets no mark, but the block must still
        // advance.
        if (colour.isValid()) {
            QTextEdit::ExtraSelection mark;
            mark.cursor = QTextCursor(block);
            mark.format.setBackground(colour);
            // The cursor selects no text; this property is what makes the background cover the
            // line.
            mark.format.setProperty(QTextFormat::FullWidthSelection, true);
            marks << mark;
        }
        block = block.next();
    }
    ui_->Diff->setExtraSelections(marks);
}
