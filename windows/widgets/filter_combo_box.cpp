/*
 * Keeps each filter as a combo box entry, with the description as its text and the mask as its
 * item data. Filter and setFilter convert between those entries and the single text joined by '|'.
 */
#include "windows/widgets/filter_combo_box.h"

#include <QStringList>

namespace {
const QString kEveryFile = QStringLiteral("*.*");
}

TFilterComboBox::TFilterComboBox(QWidget* parent) : QComboBox(parent) {
    setEditable(false);
}

QString TFilterComboBox::Filter() const {
    QStringList parts;
    for (int i = 0; i < count(); ++i) parts << itemText(i) << maskAt(i);
    return parts.join(QLatin1Char('|'));
}

void TFilterComboBox::setFilter(const QString& filter) {
    clear();
    const QStringList parts = filter.split(QLatin1Char('|'));
    // Parts go in pairs: "Pascal|*.pas|Forms" gives Pascal with *.pas at i = 0, then Forms at i =
    // 2, which has no part 3 and takes *.*.
    for (qsizetype i = 0; i < parts.size(); i += 2) {
        // A trailing '|' leaves an empty last part, which is no entry.
        if (i + 1 == parts.size() && parts[i].isEmpty()) break;
        addEntry(parts[i], i + 1 < parts.size() ? parts[i + 1] : kEveryFile);
    }
    if (count() > 0) setCurrentIndex(0);
}

void TFilterComboBox::addEntry(const QString& description, const QString& mask) {
    addItem(description, mask);
}

QString TFilterComboBox::Mask() const { return currentIndex() < 0 ? kEveryFile : maskAt(currentIndex()); }

QString TFilterComboBox::maskAt(int index) const { return itemData(index).toString(); }
