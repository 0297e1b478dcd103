#pragma once
// A list of the files of one directory whose names match a mask, sorted by name
// with letter case ignored. The mask holds wildcard patterns separated by ';'
// ("*.pas;*.dfm"); "*.*" means every file, as Delphi users expect, even a name
// without a dot. Which files and in what order is common/file_list's listing.

#include <QListWidget>
#include <QString>
#include <QStringList>

class TFileListBox : public QListWidget {
    Q_OBJECT
    Q_PROPERTY(QString Directory READ Directory WRITE setDirectory)
    Q_PROPERTY(QString Mask READ Mask WRITE setMask)
    Q_PROPERTY(int ItemHeight READ ItemHeight WRITE setItemHeight)
    Q_PROPERTY(QString FileName READ FileName)

public:
    explicit TFileListBox(QWidget* parent = nullptr);

    QString Directory() const { return directory_; }
    // Shows the files of another directory; a missing directory shows none.
    void setDirectory(const QString& directory);
    QString Mask() const { return mask_; }
    void setMask(const QString& mask);
    int ItemHeight() const { return itemHeight_; }
    void setItemHeight(int height);

    // The directory and the current item's name joined by "/", or empty when no
    // item is current.
    QString FileName() const;
    // The names shown, in the order shown.
    QStringList Items() const;
    // Lists the directory again (after files were added or removed).
    void UpdateFileList();

    // Whether name matches one of the mask's patterns.
    static bool matchesMask(const QString& name, const QString& mask);

private:
    QString directory_;
    QString mask_ = QStringLiteral("*.*");
    int itemHeight_ = 19;
};
