#pragma once
// The panes of a window side by side in a splitter: the panes on the right
// open at their design widths and the first pane takes what is left, whatever
// size the window opens at (the form state may have fitted it to a smaller
// screen); from then on the panes share what the window gains or loses, and
// the user can move the splitter.

#include <QList>

class QSplitter;

void openPanesAtDesignWidths(QSplitter* splitter, const QList<int>& rightPaneWidths);
