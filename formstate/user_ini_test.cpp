/*
 * Checks where the user and machine-wide INI files are placed, how they are opened, seeded,
 * stamped and stored, and how values and string lists survive a round trip. Tests of UserIni build
 * an owner over directories below a temporary root, open a TIniFile through it and then look at
 * both the object and the stored text. Tests of the value formats, the lists and damaged input
 * open a TIniFile directly on a file they wrote, so no launch stamp gets into the text. A counter
 * stands in for the clock, which makes exact stamps comparable; flush messages are collected
 * rather than printed.
 */
#include "formstate/user_ini.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>

#include "common/file_io.h"
#include "testing/temp_dir.h"

namespace porter {
namespace {

namespace fs = std::filesystem;

// Makes the parent directories too, and replaces what the file held. Several tests call it on a
// program path mainly for that directory: the code under test climbs from the program's path to
// the nearest existing directory, so without "bin" it would settle higher up.
void touch(const fs::path& p, const std::string& content = "") {
    fs::create_directories(p.parent_path());
    std::ofstream(p) << content;
}

// Holds one UserIni at a time. A test has to call useEnvironment before files(), which
// dereferences an optional that starts empty.
class UserIniTest : public ::testing::Test {
protected:
    // Destroying the owner stores whatever is still dirty, so it is done here, before the members
    // that hold the temporary tree are destroyed.
    void TearDown() override { files_.reset(); }

    // A clock that gives "t1", "t2", ... so every stamp can be told apart.
    void useEnvironment(IniPaths paths) {
        // The former owner stores its files before the new one exists, so a test can call this
        // again to act as a later run on the same places. ticks_ is not reset: stamps go on
        // counting across owners unless the test sets it to zero.
        files_.reset();
        files_.emplace(std::move(paths), [this] { return "t" + std::to_string(++ticks_); });
        files_->SetErrorReporter([this](const std::string& m) { reported_.push_back(m); });
    }
    UserIni& files() { return *files_; }

    // Program under the home directory, configuration directory outside it.
    IniPaths underHome() const {
        // Positional, in the field order of IniPaths: program, home, user directory, machine-wide
        // directory. Swapping two of them would still compile.
        return {(root_ / "home/ann/bin/porter").string(), (root_ / "home/ann").string(),
                (root_ / "cfg/porter").string(), (root_ / "etc/porter").string()};
    }
    // Only the program moves; home stays home/ann, so the choice falls to the configuration
    // directories.
    IniPaths outsideHome() const {
        IniPaths p = underHome();
        p.executablePath = (root_ / "opt/bin/porter").string();
        return p;
    }

    // Must stay ahead of root_, which is initialised from it.
    testing::TempDir tmp_{"porter_ini"};
    const fs::path root_ = tmp_.root();
    int ticks_ = 0;
    std::vector<std::string> reported_;
    // Declared last so that it is destroyed first: its clock and reporter capture the fixture and
    // use ticks_ and reported_.
    std::optional<UserIni> files_;
};

TEST_F(UserIniTest, FileLiesBesideAProgramUnderHomeElseInTheConfigurationDirectory) {
    struct Case {
        const char* name;
        std::string exe, home, userCfg, systemCfg;
        bool machine;
        std::string fileName;
        std::string expected;  // relative to the fixture's root
    };
    const std::string r = root_.string();
    fs::create_directories(root_ / "cfg");
    fs::create_directories(root_ / "etc");
    touch(root_ / "home/ann/bin/porter");
    touch(root_ / "opt/bin/porter");
    touch(root_ / "afile");
    // Order matters little, as each case gets its own owner, but the tree is shared. With home
    // "/home/an" the character after the prefix is "n", not "/", so the program does not lie under
    // it. "afile" is a regular file, so no directory can be made below it and the program's
    // directory is used. For "opt/bin/gone/porter" the climb passes the absent "gone" and stops at
    // "opt/bin".
    const Case cases[] = {
        {"under home", r + "/home/ann/bin/porter", r + "/home/ann", r + "/cfg/porter", r + "/etc/porter", false, "",
         "home/ann/bin/user_config.ini"},
        {"home given with a trailing slash", r + "/home/ann/bin/porter", r + "/home/ann/", r + "/cfg/porter",
         r + "/etc/porter", false, "", "home/ann/bin/user_config.ini"},
        {"outside home", r + "/opt/bin/porter", r + "/home/ann", r + "/cfg/porter", r + "/etc/porter", false, "",
         "cfg/porter/user_config.ini"},
        {"home is only a prefix of the program's directory name", r + "/home/ann/bin/porter", r + "/home/an",
         r + "/cfg/porter", r + "/etc/porter", false, "", "cfg/porter/user_config.ini"},
        {"configuration directory made with its parents", r + "/opt/bin/porter", r + "/home/ann",
         r + "/missing/.config/porter", r + "/etc/porter", false, "", "missing/.config/porter/user_config.ini"},
        {"configuration directory that cannot be made", r + "/opt/bin/porter", r + "/home/ann",
         r + "/afile/porter", r + "/etc/porter", false, "", "opt/bin/user_config.ini"},
        {"machine-wide file", r + "/opt/bin/porter", r + "/home/ann", r + "/cfg/porter", r + "/etc/porter", true, "",
         "etc/porter/root_config.ini"},
        {"application's own file", r + "/opt/bin/porter", r + "/home/ann", r + "/cfg/porter", r + "/etc/porter", false,
         "porter", "cfg/porter/soft_porter.ini"},
        {"program no longer on disk", r + "/opt/bin/gone/porter", r + "/home/ann", r + "/afile/porter",
         r + "/etc/porter", false, "", "opt/bin/user_config.ini"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new owner per case is needed because the directory is chosen once per owner and kept
        // even after FreeUserIni.
        useEnvironment({c.exe, c.home, c.userCfg, c.systemCfg});
        TIniFile* ini = files().GetUserIni(c.machine, c.fileName);
        ASSERT_NE(ini, nullptr);
        EXPECT_EQ(ini->FileName(), r + "/" + c.expected);
        // There is something to store even though the test wrote nothing: opening stamps the
        // launch key. Passing true sends a failure to reported_, which is checked after the loop.
        ASSERT_TRUE(files().FlushUserIni(ini, true));
        EXPECT_TRUE(fs::is_regular_file(root_ / c.expected));
        files().FreeUserIni(c.machine);
    }
    EXPECT_TRUE(reported_.empty());
}

// An installed program on a fresh account: no ~/.config yet, and the program's
// directory is not the user's to write in.
TEST_F(UserIniTest, FreshHomeGetsItsConfigurationDirectoryMade) {
    // Puts an environment variable back when the scope ends, including when an ASSERT returns
    // early. An empty optional means the variable was not set, which is kept apart from set but
    // empty, so the destructor unsets it in that case.
    struct SavedVariable {
        const char* name;
        std::optional<std::string> value;
        explicit SavedVariable(const char* n) : name(n) {
            if (const char* v = std::getenv(n)) value = v;
        }
        ~SavedVariable() { value ? ::setenv(name, value->c_str(), 1) : ::unsetenv(name); }
    };
    // Both must be captured before the variables are changed below.
    const SavedVariable home("HOME"), xdg("XDG_CONFIG_HOME");
    const fs::path fresh = root_ / "home/newcomer";
    fs::create_directories(fresh);
    ::setenv("HOME", fresh.c_str(), 1);
    ::unsetenv("XDG_CONFIG_HOME");

    // Reads the environment at the moment of the call, so it has to follow the changes to HOME and
    // XDG_CONFIG_HOME.
    const IniPaths paths = DefaultIniPaths();
    // A program under the home directory would get its file beside itself, and the configuration
    // directory would never be made.
    ASSERT_FALSE(paths.executablePath.starts_with(root_.string())) << "the test program must lie outside HOME";
    useEnvironment(paths);
    TIniFile* ini = files().GetUserIni();
    // The directory is named after the running test program, since the path comes from
    // /proc/self/exe.
    const fs::path expected = fresh / ".config" / fs::path(paths.executablePath).filename() / "user_config.ini";
    EXPECT_EQ(ini->FileName(), expected.string());
    ini->WriteString("Form1", "DirectoryEdit", "/tmp");
    ASSERT_TRUE(files().FlushUserIni(ini, true));
    EXPECT_NE(readFile(expected.string()).find("DirectoryEdit=/tmp"), std::string::npos);
    files().FreeUserIni();
    // The user's own directories are private to them.
    EXPECT_EQ(fs::status(fresh / ".config").permissions() & fs::perms::all, fs::perms::owner_all);
    // Each missing level is made with mode 0700, not just the last, so both ".config" and the
    // directory below it are checked.
    EXPECT_EQ(fs::status(expected.parent_path()).permissions() & fs::perms::all, fs::perms::owner_all);
    EXPECT_TRUE(reported_.empty());
}

TEST_F(UserIniTest, SameObjectUntilFreedThenReopened) {
    // Building the owner touches no file; the directory is worked out at the first GetUserIni, so
    // the program's directory may be made afterwards.
    useEnvironment(underHome());
    touch(root_ / "home/ann/bin/porter");
    TIniFile* first = files().GetUserIni();
    EXPECT_EQ(files().GetUserIni(), first);
    // The twin has a slot of its own. Under home both files lie in the same directory and differ
    // by name: user_config.ini and root_config.ini.
    EXPECT_NE(files().GetUserIni(true), first);
    first->WriteString("Form1", "ch_utf8", "1");
    // The pointer in first dangles from here on. The reopened object is not compared with it,
    // because a new object may get the same address.
    files().FreeUserIni();
    EXPECT_FALSE(files().IsOpen());
    // What was written before freeing is on disk and read again.
    EXPECT_EQ(files().GetUserIni()->ReadString("Form1", "ch_utf8", ""), "1");
}

// The window that owns the object goes: both files keep what was written to
// them, and a later owner on the same places reads it back.
TEST_F(UserIniTest, OwnerGoingStoresWhatWasNotStored) {
    useEnvironment(outsideHome());
    touch(root_ / "opt/bin/porter");
    files().GetUserIni()->WriteString("Form1", "ch_utf8", "0");
    files().GetUserIni(true)->WriteString("Form1", "DirectoryEdit", "/srv");
    // Names are copied while the objects live; the reset below destroys both of them.
    const std::string user = files().GetUserIni()->FileName();
    const std::string machine = files().GetUserIni(true)->FileName();
    files_.reset();
    EXPECT_NE(readFile(user).find("ch_utf8=0\n"), std::string::npos) << readFile(user);
    EXPECT_NE(readFile(machine).find("DirectoryEdit=/srv\n"), std::string::npos) << readFile(machine);
    useEnvironment(outsideHome());
    // The default is true, so false can only come from the stored "0".
    EXPECT_FALSE(files().GetUserIni()->ReadBool("Form1", "ch_utf8", true));
}

TEST_F(UserIniTest, TemplateBesideTheProgramSeedsTheFirstFile) {
    struct Case {
        const char* name;
        std::string templ;
        std::string creation;  // expected "creation ini" after opening
    };
    const Case cases[] = {
        {"template without bookkeeping", "[Form1]\nch_utf8=0\n", "t1"},
        {"template with bookkeeping", "[parametres]\ncreation ini=le 01/01/2020 10:00:00\n[Form1]\nch_utf8=0\n",
         "le 01/01/2020 10:00:00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A file left by the previous case would stop the template from being copied, as only a
        // missing file is seeded. The previous object was already freed, so replacing the owner
        // below writes nothing into the new tree.
        fs::remove_all(root_);
        fs::create_directories(root_ / "cfg");
        touch(root_ / "opt/bin/porter");
        // The name must equal the one the INI file itself will get, since the template is looked
        // up by it.
        touch(root_ / "opt/bin/user_config.ini", c.templ);
        ticks_ = 0;
        useEnvironment(outsideHome());
        TIniFile* ini = files().GetUserIni();
        EXPECT_EQ(ini->FileName(), (root_ / "cfg/porter/user_config.ini").string());
        EXPECT_FALSE(ini->ReadBool("Form1", "ch_utf8", true));
        EXPECT_EQ(ini->ReadString("parametres", "creation ini", ""), c.creation);
        // The launch stamp is the last one taken. Without a [parametres] section creation takes t1
        // and launch t2; with one, creation is left alone and launch takes t1.
        EXPECT_EQ(ini->ReadString("parametres", "lancement", ""), "t" + std::to_string(ticks_));
        files().FreeUserIni();
        // The template itself is left as shipped.
        EXPECT_EQ(readFile((root_ / "opt/bin/user_config.ini").string()), c.templ);
    }
}

TEST_F(UserIniTest, CreationStampedOnceLaunchAtEveryOpening) {
    touch(root_ / "home/ann/bin/porter");
    useEnvironment(underHome());
    TIniFile* ini = files().GetUserIni();
    EXPECT_EQ(ini->ReadString("parametres", "creation ini", ""), "t1");
    EXPECT_EQ(ini->ReadString("parametres", "lancement", ""), "t2");
    files().FreeUserIni();
    files().FreeUserIni();  // freeing twice is harmless
    ini = files().GetUserIni();
    // The section was stored by the first free, so reopening skips the creation stamp and spends
    // one tick, t3, on the launch key.
    EXPECT_EQ(ini->ReadString("parametres", "creation ini", ""), "t1");
    EXPECT_EQ(ini->ReadString("parametres", "lancement", ""), "t3");
    ASSERT_TRUE(files().FlushUserIni(ini, false));
    EXPECT_EQ(readFile(ini->FileName()), "[parametres]\ncreation ini=t1\nlancement=t3\n");
}

// The real clock is used, so only the shape is checked: 3 characters for "le ", 10 for the date, a
// space and 8 for the time make 22. The size is asserted first because the indexes after it rely
// on it.
TEST(IniTimestamp, SaysLeThenDateThenTime) {
    const std::string stamp = IniTimestamp();
    // "le dd/mm/yyyy hh:nn:ss"
    ASSERT_EQ(stamp.size(), 22u) << stamp;
    EXPECT_EQ(stamp.substr(0, 3), "le ");
    EXPECT_EQ(stamp[5], '/');
    EXPECT_EQ(stamp[8], '/');
    EXPECT_EQ(stamp[13], ' ');
    EXPECT_EQ(stamp[16], ':');
    EXPECT_EQ(stamp[19], ':');
}

TEST_F(UserIniTest, FailedFlushIsSilentOnlyWhenAsked) {
    touch(root_ / "home/ann/bin/porter");
    useEnvironment(underHome());
    TIniFile* ini = files().GetUserIni();
    // This first opening fixes the owner's directory as home/ann/bin. Without it the choice would
    // be made after "bin" has become a file, the climb would stop at home/ann and the store would
    // succeed.
    files().FreeUserIni();
    // The program's directory turned into a file: nothing can be stored there.
    fs::remove_all(root_ / "home/ann/bin");
    touch(root_ / "home/ann/bin");
    ini = files().GetUserIni();
    ini->WriteString("Form1", "DirectoryEdit", "/tmp");
    EXPECT_FALSE(files().FlushUserIni(ini, false));
    EXPECT_TRUE(reported_.empty());
    EXPECT_FALSE(files().FlushUserIni(ini, true));
    ASSERT_EQ(reported_.size(), 1u);
    EXPECT_NE(reported_[0].find(ini->FileName()), std::string::npos) << reported_[0];
    // Freeing after a failed store does not raise and says nothing.
    files().FreeUserIni();
    // The object is still dirty after the failed stores, so freeing tries once more, with messages
    // off, and drops the object whatever the outcome.
    EXPECT_EQ(reported_.size(), 1u);
}

TEST_F(UserIniTest, ValueFormatsNamesAndOrder) {
    const fs::path file = root_ / "v.ini";
    touch(file, "[Zeta]\nb=2\na=1\n[Alpha]\nCount=x\nflag=false\n");
    TIniFile ini(file.string());
    // Names are found whatever their case; values keep theirs.
    EXPECT_EQ(ini.ReadString("zeta", "B", "?"), "2");
    EXPECT_TRUE(ini.SectionExists("ALPHA"));
    EXPECT_TRUE(ini.ValueExists("alpha", "FLAG"));
    EXPECT_FALSE(ini.ValueExists("alpha", "other"));
    // Not a decimal integer: the default.
    EXPECT_EQ(ini.ReadInteger("Alpha", "Count", 7), 7);
    EXPECT_EQ(ini.ReadInteger("Alpha", "missing", -1), -1);
    // Only "0" is false.
    EXPECT_TRUE(ini.ReadBool("Alpha", "flag", false));

    // The name matches the existing "b" despite its case, so the value is replaced in place: the
    // key keeps its spelling and its position, as the order and text checks below show.
    ini.WriteBool("zeta", "B", false);
    ini.WriteBool("Zeta", "c", true);
    ini.WriteInteger("Alpha", "Count", -12);
    ini.WriteString("New", "k", "a value with = sign");
    EXPECT_EQ(ini.ReadInteger("alpha", "count", 0), -12);
    EXPECT_EQ(ini.ReadSection("Zeta"), (std::vector<std::string>{"b", "a", "c"}));
    // Needed before the file is read: a TIniFile used on its own does not store when destroyed;
    // that is done by UserIni.
    ini.UpdateFile();
    // Sections and keys keep file order with new ones at the end, no spaces surround "=", and one
    // blank line separates sections.
    EXPECT_EQ(readFile(file.string()),
              "[Zeta]\nb=0\na=1\nc=1\n\n[Alpha]\nCount=-12\nflag=false\n\n[New]\nk=a value with = sign\n");
    EXPECT_EQ(TIniFile(file.string()).ReadString("New", "K", ""), "a value with = sign");
}

TEST_F(UserIniTest, StringListsReadCountLinesAndRewriteTheirSection) {
    const fs::path file = root_ / "l.ini";
    touch(file, "[Gaps]\nL1=a\nL3=c\nCount=3\n[Short]\nCount=1\nL1=x\nL2=stale\n");
    TIniFile ini(file.string());
    struct Case {
        const char* section;
        std::vector<std::string> expected;
        bool found;
    };
    const Case cases[] = {
        {"Gaps", {"a", "", "c"}, true},
        {"Short", {"x"}, true},  // lines beyond Count are not read
        {"Missing", {"kept"}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.section);
        // Refilled for each case so the result tells a cleared list from an untouched one.
        std::vector<std::string> lines{"kept"};
        EXPECT_EQ(ReadStringList(ini, c.section, lines), c.found);
        EXPECT_EQ(lines, c.expected);
    }
    // The lower-case name erases [Gaps] itself, so the former L3 is gone and not merely hidden by
    // a smaller Count.
    WriteStringList(ini, "gaps", {"only"});
    EXPECT_EQ(ini.ReadSection("Gaps"), (std::vector<std::string>{"L1", "Count"}));
    // An empty list still writes Count=0, so its section exists and reads back as found and empty,
    // unlike a missing section.
    WriteStringList(ini, "Empty", {});
    std::vector<std::string> lines{"kept"};
    EXPECT_TRUE(ReadStringList(ini, "Empty", lines));
    EXPECT_TRUE(lines.empty());
}

// A section header cut short (a file truncated, a hand edit) used to make the
// keys after it part of a section named by several lines of the file, and
// every store made that name longer until the keys were gone.
TEST_F(UserIniTest, UnclosedSectionHeaderDoesNotSwallowTheNextSection) {
    const fs::path file = root_ / "user_config.ini";
    // After a byte-order mark the line starts at the fourth byte, so the check for "[" has to
    // begin there.
    for (const std::string bom : {"", "\xEF\xBB\xBF"}) {
        SCOPED_TRACE(bom.empty() ? "plain" : "after a byte-order mark");
        // "[Form1" has no "]" before its line ends and is turned into a comment; Left=8 then
        // belongs to no named section, and [Form2] starts normally.
        touch(file, bom + "[Form1\nLeft=8\n\n[Form2]\nTop=3\n");
        {
            TIniFile ini(file.string());
            EXPECT_EQ(ini.ReadString("Form2", "Top", ""), "3");
            for (const std::string& section : ini.ReadSections()) {
                EXPECT_EQ(section.find('\n'), std::string::npos) << section;
            }
            ini.WriteString("Form2", "Left", "5");
            ini.UpdateFile();
        }
        // A second load after a store shows that the stored text reads back with the same section
        // names and both keys.
        const TIniFile again(file.string());
        EXPECT_EQ(again.ReadString("Form2", "Top", ""), "3");
        EXPECT_EQ(again.ReadString("Form2", "Left", ""), "5");
        for (const std::string& section : again.ReadSections()) {
            EXPECT_EQ(section.find('\n'), std::string::npos) << section;
        }
    }
}

// A damaged "Count" of a string list ("Count=8888888888") used to make
// ReadStringList push billions of empty lines: the window hung at start-up until
// memory ran out. Every stored line is still read, and missing ones still read
// as empty lines, but no more of them than a fixed allowance.
TEST_F(UserIniTest, HugeStringListCountDoesNotHang) {
    const fs::path file = root_ / "user_config.ini";
    // 8888888888 does not fit in 32 bits, so the count is read as a 64-bit number whatever the
    // size of long.
    touch(file, "[List]\nCount=8888888888\nL1=a\nL3=c\nL4000000000=z\n[Small]\nCount=3\nL1=a\nL3=c\n");
    const TIniFile ini(file.string());
    std::vector<std::string> lines;
    ASSERT_TRUE(ReadStringList(ini, "List", lines));
    // Three "Ln" keys are stored, L4000000000 counting like the others, so the count is cut to 3 +
    // 1024 = 1027 lines. Asserted before the at() calls, which would throw on a shorter list.
    ASSERT_EQ(lines.size(), 3u + 1024u);
    EXPECT_EQ(lines.at(0), "a");
    EXPECT_EQ(lines.at(1), "");
    EXPECT_EQ(lines.at(2), "c");
    // An honest count with a missing line keeps its empty line.
    ASSERT_TRUE(ReadStringList(ini, "Small", lines));
    // A count of 3 is below the allowance of 1024 and is used as it stands. The list still held
    // 1027 lines before the call, so this also shows that it is cleared first.
    EXPECT_EQ(lines, (std::vector<std::string>{"a", "", "c"}));
}

}  // namespace
}  // namespace porter
