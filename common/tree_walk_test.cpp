// The walk every visitor of a tree shares, on a disk held in memory.

#include "common/tree_walk.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "testing/memory_disk.h"

namespace porter {
namespace {

using Steps = std::vector<std::string>;

// Every step of a walk, as "> dir", "< dir" and the files' paths.
Steps stepsOf(TreeWalk& walk, const std::string& top) {
    Steps steps;
    TreeWalk::Visitor visitor;
    visitor.enter = [&](const std::string& d) { steps.push_back("> " + d); };
    visitor.leave = [&](const std::string& d) { steps.push_back("< " + d); };
    visitor.file = [&](const std::string& f) { steps.push_back(f); };
    walk.visit(top, visitor);
    return steps;
}

TEST(TreeWalk, SubdirectoriesFirstInListingOrderHiddenDirectoriesLeftOut) {
    MemoryDisk disk;
    // Made in this order, which is the order the disk lists them in.
    disk.put("p/b.pas", "");
    disk.put("p/z/u.pas", "");
    disk.put("p/.svn/entries.pas", "");
    disk.put("p/.x.pas", "");
    disk.put("p/a/inner/f.dfm", "");
    disk.makeDirectories("p/empty");
    TreeWalk walk(disk);
    walk.addTree("p");
    EXPECT_EQ(stepsOf(walk, "p"), (Steps{"> p", "> p/z", "p/z/u.pas", "< p/z", "> p/a", "> p/a/inner",
                                         "p/a/inner/f.dfm", "< p/a/inner", "< p/a", "> p/empty", "< p/empty",
                                         "p/b.pas", "p/.x.pas", "< p"}));
    // Each directory once per walk: a tree named again, or a subdirectory of
    // one walked, is passed over; a fresh walk of the same trees sees it all.
    EXPECT_EQ(stepsOf(walk, "p"), Steps{});
    EXPECT_EQ(stepsOf(walk, "p/z"), Steps{});
    TreeWalk again = walk.sameTrees();
    EXPECT_EQ(stepsOf(again, "p/z"), (Steps{"> p/z", "p/z/u.pas", "< p/z"}));
}

TEST(TreeWalk, ListingSortsEntriesIntoTwoGroupsAndMissingDirectoryGivesNothing) {
    MemoryDisk disk;
    disk.put("d/x.pas", "");
    disk.put("d/s/y.pas", "");
    disk.put("d/.h/y.pas", "");
    const DirectoryListing listing = listDirectory("d/", disk);
    EXPECT_EQ(listing.directories, Steps{"d/s"});
    EXPECT_EQ(listing.files, Steps{"d/x.pas"});
    EXPECT_TRUE(listDirectory("none", disk).files.empty());
    TreeWalk walk(disk);
    EXPECT_EQ(stepsOf(walk, "none"), (Steps{"> none", "< none"}));
}

}  // namespace
}  // namespace porter
