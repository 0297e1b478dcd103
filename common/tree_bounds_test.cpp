#include "common/tree_bounds.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace porter {
namespace {

namespace fs = std::filesystem;

// Where each path of a small disk lies for the trees "proj" and "lib.pas":
//   proj/Unit1.pas, proj/sub/, project/Other.pas (a name that extends "proj"),
//   outside/Victim.pas, lib.pas, and links inside proj.
TEST(TreeBounds, InsideIsDecidedOnRealPaths) {
    const fs::path root = fs::temp_directory_path() / ("porter_bounds_" + std::to_string(::getpid()));
    fs::remove_all(root);
    fs::create_directories(root / "proj/sub");
    fs::create_directories(root / "project");
    fs::create_directories(root / "outside");
    for (const char* f : {"proj/Unit1.pas", "project/Other.pas", "outside/Victim.pas", "lib.pas"})
        std::ofstream(root / f) << "x\n";
    fs::create_directory_symlink("../outside", root / "proj/out");
    fs::create_directory_symlink("sub", root / "proj/again");
    fs::create_symlink("../outside/Victim.pas", root / "proj/Victim.pas");
    fs::create_symlink("../project/Other.pas", root / "proj/Other.pas");
    fs::create_symlink("../lib.pas", root / "proj/lib.pas");
    fs::create_symlink("Victim.pas", root / "proj/chain.pas");  // a link to a link leading out
    fs::create_symlink("../nowhere.pas", root / "proj/dangling.pas");
    fs::create_directory_symlink("proj", root / "alias");

    TreeBounds bounds;
    bounds.addRoot((root / "alias").string());  // a tree named through a link counts by its real path
    bounds.addRoot((root / "lib.pas").string());
    bounds.addRoot((root / "missing").string());  // adds nothing

    struct Case {
        const char* path;
        bool contains;
        bool leadsOutside;
    };
    const std::vector<Case> cases = {
        {"proj", true, false},
        {"proj/Unit1.pas", true, false},
        {"proj/sub/../Unit1.pas", true, false},
        {"proj/again", true, false},
        {"proj/lib.pas", true, false},  // leads to the other tree given
        {"proj/out", false, true},
        {"proj/out/Victim.pas", false, true},
        {"proj/Victim.pas", false, true},
        {"proj/chain.pas", false, true},
        {"proj/Other.pas", false, true},  // "project" only starts like "proj"
        {"proj/../outside", false, true},
        {"proj/dangling.pas", false, false},
        {"proj/absent.pas", false, false},
    };
    for (const Case& c : cases) {
        const std::string p = (root / c.path).string();
        EXPECT_EQ(bounds.contains(p), c.contains) << c.path;
        EXPECT_EQ(bounds.leadsOutside(p), c.leadsOutside) << c.path;
    }

    TreeBounds everything;
    everything.addRoot("/");
    EXPECT_TRUE(everything.contains((root / "proj/out/Victim.pas").string()));
    EXPECT_FALSE(TreeBounds().contains((root / "proj").string())) << "no root holds nothing";

    fs::remove_all(root);
}

}  // namespace
}  // namespace porter
