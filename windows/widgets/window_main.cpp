#include "windows/widgets/window_main.h"

#include <cstdio>

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QPixmap>
#include <QStringList>
#include <QTimer>
#include <QTranslator>
#include <QWidget>

bool installFrenchQtTranslations(QCoreApplication& app) {
    // The windows are French whatever the user's locale, so Qt's texts are too.
    auto* translator = new QTranslator(&app);
    if (!translator->load(QLocale(QLocale::French, QLocale::France), QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    QCoreApplication::installTranslator(translator);
    return true;
}

int runMainWindow(QApplication& app, QWidget& window) {
    const QStringList arguments = app.arguments();
    const qsizetype option = arguments.indexOf(QStringLiteral("--screenshot"));
    window.show();
    if (option < 0) return app.exec();

    if (option + 1 >= arguments.size()) {
        std::fprintf(stderr, "--screenshot : nom du fichier PNG manquant\n");
        return 2;
    }
    const QString path = arguments.at(option + 1);
    int status = 0;
    // Let the window lay itself out and restore its state before the grab.
    QTimer::singleShot(500, &window, [&] {
        if (!window.grab().save(path, "PNG")) {
            std::fprintf(stderr, "impossible d'écrire %s\n", qPrintable(path));
            status = 1;
        }
        window.close();
    });
    const int loop = app.exec();
    return status != 0 ? status : loop;
}
