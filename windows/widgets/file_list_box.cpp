/*
 * Fills a list widget with the names that the engine's listing returns for a directory and mask.
 * Changing either one rebuilds the whole list at once through UpdateFileList, so the rows follow
 * the two stored values. Files added or removed on disk appear only after another call to it.
 */
#include "windows/widgets/file_list_box.h"

#include <string>
#include <vector>

#include <QFile>

#include "common/errors.h"
#include "common/file_list.h"

TFileListBox::TFileListBox(QWidget* parent) : QListWidget(parent) {
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setUniformItemSizes(true);
}

void TFileListBox::setDirectory(const QString& directory) {
    directory_ = directory;
    UpdateFileList();
}

void TFileListBox::setMask(const QString& mask) {
    mask_ = mask;
    UpdateFileList();
}

// Rows already shown are resized here; later ones take the stored height in UpdateFileList. The
// hint's width of 0 leaves only the height to matter.
void TFileListBox::setItemHeight(int height) {
    itemHeight_ = height;
    for (int i = 0; i < count(); ++i) item(i)->setSizeHint(QSize(0, itemHeight_));
}

QString TFileListBox::FileName() const {
    const QListWidgetItem* current = currentItem();
    if (current == nullptr) return {};
    return directory_ + QLatin1Char('/') + current->text();
}

QStringList TFileListBox::Items() const {
    QStringList names;
    names.reserve(count());
    for (int i = 0; i < count(); ++i) names.append(item(i)->text());
    return names;
}

bool TFileListBox::matchesMask(const QString& name, const QString& mask) {
    return porter::matchesFileMask(QFile::encodeName(name).toStdString(), mask.toStdString());
}

void TFileListBox::UpdateFileList() {
    // Clearing comes first so that the early returns below, for an empty name or a failed listing,
    // leave an empty list rather than the previous directory's files.
    clear();
    if (directory_.isEmpty()) return;
    // The engine's listing, so that porter-cli migrate --mask picks the same
    // files in the same order; a directory that cannot be listed shows nothing.
    std::vector<std::string> names;
    try {
        names = porter::listShownFiles(QFile::encodeName(directory_).toStdString(), mask_.toStdString());
    } catch (const porter::FileError&) {
        return;
    }
    for (const std::string& name : names) {
        // Giving the list as parent appends the entry and hands over its ownership.
        auto* entry = new QListWidgetItem(QFile::decodeName(name.c_str()), this);
        entry->setSizeHint(QSize(0, itemHeight_));
    }
}
