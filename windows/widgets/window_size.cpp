#include "windows/widgets/window_size.h"

#include <algorithm>

#include <QAbstractScrollArea>
#include <QLayout>
#include <QList>
#include <QPushButton>
#include <QSplitter>
#include <QStyle>
#include <QWidget>

namespace {

// Room a placed control keeps from the panel's right edge, as on its left.
constexpr int kPanelMargin = 8;
// The file lists' rows, as the form description sets them.
constexpr int kRowHeight = 19;

// The width at which the control's text is whole. A push button's size hint
// holds a style's smallest button, wider than its text needs.
int widthForText(QWidget* control) {
    if (auto* button = qobject_cast<QPushButton*>(control)) {
        const QStyle* style = button->style();
        return button->fontMetrics().horizontalAdvance(button->text()) +
               2 * style->pixelMetric(QStyle::PM_ButtonMargin, nullptr, button) +
               2 * style->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, button);
    }
    return control->sizeHint().width();
}

bool inLayout(const QWidget* panel, QWidget* child) {
    return panel->layout() != nullptr && panel->layout()->indexOf(child) >= 0;
}

}  // namespace

void fitPlacedControls(QWidget* panel) {
    QList<QWidget*> placed;
    for (QWidget* child : panel->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (!child->isWindow() && !inLayout(panel, child) && !child->isHidden()) placed << child;
    std::sort(placed.begin(), placed.end(), [](QWidget* a, QWidget* b) { return a->x() < b->x(); });
    // Left to right: a control widened for its text (a font wider than the
    // designer's) moves the ones after it by as much, so none covers another.
    int right = 0;
    for (qsizetype i = 0; i < placed.size(); ++i) {
        QWidget* control = placed[i];
        const int grow = widthForText(control) - control->width();
        if (grow > 0) {
            const int oldRight = control->geometry().right();
            control->resize(control->width() + grow, control->height());
            for (qsizetype j = i + 1; j < placed.size(); ++j)
                if (placed[j]->x() > oldRight) placed[j]->move(placed[j]->x() + grow, placed[j]->y());
        }
        right = std::max(right, control->geometry().right() + 1);
    }
    int width = right > 0 ? right + kPanelMargin : 0;
    if (QLayout* layout = panel->layout()) {
        // The layout's items start where the placed controls end.
        QMargins margins = layout->contentsMargins();
        if (right > 0 && margins.left() < right + kPanelMargin) {
            margins.setLeft(right + kPanelMargin);
            layout->setContentsMargins(margins);
        }
        width = std::max(width, layout->minimumSize().width());
    }
    panel->setMinimumWidth(width);
}

void setPaneMinimumSizes(QSplitter* panes, int characters, int rows) {
    for (int i = 0; i < panes->count(); ++i) {
        QWidget* pane = panes->widget(i);
        const int frame = 2 * pane->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, pane);
        const int scrollBar = pane->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, pane);
        const int text = pane->fontMetrics().averageCharWidth() * characters;
        pane->setMinimumSize(text + scrollBar + frame + 8, kRowHeight * rows + scrollBar + frame);
    }
}
