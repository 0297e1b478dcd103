#pragma once
// What every window program does once its window exists: show it and run the
// event loop until it is closed. For the documentation's pictures, the option
// "--screenshot FILE" instead grabs the shown window into FILE (PNG) and quits;
// "--screenshot-min FILE" grabs it at its smallest size, "--screenshot-rules
// FILE" with its rule-set list open; "--screenshot-run FILE" presses
// Convertir and grabs the window during the run, "--screenshot-preview FILE"
// presses Aperçu and grabs its dialog.

class QApplication;
class QCoreApplication;
class QWidget;

// The French locale for the process whatever the environment says, as far as
// Qt's dialogs show it: the dates of the file dialogs (which Qt takes from the
// system locale, read from the environment once, when the application object
// is made), and Qt's own dialogs rather than the desktop's, which would follow
// the desktop's language. Called before the application object is made.
void useFrenchLocale();

// Loads Qt's own French texts (the standard buttons of message boxes, the
// file dialogs and their questions, the few words its French lacks) and makes
// French the default locale (the file types the dialogs show), so that every
// dialog speaks the language of the windows. Returns whether Qt's texts were
// found; without them Qt's dialogs stay in English. Called before the window
// is made.
bool installFrenchQtTranslations(QCoreApplication& app);

int runMainWindow(QApplication& app, QWidget& window);
