#pragma once
// Saving and restoring a window's place on the screen, against a small model of
// the screen and its monitors so the rules run without a display. The window
// adapter copies a real window into WindowPlacement, runs a rule and copies the
// result back.
//
// Keys live in the window's section; those that belong to the window itself are
// prefixed with its name: for Form1, "Form1.WindowState", "Form1.Top" ...

#include <functional>
#include <string>
#include <vector>

#include "formstate/user_ini.h"

namespace porter {

struct Rect {
    int left = 0, top = 0, width = 0, height = 0;
    int right() const { return left + width; }
    int bottom() const { return top + height; }
    bool contains(int x, int y) const { return x >= left && x < right() && y >= top && y < bottom(); }
    bool operator==(const Rect&) const = default;
};

struct Monitor {
    Rect area;
    bool primary = false;
};

struct ScreenModel {
    int width = 0, height = 0;  // the whole screen
    std::vector<Monitor> monitors;
};

enum class WindowState { Normal, Maximized, Minimized };
// Designed: the window goes where its Left and Top say; Default: where the desktop puts it.
enum class PositionPolicy { Designed, Default };

struct WindowPlacement {
    std::string name;
    Rect bounds;
    WindowState state = WindowState::Normal;
    PositionPolicy policy = PositionPolicy::Designed;
    bool sizeable = true;  // the user may resize it
};

// What of the window is kept.
struct PlacementOptions {
    bool savePos = false;
    bool saveSize = false;
    bool sameMonitor = false;
};

void WritePlacement(TIniFile& ini, const std::string& section, const WindowPlacement& w, const ScreenModel& screen,
                    const PlacementOptions& options);

// Keeps the window within the screen: a window lower (narrower) than the screen
// takes its saved Top (Left) when positions are kept and is pulled up (left) to
// end at the screen's edge; a larger one is made as high (wide) as the screen at
// its top (left) edge.
void FitToScreen(const TIniFile& ini, const std::string& section, WindowPlacement& w, const ScreenModel& screen,
                 const PlacementOptions& options);

// The monitor whose area holds the window's centre; else the primary one; else
// the first. Null when there is no monitor at all.
const Monitor* MonitorOf(const Rect& window, const ScreenModel& screen);

// Moves the window inside the area: up until its bottom is inside, then down to
// the area's top if it sticks out above; likewise left, then right.
void MoveInside(Rect& window, const Rect& area);

// Restores what WritePlacement stored. fitToScreen lets an overriding caller
// replace the screen fit; by default FitToScreen runs. The final step on the
// main window's monitor is the caller's (FitToMainMonitor).
void ReadPlacement(const TIniFile& ini, const std::string& section, WindowPlacement& w, const ScreenModel& screen,
                   const PlacementOptions& options,
                   const std::function<void(WindowPlacement&)>& fitToScreen = {});

// For a secondary window with sameMonitor: normal state, designed position,
// shrunk to and moved into the area of the monitor that shows the main window.
void FitToMainMonitor(WindowPlacement& w, const Rect& mainWindow, bool isMainWindow, const ScreenModel& screen,
                      const PlacementOptions& options);

}  // namespace porter
