#pragma once
// What every window program does once its window exists: show it and run the
// event loop until it is closed. For the documentation's pictures, the option
// "--screenshot FILE" instead grabs the shown window into FILE (PNG) and quits.

class QApplication;
class QWidget;

int runMainWindow(QApplication& app, QWidget& window);
