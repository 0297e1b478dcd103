#pragma once
// Helpers the window tests share: files written and read back whole, and the
// window's log as the list of its lines.

#include <QAbstractButton>
#include <QByteArray>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QString>
#include <QStringList>
#include <QTest>

namespace porter::window_test {

// Fails the calling test when the file cannot be written.
inline void writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// The file's bytes, or nothing when it cannot be read.
inline QByteArray readAll(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return f.readAll();
}

// The lines of a window's Messages memo; an empty log has none.
template <class Window>
QStringList logOf(const Window& window) {
    const QString text = window.Messages->toPlainText();
    return text.isEmpty() ? QStringList{} : text.split('\n');
}

// What of the shown window is cut, one line per fault: a control whose text
// does not fit it, a control that sticks out of its parent, two controls of a
// panel on top of each other, a list too narrow for the file name
// `longName`. Empty when nothing is cut.
inline QStringList cutControls(QWidget& window, const QString& longName) {
    QStringList faults;
    const auto name = [](const QWidget* w) {
        return w->objectName().isEmpty() ? QString(w->metaObject()->className()) : w->objectName();
    };
    for (QWidget* w : window.findChildren<QWidget*>()) {
        if (!w->isVisibleTo(&window) || w->isWindow()) continue;
        QWidget* parent = w->parentWidget();
        // A scroll area's viewport and bars are its own business.
        if (qobject_cast<QAbstractScrollArea*>(parent) != nullptr) continue;
        if (!parent->rect().contains(w->geometry())) faults << name(w) + " sticks out of " + name(parent);
        int needed = 0;
        if (auto* button = qobject_cast<QPushButton*>(w)) {
            needed = button->fontMetrics().horizontalAdvance(button->text()) + 6;
        } else if (auto* box = qobject_cast<QCheckBox*>(w)) {
            needed = box->sizeHint().width();
        } else if (auto* combo = qobject_cast<QComboBox*>(w)) {
            needed = combo->sizeHint().width();
        } else if (auto* label = qobject_cast<QLabel*>(w); label != nullptr && !label->wordWrap()) {
            needed = label->sizeHint().width();
        }
        if (w->width() < needed)
            faults << name(w) + QString(" is %1 wide, its text needs %2").arg(w->width()).arg(needed);
        if (auto* list = qobject_cast<QListWidget*>(w)) {
            const int text = list->fontMetrics().horizontalAdvance(longName) + 8;
            if (list->viewport()->width() < text) faults << name(w) + " cuts the name " + longName;
        }
    }
    // Controls a panel places itself must not cover one another.
    for (QFrame* panel : window.findChildren<QFrame*>()) {
        if (qobject_cast<QAbstractScrollArea*>(panel) != nullptr || qobject_cast<QLabel*>(panel) != nullptr) continue;
        const QList<QWidget*> children = panel->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
        for (qsizetype i = 0; i < children.size(); ++i)
            for (qsizetype j = i + 1; j < children.size(); ++j)
                if (children[i]->isVisibleTo(&window) && children[j]->isVisibleTo(&window) &&
                    children[i]->geometry().intersects(children[j]->geometry()))
                    faults << name(children[i]) + " covers " + name(children[j]);
    }
    return faults;
}

}  // namespace porter::window_test
