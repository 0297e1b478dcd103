#include "windows/widgets/window_main.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QEventLoop>
#include <QScreen>
#include <QDialog>
#include <QLibraryInfo>
#include <QLocale>
#include <QPixmap>
#include <QProgressBar>
#include <QPushButton>
#include <QStringList>
#include <QTimer>
#include <QTranslator>
#include <QWidget>

namespace {

constexpr const char* kFrench = "fr_FR.UTF-8";

// Words of Qt's file dialogs that its French translations leave in English.
struct DialogWord {
    const char* context;
    const char* english;
    const char* french;
};
constexpr std::array<DialogWord, 2> kDialogWords{{
    {"QAbstractFileIconProvider", "Folder", "Dossier"},
    {"QAbstractFileIconProvider", "Drive", "Lecteur"},
}};

class DialogWords : public QTranslator {
public:
    using QTranslator::QTranslator;
    bool isEmpty() const override { return false; }
    QString translate(const char* context, const char* sourceText, const char*, int) const override {
        for (const DialogWord& word : kDialogWords)
            if (std::strcmp(context, word.context) == 0 && std::strcmp(sourceText, word.english) == 0)
                return QString::fromUtf8(word.french);
        return {};
    }
};

}  // namespace

void useFrenchLocale() {
    // LC_ALL would hide LC_TIME: what it says goes to LANG, below the others.
    if (const char* all = std::getenv("LC_ALL"); all != nullptr && *all != '\0') {
        ::setenv("LANG", all, 1);
        ::unsetenv("LC_ALL");
    }
    ::setenv("LC_TIME", kFrench, 1);
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
}

bool installFrenchQtTranslations(QCoreApplication& app) {
    // The windows are French whatever the user's locale, so Qt's texts are too.
    QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
    QCoreApplication::installTranslator(new DialogWords(&app));
    auto* translator = new QTranslator(&app);
    if (!translator->load(QLocale(QLocale::French, QLocale::France), QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    QCoreApplication::installTranslator(translator);
    return true;
}

namespace {

bool savePicture(QWidget& widget, const QString& path) {
    if (widget.grab().save(path, "PNG")) return true;
    std::fprintf(stderr, "impossible d'écrire %s\n", qPrintable(path));
    return false;
}

// What a picture shows: the window as it opens, the window at its smallest
// size, the window with the rule-set list open, the window during a run of
// Convertir (once its progress bar is a third of the way), or the dialog the
// Aperçu button opens.
enum class Shot { Window, Minimum, Rules, Run, Preview };

struct ShotOption {
    const char* name;
    Shot shot;
};
constexpr ShotOption kShotOptions[] = {
    {"--screenshot", Shot::Window},
    {"--screenshot-min", Shot::Minimum},
    {"--screenshot-rules", Shot::Rules},
    {"--screenshot-run", Shot::Run},
    {"--screenshot-preview", Shot::Preview},
};

// Presses the button and grabs `target()` the first time it is ready, on the
// events the run lets through; returns whether it did.
bool pressAndGrab(QWidget& window, const char* button, const std::function<QWidget*()>& target,
                  const QString& path) {
    auto* pressed = window.findChild<QPushButton*>(QString::fromLatin1(button));
    if (pressed == nullptr) {
        std::fprintf(stderr, "cette fenêtre n'a pas de bouton %s\n", button);
        return false;
    }
    bool grabbed = false, saved = false;
    QTimer watch;
    watch.setInterval(0);
    QObject::connect(&watch, &QTimer::timeout, &window, [&] {
        if (grabbed) return;
        QWidget* shown = target();
        if (shown == nullptr) return;
        grabbed = true;
        saved = savePicture(*shown, path);
        if (auto* dialog = qobject_cast<QDialog*>(shown)) dialog->reject();
    });
    watch.start();
    pressed->click();
    watch.stop();
    if (!grabbed) std::fprintf(stderr, "rien à photographier pendant le traitement\n");
    return grabbed && saved;
}

// The screen under the window and the list it has open: a list's popup is a
// window of its own, which grabbing the window leaves out.
bool saveWithPopup(QWidget& window, const char* combo, const QString& path) {
    auto* box = window.findChild<QComboBox*>(QString::fromLatin1(combo));
    if (box == nullptr) {
        std::fprintf(stderr, "cette fenêtre n'a pas de liste %s\n", combo);
        return false;
    }
    box->showPopup();
    QEventLoop settle;
    QTimer::singleShot(300, &settle, &QEventLoop::quit);
    settle.exec();
    QRect area = window.frameGeometry();
    if (QWidget* popup = box->view()->window(); popup != nullptr && popup->isVisible())
        area = area.united(popup->frameGeometry());
    const QPixmap shot = window.screen()->grabWindow(0, area.x(), area.y(), area.width(), area.height());
    const bool saved = shot.save(path, "PNG");
    box->hidePopup();
    if (!saved) std::fprintf(stderr, "impossible d'écrire %s\n", qPrintable(path));
    return saved;
}

}  // namespace

int runMainWindow(QApplication& app, QWidget& window) {
    const QStringList arguments = app.arguments();
    window.show();
    for (const ShotOption& option : kShotOptions) {
        const qsizetype at = arguments.indexOf(QString::fromLatin1(option.name));
        if (at < 0) continue;
        if (at + 1 >= arguments.size()) {
            std::fprintf(stderr, "%s : nom du fichier PNG manquant\n", option.name);
            return 2;
        }
        const QString path = arguments.at(at + 1);
        int status = 0;
        if (option.shot == Shot::Minimum) window.resize(window.minimumSize());
        // Let the window lay itself out and restore its state first.
        QTimer::singleShot(500, &window, [&] {
            bool ok = false;
            switch (option.shot) {
                case Shot::Window:
                case Shot::Minimum:
                    ok = savePicture(window, path);
                    break;
                case Shot::Rules:
                    ok = saveWithPopup(window, "cbx_Regles", path);
                    break;
                case Shot::Run:
                    ok = pressAndGrab(window, "Convertir", [&]() -> QWidget* {
                        auto* progress = window.findChild<QProgressBar*>(QStringLiteral("Progress"));
                        if (progress == nullptr || progress->value() * 3 < progress->maximum()) return nullptr;
                        return &window;
                    }, path);
                    break;
                case Shot::Preview:
                    ok = pressAndGrab(window, "Apercu", [] { return QApplication::activeModalWidget(); }, path);
                    break;
            }
            status = ok ? 0 : 1;
            window.close();
        });
        const int loop = app.exec();
        return status != 0 ? status : loop;
    }
    return app.exec();
}
