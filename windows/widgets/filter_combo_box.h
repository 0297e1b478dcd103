#pragma once
// A drop-down list of file filters, each a description and a mask. The filter is
// also settable as one text "description|mask|description|mask...", which is
// how a form description gives it. The selected entry is published as ItemIndex
// only (no Text), so the form state keeps the entry by its position.

#include <QComboBox>
#include <QString>

class TFilterComboBox : public QComboBox {
    Q_OBJECT
    Q_PROPERTY(QString Filter READ Filter WRITE setFilter)
    Q_PROPERTY(int ItemIndex READ ItemIndex WRITE setItemIndex)
    Q_PROPERTY(QString Mask READ Mask)

public:
    explicit TFilterComboBox(QWidget* parent = nullptr);

    QString Filter() const;
    // Replaces the entries; the first one is selected. A description without its
    // mask (odd number of parts) takes "*.*".
    void setFilter(const QString& filter);
    void addEntry(const QString& description, const QString& mask);

    int ItemIndex() const { return currentIndex(); }
    void setItemIndex(int index) { setCurrentIndex(index); }

    // The mask of the selected entry; "*.*" when none is selected.
    QString Mask() const;
    QString maskAt(int index) const;
};
