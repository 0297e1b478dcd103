#pragma once
// The smallest size of a window at which nothing is cut. The window's layout
// enforces it once each part says what it needs: a panel whose controls sit
// at fixed places (as the form description puts them) is as wide as its
// right-most control, each such control as wide as its text; each pane of the
// splitter shows a file name of a few dozen characters and a few rows.

class QSplitter;
class QWidget;

// Widens each control the panel places itself (outside its layout) to its
// text, and makes the panel as wide as the right-most one, its layout's
// needs included.
void fitPlacedControls(QWidget* panel);

// Each pane of the splitter at least `characters` characters wide (scroll bar
// and frame besides) and `rows` rows of the file lists high.
void setPaneMinimumSizes(QSplitter* panes, int characters, int rows);
