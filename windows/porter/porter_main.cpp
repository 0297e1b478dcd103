// porter: the translation-file merge window.

#include <QApplication>

#include "windows/porter/F_Porter.h"
#include "converter/package_registry.h"
#include "windows/widgets/window_main.h"

int main(int argc, char** argv) {
    porter::RegisterLinkedPackages();
    useFrenchLocale();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("porter"));
    installFrenchQtTranslations(app);
    // Declared after app so that it is destroyed first: a widget needs a living QApplication, and
    // this one's destructor still saves the form state.
    TForm1 window;
    return runMainWindow(app, window);
}
