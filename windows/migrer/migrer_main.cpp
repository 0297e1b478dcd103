// migrer: the component-migration window.

#include <QApplication>

#include "windows/migrer/F_Migrer.h"
#include "windows/widgets/window_main.h"

// The order matters: the locale is set before QApplication exists, and Qt's translations are
// installed before the window is built.
int main(int argc, char** argv) {
    useFrenchLocale();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("migrer"));
    installFrenchQtTranslations(app);
    TForm1 window;
    return runMainWindow(app, window);
}
