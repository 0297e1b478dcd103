#include "windows/widgets/file_list_box.h"

#include <algorithm>

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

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
    const QStringList patterns = mask.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    for (QString pattern : patterns) {
        pattern = pattern.trimmed();
        if (pattern.isEmpty()) continue;
        if (pattern == QLatin1String("*.*") || pattern == QLatin1String("*")) return true;
        const QRegularExpression re(
            QRegularExpression::wildcardToRegularExpression(pattern),
            QRegularExpression::CaseInsensitiveOption);
        if (re.match(name).hasMatch()) return true;
    }
    return false;
}

void TFileListBox::UpdateFileList() {
    clear();
    if (directory_.isEmpty()) return;
    // Hidden files stay out, as in a file manager; symbolic links to files count
    // as the files they point to.
    const QDir dir(directory_);
    QStringList names;
    for (const QFileInfo& info : dir.entryInfoList(QDir::Files | QDir::NoDotAndDotDot))
        if (matchesMask(info.fileName(), mask_)) names.append(info.fileName());
    std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
        const int folded = QString::compare(a, b, Qt::CaseInsensitive);
        return folded != 0 ? folded < 0 : QString::compare(a, b, Qt::CaseSensitive) < 0;
    });
    for (const QString& name : names) {
        auto* entry = new QListWidgetItem(name, this);
        entry->setSizeHint(QSize(0, itemHeight_));
    }
}
