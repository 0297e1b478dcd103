#pragma once
// A directory field: a line edit with a small button that opens a directory
// chooser. Whatever changes the directory (typing, the chooser, or the form state
// restoring it through the Directory property) raises the one signal
// DirectoryChanged, so a window keeps its file lists in step with a single
// connection.

#include <functional>

#include <QString>
#include <QWidget>

class QLineEdit;
class QToolButton;

class TDirectoryEdit : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString Directory READ Directory WRITE setDirectory NOTIFY DirectoryChanged)
    Q_PROPERTY(QString Text READ Text WRITE setText NOTIFY DirectoryChanged)
    Q_PROPERTY(int ButtonWidth READ ButtonWidth WRITE setButtonWidth)

public:
    // Asks the user for a directory, starting at the given one; an empty result
    // means the user cancelled.
    using Chooser = std::function<QString(QWidget* parent, const QString& start)>;

    explicit TDirectoryEdit(QWidget* parent = nullptr);

    QString Directory() const;
    void setDirectory(const QString& directory);
    QString Text() const { return Directory(); }
    void setText(const QString& text) { setDirectory(text); }

    int ButtonWidth() const;
    void setButtonWidth(int width);

    // Replaces the directory chooser (the platform dialog by default).
    void setChooser(Chooser chooser);

    QLineEdit* lineEdit() const { return edit_; }
    QToolButton* button() const { return button_; }

signals:
    void DirectoryChanged(const QString& directory);

private:
    void choose();

    QLineEdit* edit_;
    QToolButton* button_;
    Chooser chooser_;
};
