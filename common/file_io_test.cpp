#include "common/file_io.h"

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "common/errors.h"
#include "common/line_list.h"
#include "testing/temp_dir.h"

namespace fs = std::filesystem;

namespace porter {
namespace {

class FileIoTest : public ::testing::Test {
protected:
    std::string path(const std::string& name) const { return (dir_ / name).string(); }
    static void put(const std::string& p, const std::string& content) {
        std::ofstream(p, std::ios::binary) << content;
    }
    std::size_t entries() const {
        return static_cast<std::size_t>(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()));
    }
    testing::TempDir tmp_{"porter_io"};
    const fs::path dir_ = tmp_.root();
};

TEST_F(FileIoTest, SavingWritesLfEndedLinesAndKeepsPermissions) {
    const std::string p = path("Unit1.pas");
    put(p, "a\r\nb");
    ::chmod(p.c_str(), 0640);
    TStringList l;
    l.loadFromFile(p);
    l.saveToFile(p);
    EXPECT_EQ(readFile(p), "a\nb\n");
    struct stat st {};
    ASSERT_EQ(::stat(p.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(entries(), 1u) << "no temporary file left behind";
}

// A new file gets the mode the umask leaves of 0666, as any file the user
// makes, and the write leaves the process's umask as it found it: the writes
// run on a thread of their own, beside others that create files.
TEST_F(FileIoTest, NewFileModeFollowsTheUmaskWhichStaysUnchanged) {
    for (const mode_t mask : {mode_t{022}, mode_t{077}, mode_t{002}}) {
        const mode_t before = ::umask(mask);
        const std::string p = path("new" + std::to_string(mask) + ".pas");
        writeFileAtomic(p, "x\n");
        const mode_t after = ::umask(before);
        EXPECT_EQ(after, mask) << "the write changed the umask";
        struct stat st {};
        ASSERT_EQ(::stat(p.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, 0666u & ~mask) << std::oct << mask;
    }
}

TEST_F(FileIoTest, SymbolicLinkIsWrittenThroughAndStaysALink) {
    const std::string target = path("real.dfm");
    const std::string link = path("link.dfm");
    put(target, "old\n");
    fs::create_symlink("real.dfm", link);
    writeFileAtomic(link, "new\n");
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(readFile(target), "new\n");
}

TEST_F(FileIoTest, FailuresLeaveTheOriginalIntactAndNameTheFile) {
    const std::string p = path("Form1.dfm");
    put(p, "original\n");
    // A refused write() is a full disk, a refused rename a permission refused;
    // the reason is given in French, as the rest of the sentence.
    struct Fault { const char* name; WriteFaults faults; const char* message; };
    const Fault faults[] = {
        {"write fails half way", {[](std::size_t written) { return written == 0; }, nullptr},
         ": écriture impossible : disque plein"},
        {"write fails at once", {[](std::size_t) { return false; }, nullptr}, ": écriture impossible : disque plein"},
        {"rename fails", {nullptr, [] { return false; }}, ": enregistrement impossible : permission refusée"},
    };
    for (const auto& f : faults) {
        const std::string big(3 << 20, 'x');
        try {
            writeFileAtomic(p, big, &f.faults);
            ADD_FAILURE() << f.name << ": no error";
        } catch (const FileError& e) {
            EXPECT_EQ(std::string(e.what()), p + f.message) << f.name;
        }
        EXPECT_EQ(readFile(p), "original\n") << f.name;
        EXPECT_EQ(entries(), 1u) << f.name << ": temporary file left behind";
    }
}

// A staged content changes nothing at its path until it is committed; one
// dropped leaves no temporary behind.
TEST_F(FileIoTest, StagedContentTakesThePlaceOfTheFileOnlyWhenCommitted) {
    const std::string p = path("Unit1.pas");
    put(p, "original\n");
    for (const bool commit : {false, true}) {
        SCOPED_TRACE(commit ? "committed" : "discarded");
        StagedFile staged = stageFile(p, "new\n");
        EXPECT_EQ(readFile(p), "original\n");
        EXPECT_EQ(entries(), 2u) << "the new content waits beside the file";
        EXPECT_EQ(staged.directory(), dir_.string());
        if (commit) {
            commitStagedFile(staged);
            syncDirectory(staged.directory());
        } else {
            discardStagedFile(staged);
        }
        EXPECT_EQ(readFile(p), commit ? "new\n" : "original\n");
        EXPECT_EQ(entries(), 1u);
    }
    EXPECT_THROW(syncDirectory(path("missing")), FileError);
}

TEST_F(FileIoTest, ReadOnlyDirectoryRefusesTheWrite) {
    const std::string p = path("Unit1.pas");
    put(p, "original\n");
    ::chmod(p.c_str(), 0644);
    fs::permissions(dir_, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                              fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
    // Root writes anywhere: the write is then tried by a child that gave up root.
    auto attempt = [&]() -> int {
        try {
            writeFileAtomic(p, "new\n");
            return 1;
        } catch (const FileError& e) {
            return std::string(e.what()) == p + ": écriture impossible : permission refusée" ? 0 : 2;
        }
    };
    int result = 0;
    if (::geteuid() == 0) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(3);
            ::_exit(attempt());
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        ASSERT_TRUE(WIFEXITED(status));
        result = WEXITSTATUS(status);
    } else {
        result = attempt();
    }
    EXPECT_EQ(result, 0) << "1: the write went through, 2: the message does not name the file and the reason in French";
    EXPECT_EQ(readFile(p), "original\n");
}

// The file is read into a string sized from its size, and whatever comes
// beyond that size through a buffer: sizes around the buffer's and a file that
// reports no size at all (a /proc file) must come back whole.
TEST_F(FileIoTest, ReadingGivesEveryByte) {
    for (const std::size_t size : {std::size_t{0}, std::size_t{1}, std::size_t{65536}, std::size_t{65537},
                                   std::size_t{300001}}) {
        std::string content(size, 'x');
        for (std::size_t i = 0; i < size; ++i) content[i] = static_cast<char>(i * 7919 % 251);
        const std::string p = path("f" + std::to_string(size));
        put(p, content);
        EXPECT_EQ(readFile(p), content) << size << " bytes";
    }
    std::ifstream in("/proc/self/cmdline", std::ios::binary);
    const std::string cmdline((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_FALSE(cmdline.empty());
    EXPECT_EQ(readFile("/proc/self/cmdline"), cmdline);
}

TEST_F(FileIoTest, MissingFileNamesItself) {
    try {
        (void)readFile(path("missing.pas"));
        FAIL();
    } catch (const FileError& e) {
        EXPECT_EQ(e.path(), path("missing.pas"));
        EXPECT_EQ(std::string(e.what()), path("missing.pas") + ": lecture impossible : fichier introuvable");
    }
}

TEST(BinaryContent, NulByteMeansNotText) {
    EXPECT_TRUE(isBinaryContent(std::string("TPF0\0\x01", 6)));
    EXPECT_FALSE(isBinaryContent("object Form1: TForm1\n\xE9\xFF"));
}

TEST(PathParts, BaseAndDirectory) {
    EXPECT_EQ(baseName("a/b/Unit1.pas"), "Unit1.pas");
    EXPECT_EQ(baseName("Unit1.pas"), "Unit1.pas");
    EXPECT_EQ(dirName("a/b/Unit1.pas"), "a/b");
    EXPECT_EQ(dirName("Unit1.pas"), "");
}

}  // namespace
}  // namespace porter
