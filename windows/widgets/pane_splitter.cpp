/*
 * Gives a splitter its opening pane widths through an event filter that acts on the first Show
 * event and then removes itself. Until then the splitter's final width may not be known.
 */
#include "windows/widgets/pane_splitter.h"

#include <algorithm>

#include <QEvent>
#include <QObject>
#include <QSplitter>

namespace {

// Sets the widths when the splitter is first shown, laid out at its size.
class FirstShow : public QObject {
public:
    FirstShow(QSplitter* splitter, QList<int> widths) : QObject(splitter), widths_(std::move(widths)) {}

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Show) return false;
        auto* splitter = static_cast<QSplitter*>(watched);
        // One pane stands left of the listed ones, so there are as many handles as widths: 1000
        // wide, handles of 5 and widths 200 and 300 leave 1000 - 10 - 500 = 490.
        int rest = splitter->width() - splitter->handleWidth() * static_cast<int>(widths_.size());
        for (int w : widths_) rest -= w;
        QList<int> sizes{std::max(rest, 1)};
        sizes << widths_;
        splitter->setSizes(sizes);
        splitter->removeEventFilter(this);
        deleteLater();
        return false;
    }

private:
    QList<int> widths_;
};

}  // namespace

void openPanesAtDesignWidths(QSplitter* splitter, const QList<int>& rightPaneWidths) {
    for (int i = 0; i < splitter->count(); ++i) splitter->setStretchFactor(i, 1);
    splitter->installEventFilter(new FirstShow(splitter, rightPaneWidths));
}
