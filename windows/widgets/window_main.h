#pragma once
// What every window program does once its window exists: show it and run the
// event loop until it is closed. For the documentation's pictures, the option
// "--screenshot FILE" instead grabs the shown window into FILE (PNG) and quits;
// "--screenshot-run FILE" presses Convertir and grabs the window during the
// run, "--screenshot-preview FILE" presses Aperçu and grabs its dialog.

class QApplication;
class QCoreApplication;
class QWidget;

// Loads Qt's own French texts (the standard buttons of message boxes, the
// file dialogs and their questions), so that every dialog speaks the language
// of the windows. Returns whether they were found; without them Qt's dialogs
// stay in English. Called before the window is made.
bool installFrenchQtTranslations(QCoreApplication& app);

int runMainWindow(QApplication& app, QWidget& window);
