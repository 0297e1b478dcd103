/*
 * Carries facts from Qt to the plain structs of the form-state rules, and a placement back to a
 * window. Nothing is cached: the paths, the screens and the window are read afresh at each call.
 * Qt derives the configuration directories from the application's names, so these must be set
 * before the paths are asked for.
 */
#include "qt_adapters.h"

#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QScreen>
#include <QStandardPaths>
#include <QWidget>

namespace porter {

IniPaths QtIniPaths() {
    IniPaths p;
    p.executablePath = QCoreApplication::applicationFilePath().toStdString();
    p.homeDirectory = QDir::homePath().toStdString();
    p.userConfigDirectory = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation).toStdString();
    // The first location is the user's own, the others the machine-wide ones.
    const QStringList all = QStandardPaths::standardLocations(QStandardPaths::AppConfigLocation);
    // With a single location the path is built by hand: an application named migrer gives
    // /etc/xdg/migrer.
    p.systemConfigDirectory = all.size() > 1 ? all.at(1).toStdString()
                                             : ("/etc/xdg/" + QCoreApplication::applicationName()).toStdString();
    return p;
}

ScreenModel QtScreenModel() {
    ScreenModel model;
    QScreen* primary = QGuiApplication::primaryScreen();
    // Without a screen the model goes back as constructed, with no monitor added.
    if (!primary) return model;
    const QRect desktop = primary->virtualGeometry();
    model.width = desktop.width();
    model.height = desktop.height();
    for (QScreen* s : QGuiApplication::screens()) {
        // Virtual desktop coordinates: a monitor to the left of the primary one can have a
        // negative x.
        const QRect g = s->geometry();
        model.monitors.push_back({{g.x(), g.y(), g.width(), g.height()}, s == primary});
    }
    return model;
}

WindowPlacement QtPlacementOf(const QWidget* window) {
    WindowPlacement p;
    p.name = window->objectName().toStdString();
    p.bounds = {window->x(), window->y(), window->width(), window->height()};
    const Qt::WindowStates s = window->windowState();
    // A window minimised while maximised carries both flags; testing Maximized first reports it as
    // maximised.
    p.state = s & Qt::WindowMaximized ? WindowState::Maximized
              : s & Qt::WindowMinimized ? WindowState::Minimized
                                        : WindowState::Normal;
    // Qt sets WA_Moved once the window has been given a position; until then the window system
    // chooses it.
    p.policy = window->testAttribute(Qt::WA_Moved) ? PositionPolicy::Designed : PositionPolicy::Default;
    p.sizeable = window->minimumSize() != window->maximumSize();
    return p;
}

void QtApplyPlacement(QWidget* window, const WindowPlacement& p) {
    // Other flags, such as WindowActive, are kept.
    Qt::WindowStates s = window->windowState() & ~(Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen);
    if (p.state == WindowState::Maximized) s |= Qt::WindowMaximized;
    if (p.state == WindowState::Minimized) s |= Qt::WindowMinimized;
    if (p.state == WindowState::Maximized) {
        window->setWindowState(s);
        return;
    }
    window->setWindowState(s);
    // With the Default policy no move is made, as it would set WA_Moved.
    if (p.policy == PositionPolicy::Designed) window->move(p.bounds.left, p.bounds.top);
    if (p.bounds.width != window->width() || p.bounds.height != window->height())
        window->resize(p.bounds.width, p.bounds.height);
}

}  // namespace porter
