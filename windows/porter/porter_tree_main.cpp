// porter-tree: the window that converts a whole Delphi project tree in place.

#include <QApplication>

#include "windows/porter/F_Porter_tree.h"
#include "windows/widgets/window_main.h"

int main(int argc, char** argv) {
    useFrenchLocale();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("porter-tree"));
    installFrenchQtTranslations(app);
    TForm1 window;
    return runMainWindow(app, window);
}
