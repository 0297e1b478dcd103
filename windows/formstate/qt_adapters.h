#pragma once
// The bridges between Qt and the plain C++ form-state rules: the paths the INI
// file may lie in, the screen and its monitors, and a window's placement.

#include "formstate/placement.h"
#include "formstate/user_ini.h"

class QWidget;

namespace porter {

// The running program, the home directory and the application's per-user and
// machine-wide configuration directories, as Qt knows them.
IniPaths QtIniPaths();

// The whole screen (the virtual desktop) and each monitor's area.
ScreenModel QtScreenModel();

WindowPlacement QtPlacementOf(const QWidget* window);
// Applies state and, unless maximised, position and size.
void QtApplyPlacement(QWidget* window, const WindowPlacement& placement);

}  // namespace porter
