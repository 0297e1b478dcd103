/*
 * Checks the wildcard matcher, the list order and the directory listing that combines them. The
 * mask and order tests work on literal strings and touch no disk. The ListShownFiles fixture
 * builds a real directory with files, links, a subdirectory and a pipe for each of its tests, and
 * whole result vectors are compared, so a missing name, an extra one or a wrong order fails.
 */
#include "common/file_list.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>

#include <gtest/gtest.h>

#include "common/errors.h"

namespace fs = std::filesystem;

namespace porter {
namespace {

TEST(FileMask, PatternsAsTheFileListReadsThem) {
    struct Row {
        const char* mask;
        const char* name;
        bool shown;
    };
    // "Unit?.*" rejects Unit1 because '?' takes the 1 and nothing is left for the dot. In the
    // Latin-1 name, 0xC9 announces a two-byte sequence, but the 'l' after it is no continuation
    // byte, so 0xC9 stays one character.
    const Row rows[] = {
        // Letter case is ignored both ways.
        {"*.dfm", "Unit1.DFM", true},
        {"*.DFM", "unit1.dfm", true},
        {"*.pas", "Unit1.pas.old", false},
        {"*.pas", "Unit1.pass", false},
        // Every file, even without a dot; "*.*" only as a whole pattern.
        {"*.*", "readme", true},
        {"*", "readme", true},
        {"x;*.*", "readme", true},
        {"Unit?.*", "Unit1", false},
        {"*.", "readme", false},
        // A list of patterns, blanks around them, empty ones skipped.
        {"*.dpr;*.pas;*.dfm", "Project1.DPR", true},
        {" *.dfm ; *.lfm", "c.lfm", true},
        {";;*.pas;", "a.pas", true},
        {"", "a.pas", false},
        {" ; ", "a.pas", false},
        // '?' is one character, a multi-byte one included; '*' any run, none too.
        {"?.pas", "b.pas", true},
        {"?.pas", "bb.pas", false},
        {"?.pas", "\xC3\xA9.pas", true},
        {"\xC3\xA9l\xC3\xA8ve?.pas", "\xC3\xA9l\xC3\xA8ve1.pas", true},
        {"U*1*.pas", "Unit1.pas", true},
        {"U*1*.pas", "U1.pas", true},
        {"*a*b*c*d", "aXbXcXdXaXbXcXd", true},
        {"*a*b*c*d", "aXbXcXdX", false},
        // Sets, ranges, negation, ']' first in a set, a set never closed.
        {"Unit[12].pas", "Unit2.pas", true},
        {"Unit[12].pas", "Unit3.pas", false},
        {"[a-c]*", "B.pas", true},
        {"[A-C]*", "b.pas", true},
        {"[!a]*", "b.pas", true},
        {"[!a]*", "A.pas", false},
        {"[^a]*", "a.pas", false},
        {"[]x]*", "]", true},
        {"a[b", "a[b", true},
        {"a[b", "ab", false},
        // A backslash is an ordinary character; a Latin-1 byte stands for itself.
        {"a\\b", "a\\b", true},
        {"*.pas", "\xC9l\xE8ve.pas", true},
        {"\xC9*", "\xC9l\xE8ve.pas", true},
    };
    for (const Row& r : rows) EXPECT_EQ(matchesFileMask(r.name, r.mask), r.shown) << r.mask << " / " << r.name;
}

// Each star before the last settles on the next 'a', then the last one steps through the rest of
// the name looking for a 'b'. Going back to earlier stars as well would multiply the positions to
// try.
TEST(FileMask, ManyStarsOnALongNameStayFast) {
    const std::string name(5000, 'a');
    EXPECT_FALSE(matchesFileMask(name, "*a*a*a*a*a*a*a*a*a*a*b"));
}

TEST(FileListOrder, CaseIgnoredThenBytes) {
    // '_' (0x5F) comes before the letters because they compare as lower case, from 0x61. Digits
    // compare as characters, so Unit10 precedes Unit2, and bytes compare unsigned, which puts 0xC3
    // last.
    const std::vector<std::string> sorted = {
        "_x.pas", "a.pas", "A.pas.bak", "B.pas", "b.pas~", "Project1.dpr", "Unit1.DFM", "Unit1.dfm", "unit1.pas",
        "Unit10.pas", "Unit2.pas", "Zoo.pas", "\xC3\x89t\xC3\xA9.pas",
    };
    std::vector<std::string> shuffled = sorted;
    // The fixed seed makes a failing order repeatable.
    std::shuffle(shuffled.begin(), shuffled.end(), std::mt19937(19));
    std::sort(shuffled.begin(), shuffled.end(),
              [](const std::string& a, const std::string& b) { return fileListBefore(a, b); });
    EXPECT_EQ(shuffled, sorted);
    // Names that differ only in case are told apart, and a name never comes before itself.
    EXPECT_TRUE(fileListBefore("Unit1.DFM", "Unit1.dfm"));
    EXPECT_FALSE(fileListBefore("Unit1.dfm", "Unit1.DFM"));
    // std::sort requires a strict order, so equal names must give false.
    EXPECT_FALSE(fileListBefore("a.pas", "a.pas"));
}

class ListShownFiles : public ::testing::Test {
protected:
    // The process id keeps test processes running side by side apart, and remove_all clears what
    // an aborted run left. sub.pas must exist before inner.pas is written into it; its own name
    // matches "*.pas", so only the file type keeps it out of the list.
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("porter_list_" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_ / "sub.pas");
        for (const char* name : {"b.pas", "A.dfm", "Unit1.PAS", "readme", "c.lfm", ".hidden.pas", "Project1.dpr",
                                 "Unit1.pas.old", "sub.pas/inner.pas"})
            std::ofstream(dir_ / name) << "x";
        // Link targets are relative to the directory holding the link, so this one reaches the
        // b.pas created above.
        fs::create_symlink("b.pas", dir_ / "link.pas");
        fs::create_symlink("gone.pas", dir_ / "dangling.pas");
        fs::create_directory_symlink("sub.pas", dir_ / "dirlink.pas");
        ::mkfifo((dir_ / "pipe.pas").c_str(), 0600);
    }
    void TearDown() override { fs::remove_all(dir_); }
    fs::path dir_;
};

TEST_F(ListShownFiles, RegularFilesAndLinksToThemThatMatchInListOrder) {
    struct Row {
        const char* mask;
        std::vector<std::string> shown;
    };
    const Row rows[] = {
        {"*.*", {"A.dfm", "b.pas", "c.lfm", "link.pas", "Project1.dpr", "readme", "Unit1.PAS", "Unit1.pas.old"}},
        {"*.pas", {"b.pas", "link.pas", "Unit1.PAS"}},
        {"*.dpr;*.pas;*.dfm;*.lfm", {"A.dfm", "b.pas", "c.lfm", "link.pas", "Project1.dpr", "Unit1.PAS"}},
        {"*.po", {}},
        {"", {}},
    };
    for (const Row& r : rows) EXPECT_EQ(listShownFiles(dir_.string(), r.mask), r.shown) << r.mask;
    // A trailing '/' on the directory changes nothing.
    EXPECT_EQ(listShownFiles(dir_.string() + "/", "*.lfm"), std::vector<std::string>{"c.lfm"});
}

TEST_F(ListShownFiles, MissingDirectoryIsAnErrorNamingIt) {
    const std::string missing = (dir_ / "missing").string();
    try {
        listShownFiles(missing, "*");
        FAIL() << "no error";
    } catch (const FileError& e) {
        // The path is compared as it was passed in, without the '/' the listing appends before
        // opening it.
        EXPECT_EQ(e.path(), missing);
        EXPECT_NE(std::string(e.what()).find("lecture du répertoire impossible"), std::string::npos) << e.what();
    }
}

}  // namespace
}  // namespace porter
