/*
 * Checks saving, restoring and screen fitting against made-up screens, with no display needed.
 * Most tests write a window with WritePlacement, read it back into a window with other bounds, and
 * compare the result, so a value that was not restored shows up. The fixture holds one INI object,
 * and tests that loop over cases erase section "S" between them, because keys left by one case
 * would be read by the next. Screen and monitor sizes are chosen so that each expected rectangle
 * can be worked out by hand.
 */
#include "formstate/placement.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace porter {
namespace {

namespace fs = std::filesystem;

// An INI object on a file that is never stored.
class PlacementTest : public ::testing::Test {
protected:
    PlacementTest() : ini_((fs::temp_directory_path() / "porter_placement_never_written.ini").string()) {}

    // One primary monitor covering the whole screen, so the monitor step has nothing left to
    // correct after the screen fit.
    static ScreenModel oneScreen(int w, int h) { return {w, h, {{{0, 0, w, h}, true}}}; }
    static WindowPlacement window(Rect r) { return {"Form1", r, WindowState::Normal, PositionPolicy::Designed, true}; }

    TIniFile ini_;
};

TEST_F(PlacementTest, WriteStoresScreenStateAndWhatIsKept) {
    struct Case {
        const char* name;
        WindowState state;
        PlacementOptions options;
        std::vector<std::string> keys;
        long stateValue;
    };
    // The keys are listed in the order WritePlacement writes them, since the vectors are compared
    // element by element. An absent key matters as much as a present one.
    const Case cases[] = {
        {"maximised: state and screen only", WindowState::Maximized, {true, true, false},
         {"Screen.Height", "Screen.Width", "Form1.WindowState"}, 1},
        {"position and size", WindowState::Normal, {true, true, false},
         {"Screen.Height", "Screen.Width", "Form1.WindowState", "Form1.Top", "Form1.Left", "Form1.Width",
          "Form1.Height"},
         0},
        {"size only", WindowState::Normal, {false, true, false},
         {"Screen.Height", "Screen.Width", "Form1.WindowState", "Form1.Width", "Form1.Height"}, 0},
        {"minimised, position only", WindowState::Minimized, {true, false, false},
         {"Screen.Height", "Screen.Width", "Form1.WindowState", "Form1.Top", "Form1.Left"}, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this, Top and Left from the position cases would still be there in the size-only
        // case.
        ini_.EraseSection("S");
        WindowPlacement w = window({120, 188, 1154, 649});
        w.state = c.state;
        WritePlacement(ini_, "S", w, oneScreen(1920, 1080), c.options);
        EXPECT_EQ(ini_.ReadSection("S"), c.keys);
        EXPECT_EQ(ini_.ReadInteger("S", "Form1.WindowState", -1), c.stateValue);
        EXPECT_EQ(ini_.ReadInteger("S", "Screen.Height", -1), 1080);
        EXPECT_EQ(ini_.ReadInteger("S", "Screen.Width", -1), 1920);
    }
    // The section still holds the last case, which kept the position, so its values can be checked
    // here; top and left differ, which would reveal a swap.
    EXPECT_EQ(ini_.ReadInteger("S", "Form1.Top", -1), 188);
    EXPECT_EQ(ini_.ReadInteger("S", "Form1.Left", -1), 120);
}

TEST_F(PlacementTest, RoundTripOnTheSameScreen) {
    const PlacementOptions both{true, true, false};
    WindowPlacement saved = window({120, 188, 1154, 649});
    WritePlacement(ini_, "S", saved, oneScreen(1920, 1080), both);
    WindowPlacement w = window({0, 0, 300, 200});
    // Starts from the other policy, so the check below proves that reading sets Designed.
    w.policy = PositionPolicy::Default;
    ReadPlacement(ini_, "S", w, oneScreen(1920, 1080), both);
    EXPECT_EQ(w.bounds, (Rect{120, 188, 1154, 649}));
    EXPECT_EQ(w.policy, PositionPolicy::Designed);
    EXPECT_EQ(w.state, WindowState::Normal);

    // A window the user cannot resize keeps its size.
    WindowPlacement fixed = window({0, 0, 300, 200});
    fixed.sizeable = false;
    ReadPlacement(ini_, "S", fixed, oneScreen(1920, 1080), both);
    EXPECT_EQ(fixed.bounds, (Rect{120, 188, 300, 200}));
}

TEST_F(PlacementTest, MaximisedWindowReopensMaximisedWhereTheDesktopPutsIt) {
    const PlacementOptions both{true, true, false};
    // These bounds must not reach the file; the window read below keeps its own 300, 300, 400, 300
    // instead.
    WindowPlacement saved = window({10, 20, 1920, 1050});
    saved.state = WindowState::Maximized;
    WritePlacement(ini_, "S", saved, oneScreen(1920, 1080), both);
    WindowPlacement w = window({300, 300, 400, 300});
    ReadPlacement(ini_, "S", w, oneScreen(1920, 1080), both);
    EXPECT_EQ(w.state, WindowState::Maximized);
    EXPECT_EQ(w.policy, PositionPolicy::Default);
    EXPECT_EQ(w.bounds, (Rect{300, 300, 400, 300}));
}

TEST_F(PlacementTest, SavedWindowLargerThanTheScreenComesBackAtTheEdge) {
    struct Case {
        const char* name;
        Rect saved;
        Rect expected;
    };
    // Each axis is fitted on its own, so an oversized height moves only the top. In the fourth
    // case the left becomes 1024 - 400 = 624 and the top 768 - 300 = 468. In the last, the height
    // 3 is below 10 and becomes 90.
    const Case cases[] = {
        {"higher than the screen", {100, 50, 600, 900}, {100, 0, 600, 768}},
        {"wider than the screen", {40, 100, 1500, 300}, {0, 100, 1024, 300}},
        {"both", {40, 50, 2000, 2000}, {0, 0, 1024, 768}},
        {"fits but runs off the bottom right", {900, 700, 400, 300}, {624, 468, 400, 300}},
        {"negative position", {-50, -20, 400, 300}, {0, 0, 400, 300}},
        {"tiny height", {10, 10, 400, 3}, {10, 10, 400, 90}},
    };
    const PlacementOptions both{true, true, false};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ini_.EraseSection("S");
        // Saved on this very screen, so nothing is scaled afterwards.
        WritePlacement(ini_, "S", window(c.saved), oneScreen(1024, 768), both);
        WindowPlacement w = window({0, 0, 100, 100});
        ReadPlacement(ini_, "S", w, oneScreen(1024, 768), both);
        EXPECT_EQ(w.bounds, c.expected);
    }
}

TEST_F(PlacementTest, NothingKeptStillFitsTheWindowToTheScreen) {
    // With no options set, nothing is taken from the file but the fit still runs: 900 + 300 passes
    // 1024, so left becomes 724, and the height 1000 is cut to 768 with top 0.
    WindowPlacement w = window({900, 50, 300, 1000});
    ReadPlacement(ini_, "S", w, oneScreen(1024, 768), {});
    EXPECT_EQ(w.bounds, (Rect{724, 0, 300, 768}));
}

TEST_F(PlacementTest, ChangedScreenHeightScalesPositionAndSize) {
    const PlacementOptions both{true, true, false};
    WritePlacement(ini_, "S", window({400, 300, 800, 500}), oneScreen(1600, 1200), both);
    WindowPlacement w = window({0, 0, 10, 10});
    ReadPlacement(ini_, "S", w, oneScreen(1024, 768), both);
    // First pulled inside the smaller screen (left 224, top 268), then scaled:
    // 224*1024/1600, 268*768/1200, 800*1024/1600, 500*768/1200, truncated.
    EXPECT_EQ(w.bounds, (Rect{143, 171, 512, 320}));

    // Same height, other width: left as saved.
    ini_.EraseSection("S");
    // Only the width differs, 1280 against 1024. The window already fits the narrower screen, so
    // neither fitting nor scaling alters it.
    WritePlacement(ini_, "S", window({100, 100, 300, 200}), oneScreen(1280, 768), both);
    WindowPlacement same = window({0, 0, 10, 10});
    ReadPlacement(ini_, "S", same, oneScreen(1024, 768), both);
    EXPECT_EQ(same.bounds, (Rect{100, 100, 300, 200}));

    // A saved screen of zero width cannot be scaled from.
    ini_.EraseSection("S");
    // The saved height 0 differs from 768, so only the check for positive saved sizes prevents a
    // division by zero.
    WritePlacement(ini_, "S", window({100, 100, 300, 200}), ScreenModel{0, 0, {}}, both);
    WindowPlacement zero = window({0, 0, 10, 10});
    ReadPlacement(ini_, "S", zero, oneScreen(1024, 768), both);
    EXPECT_EQ(zero.bounds, (Rect{100, 100, 300, 200}));
}

TEST_F(PlacementTest, WindowOutsideEveryMonitorGoesOntoThePrimaryOne) {
    // Two monitors of different heights: the lower right corner of the screen
    // belongs to none of them.
    ScreenModel screen{3200, 1080, {{{1920, 0, 1280, 720}, false}, {{0, 0, 1920, 1080}, true}}};
    const PlacementOptions both{true, true, false};
    struct Case {
        const char* name;
        Rect saved;
        Rect expected;
    };
    // The first window passes the screen fit, but its centre (2400, 900) lies below the small
    // monitor, so it goes to the primary one: left 1920 - 400 = 1520, top unchanged. The second is
    // first pulled to left 2800 by the screen width 3200; its centre (3000, 700) is then on the
    // small monitor, which raises it to top 720 - 200 = 520.
    const Case cases[] = {
        {"centre below the small monitor", {2200, 800, 400, 200}, {1520, 800, 400, 200}},
        {"on the secondary monitor, sticking out", {3000, 600, 400, 200}, {2800, 520, 400, 200}},
        {"inside the primary", {100, 100, 400, 200}, {100, 100, 400, 200}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ini_.EraseSection("S");
        WritePlacement(ini_, "S", window(c.saved), screen, both);
        WindowPlacement w = window({0, 0, 10, 10});
        ReadPlacement(ini_, "S", w, screen, both);
        EXPECT_EQ(w.bounds, c.expected);
    }
    // No primary monitor: the first one.
    screen.monitors[1].primary = false;
    // The same centre (2400, 900) is on no monitor, and with no primary left the choice falls to
    // the front of the list. The address is compared, as MonitorOf returns a pointer into the
    // screen's own vector.
    EXPECT_EQ(MonitorOf({2200, 800, 400, 200}, screen), &screen.monitors[0]);
    EXPECT_EQ(MonitorOf({0, 0, 10, 10}, ScreenModel{}), nullptr);
}

TEST_F(PlacementTest, SecondaryWindowJoinsTheMainWindowsMonitor) {
    ScreenModel screen{3840, 1080, {{{0, 0, 1920, 1080}, true}, {{1920, 0, 1920, 1080}, false}}};
    const Rect mainWindow{2000, 100, 800, 600};
    PlacementOptions options{true, true, true};

    // The main window's centre (2400, 400) selects the second monitor. The width 2500 is cut to
    // 1920, then the left edge moves from 100 to 1920; the top and height already fit.
    WindowPlacement w = window({100, 100, 2500, 400});
    w.state = WindowState::Minimized;
    FitToMainMonitor(w, mainWindow, false, screen, options);
    EXPECT_EQ(w.bounds, (Rect{1920, 100, 1920, 400}));
    EXPECT_EQ(w.state, WindowState::Normal);

    struct Case {
        const char* name;
        bool isMain;
        bool sameMonitor;
    };
    // Either condition alone must stop the function. The window lies on the first monitor and the
    // main window on the second, so a missed early return would change its left edge.
    for (const Case c : {Case{"the main window itself", true, true}, Case{"not asked", false, false}}) {
        SCOPED_TRACE(c.name);
        WindowPlacement untouched = window({100, 100, 300, 200});
        options.sameMonitor = c.sameMonitor;
        FitToMainMonitor(untouched, mainWindow, c.isMain, screen, options);
        EXPECT_EQ(untouched.bounds, (Rect{100, 100, 300, 200}));
    }
}

}  // namespace
}  // namespace porter
