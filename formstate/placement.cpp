/*
 * Saves a window's state and bounds to an INI section and brings them back so that the window is
 * reachable on the current screen. Reading runs in a fixed order: state, saved bounds, fit to the
 * whole screen, move into one monitor, then scaling if the screen height has changed. The saved
 * screen size ties the two halves together, since it decides at reading time whether and by how
 * much to scale. The step for secondary windows is separate, and runs after the restore when the
 * caller wants it.
 */
#include "placement.h"

namespace porter {

namespace {

std::string key(const WindowPlacement& w, const char* what) { return w.name + "." + what; }

int readInt(const TIniFile& ini, const std::string& section, const std::string& k, int def) {
    return static_cast<int>(ini.ReadInteger(section, k, def));
}

// One axis of the screen fit: extent and start along it, the saved start's key.
void fitAxis(const TIniFile& ini, const std::string& section, const std::string& savedKey, bool savePos, int& start,
             int& extent, int screenExtent) {
    // An extent under 10 is replaced before the screen is looked at, so a saved height of 3 comes
    // back as 90 even when there is no screen size to fit into.
    if (extent < 10) extent = 90;
    if (screenExtent <= 0) return;  // no screen to fit into
    if (extent < screenExtent) {
        if (savePos) {
            start = readInt(ini, section, savedKey, start);
            if (start < 0) start = 0;
        }
        // Since extent is below screenExtent here, the new start is above zero: 900 + 400 on a
        // 1024 screen gives 624.
        if (start + extent > screenExtent) start = screenExtent - extent;
    } else {
        extent = screenExtent;
        start = 0;
    }
}

// The product is formed in long long, so it cannot overflow int before the division, which
// truncates toward zero. saved must not be zero; ReadPlacement checks that before calling.
int scaled(int value, int current, int saved) {
    return static_cast<int>(static_cast<long long>(value) * current / saved);
}

}  // namespace

void WritePlacement(TIniFile& ini, const std::string& section, const WindowPlacement& w, const ScreenModel& screen,
                    const PlacementOptions& options) {
    ini.WriteInteger(section, "Screen.Height", screen.height);
    ini.WriteInteger(section, "Screen.Width", screen.width);
    const int state = w.state == WindowState::Normal ? 0 : w.state == WindowState::Maximized ? 1 : 2;
    ini.WriteInteger(section, key(w, "WindowState"), state);
    // A maximised window reopens maximised wherever the desktop puts it: its
    // normal bounds would only be the maximised ones.
    if (w.state == WindowState::Maximized) return;
    if (options.savePos) {
        ini.WriteInteger(section, key(w, "Top"), w.bounds.top);
        ini.WriteInteger(section, key(w, "Left"), w.bounds.left);
    }
    if (options.saveSize) {
        ini.WriteInteger(section, key(w, "Width"), w.bounds.width);
        ini.WriteInteger(section, key(w, "Height"), w.bounds.height);
    }
}

void FitToScreen(const TIniFile& ini, const std::string& section, WindowPlacement& w, const ScreenModel& screen,
                 const PlacementOptions& options) {
    fitAxis(ini, section, key(w, "Top"), options.savePos, w.bounds.top, w.bounds.height, screen.height);
    fitAxis(ini, section, key(w, "Left"), options.savePos, w.bounds.left, w.bounds.width, screen.width);
}

const Monitor* MonitorOf(const Rect& window, const ScreenModel& screen) {
    if (screen.monitors.empty()) return nullptr;
    // The area test is half-open, so a centre on the border shared by two adjacent monitors
    // belongs to just one. The returned pointer refers into screen.monitors and lasts only as long
    // as that vector is unchanged.
    const int cx = window.left + window.width / 2;
    const int cy = window.top + window.height / 2;
    for (const auto& m : screen.monitors)
        if (m.area.contains(cx, cy)) return &m;
    for (const auto& m : screen.monitors)
        if (m.primary) return &m;
    return &screen.monitors.front();
}

void MoveInside(Rect& window, const Rect& area) {
    if (window.bottom() > area.bottom()) window.top = area.bottom() - window.height;
    // Checked after the bottom so that the top edge wins for a window taller than the area: height
    // 900 in an area of 768 gives top -132, then 0.
    if (window.top < area.top) window.top = area.top;
    if (window.right() > area.right()) window.left = area.right() - window.width;
    if (window.left < area.left) window.left = area.left;
}

void ReadPlacement(const TIniFile& ini, const std::string& section, WindowPlacement& w, const ScreenModel& screen,
                   const PlacementOptions& options, const std::function<void(WindowPlacement&)>& fitToScreen) {
    auto fit = [&] {
        if (fitToScreen) fitToScreen(w);
        else FitToScreen(ini, section, w, screen, options);
    };
    // The current screen size is the default, so a section without these keys causes no scaling.
    const int savedHeight = readInt(ini, section, "Screen.Height", screen.height);
    const int savedWidth = readInt(ini, section, "Screen.Width", screen.width);
    if (!options.savePos && !options.saveSize) {
        fit();
        return;
    }
    const int state = readInt(ini, section, key(w, "WindowState"), 0);
    if (state == 0) {
        w.state = WindowState::Normal;
    } else if (state == 1) {
        // Leaves before the fit, so the bounds passed in stay as the window's normal bounds.
        w.policy = PositionPolicy::Default;
        w.state = WindowState::Maximized;
        return;
    } else {
        w.state = WindowState::Minimized;
    }
    w.policy = PositionPolicy::Designed;
    w.bounds.top = readInt(ini, section, key(w, "Top"), w.bounds.top);
    w.bounds.left = readInt(ini, section, key(w, "Left"), w.bounds.left);
    if (w.sizeable && options.saveSize) {
        w.bounds.width = readInt(ini, section, key(w, "Width"), w.bounds.width);
        w.bounds.height = readInt(ini, section, key(w, "Height"), w.bounds.height);
    }
    fit();
    if (const Monitor* m = MonitorOf(w.bounds, screen)) MoveInside(w.bounds, m->area);
    // A file written on another screen: keep the window's share of the screen.
    // A saved size of zero or less cannot be a screen and leaves the window as is.
    if (screen.height != savedHeight && savedHeight > 0 && savedWidth > 0) {
        w.bounds.width = scaled(w.bounds.width, screen.width, savedWidth);
        w.bounds.left = scaled(w.bounds.left, screen.width, savedWidth);
        w.bounds.height = scaled(w.bounds.height, screen.height, savedHeight);
        w.bounds.top = scaled(w.bounds.top, screen.height, savedHeight);
    }
}

void FitToMainMonitor(WindowPlacement& w, const Rect& mainWindow, bool isMainWindow, const ScreenModel& screen,
                      const PlacementOptions& options) {
    if (!options.sameMonitor || isMainWindow) return;
    w.policy = PositionPolicy::Designed;
    // Policy and state are set before the monitor lookup, so they change even when there is no
    // monitor.
    w.state = WindowState::Normal;
    const Monitor* m = MonitorOf(mainWindow, screen);
    if (!m) return;
    // Shrinking comes first so that MoveInside can bring every edge inside the area.
    if (w.bounds.height > m->area.height) w.bounds.height = m->area.height;
    if (w.bounds.width > m->area.width) w.bounds.width = m->area.width;
    MoveInside(w.bounds, m->area);
}

}  // namespace porter
