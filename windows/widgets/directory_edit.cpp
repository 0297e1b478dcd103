/*
 * Builds a line edit and button with no gap between them, and makes the edit's text the only copy
 * of the directory. Typing, setDirectory and the chooser all end in that text, so its textChanged
 * signal alone drives DirectoryChanged. A click goes through choose, which calls whichever chooser
 * function is currently stored.
 */
#include "windows/widgets/directory_edit.h"

#include <QFileDialog>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QToolButton>

namespace {

QString platformChooser(QWidget* parent, const QString& start) {
    // Hidden directories stay out of the chooser, as in the rest of the window;
    // Qt's own dialog speaks the windows' French whatever the desktop's language.
    return QFileDialog::getExistingDirectory(parent, QObject::tr("Choisir un répertoire"), start,
                                             QFileDialog::ShowDirsOnly | QFileDialog::DontUseNativeDialog);
}

}  // namespace

TDirectoryEdit::TDirectoryEdit(QWidget* parent)
    : QWidget(parent),
      edit_(new QLineEdit(this)),
      button_(new QToolButton(this)),
      chooser_(platformChooser) {
    edit_->setObjectName(QStringLiteral("edit"));
    button_->setObjectName(QStringLiteral("button"));
    button_->setText(QStringLiteral("…"));
    button_->setToolTip(tr("Choisir un répertoire"));
    button_->setFocusPolicy(Qt::TabFocus);
    setButtonWidth(23);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(edit_, 1);
    layout->addWidget(button_);
    // Giving this widget the focus puts the cursor in the edit.
    setFocusProxy(edit_);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);

    // textChanged covers typing and every programmatic change alike.
    connect(edit_, &QLineEdit::textChanged, this, &TDirectoryEdit::DirectoryChanged);
    connect(button_, &QToolButton::clicked, this, &TDirectoryEdit::choose);
}

QString TDirectoryEdit::Directory() const { return edit_->text(); }

void TDirectoryEdit::setDirectory(const QString& directory) { edit_->setText(directory); }

// setFixedWidth sets minimum and maximum alike, so the maximum gives back the width set (23 after
// construction) even before any layout has run.
int TDirectoryEdit::ButtonWidth() const { return button_->maximumWidth(); }

void TDirectoryEdit::setButtonWidth(int width) { button_->setFixedWidth(width); }

void TDirectoryEdit::setChooser(Chooser chooser) { chooser_ = std::move(chooser); }

void TDirectoryEdit::choose() {
    const QString chosen = chooser_(this, Directory());
    // An empty result leaves the field as it was. Choosing the directory already shown raises no
    // signal, since the text does not change.
    if (!chosen.isEmpty()) setDirectory(chosen);
}
