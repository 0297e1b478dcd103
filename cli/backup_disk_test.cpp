// The disk that keeps the originals of the files a run writes.

#include "cli/backup_disk.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/errors.h"
#include "testing/faulty_disk.h"
#include "testing/temp_dir.h"

namespace porter::cli {
namespace {

using porter::testing::TempDir;

// Only names are worked out here: none of the files in the table is created, and the expected
// backups follow from the roots alone.
TEST(BackupDisk, BackupPathIsRelativeToTheLongestRootHoldingTheFile) {
    RealDisk real;
    BackupDisk disk(real, "bak/");
    disk.addRoot("proj/");
    disk.addRoot("proj/lib");
    disk.addRoot("");  // a file named alone: its directory is the current one
    disk.addRoot("/abs");
    struct Row {
        const char* path;
        const char* backup;
    };
    // Roots match by whole path parts, not by leading letters: "project/Unit1.pas" is not under
    // "proj", so it falls to the "" root and keeps its first directory. "proj/lib/Shared.pas" lies
    // under "", "proj" and "proj/lib"; taking off the longest leaves "Shared.pas". Doubled or
    // trailing slashes must not show in the result.
    const Row rows[] = {
        {"proj/Unit1.pas", "bak/Unit1.pas"},
        {"proj//forms/Form1.dfm", "bak/forms/Form1.dfm"},
        {"proj/lib/Shared.pas", "bak/Shared.pas"},
        {"project/Unit1.pas", "bak/project/Unit1.pas"},
        {"Unit1.pas", "bak/Unit1.pas"},
        {"/abs/x/Unit1.pas", "bak/x/Unit1.pas"},
    };
    for (const Row& r : rows) EXPECT_EQ(disk.backupPathOf(r.path), r.backup) << r.path;

    // With no "" root to catch the rest, a path outside "proj" has no backup name and must raise.
    // So must "proj" itself, since nothing is left to name a file once the root is taken off.
    BackupDisk rooted(real, "bak");
    rooted.addRoot("proj");
    for (const char* outside : {"/abs/Unit1.pas", "projet/Unit1.pas", "proj"}) {
        EXPECT_THROW((void)rooted.backupPathOf(outside), FileError) << outside;
    }
}

class BackupDiskTest : public ::testing::Test {
protected:
    std::string backup(const std::string& rel) const { return tmp_.path("bak/" + rel); }

    TempDir tmp_{"porter_backup"};
    RealDisk real_;
};

// The original is what the file held before the run's first write to it; a
// later run keeps the backup an earlier one made.
TEST_F(BackupDiskTest, FirstWriteOfARunCopiesTheOriginalAndNothingReplacesIt) {
    const std::string unit = tmp_.put("proj/sub/Unit1.pas", "original\r\n");
    const std::string other = tmp_.put("proj/Other.pas", "other\r\n");
    const std::string created = tmp_.path("proj/New.lfm");
    {
        // The block ends this disk before the next one is built, so the second run starts with no
        // memory of the first except the files in bak.
        BackupDisk disk(real_, tmp_.path("bak"));
        disk.addRoot(tmp_.path("proj"));
        disk.write(unit, "first\n");
        // By now the file holds "first\n", the run's own output; copying it again would lose the
        // original.
        disk.write(unit, "second\n");
        disk.write(created, "new\n");
        // The file exists at this second write, but only because the run made it, so existence
        // alone cannot decide that there is an original to keep.
        disk.write(created, "newer\n");
        EXPECT_EQ(tmp_.get("proj/sub/Unit1.pas"), "second\n");
        EXPECT_EQ(tmp_.get("bak/sub/Unit1.pas"), "original\r\n");
        EXPECT_FALSE(tmp_.getIfAny("bak/New.lfm")) << "a file that did not exist has no original";
        EXPECT_FALSE(tmp_.getIfAny("bak/Other.pas")) << "a file not written is not copied";
        EXPECT_EQ(disk.copied(), 1);
        EXPECT_EQ(disk.keptOlder(), 0);
    }
    BackupDisk again(real_, tmp_.path("bak"));
    again.addRoot(tmp_.path("proj"));
    again.write(unit, "third\n");
    // The first run left this file alone, so its original is copied only now. That gives one
    // copied, Other.pas, and one kept, Unit1.pas.
    again.write(other, "other\n");
    EXPECT_EQ(tmp_.get("proj/sub/Unit1.pas"), "third\n");
    EXPECT_EQ(tmp_.get("bak/sub/Unit1.pas"), "original\r\n");
    EXPECT_EQ(tmp_.get("bak/Other.pas"), "other\r\n");
    EXPECT_EQ(again.copied(), 1);
    EXPECT_EQ(again.keptOlder(), 1);
}

// A file reached under two names of one root is the same file: copied once,
// under the name it was first written by.
TEST_F(BackupDiskTest, FileUnderTwoNamesIsCopiedOnce) {
    const std::string unit = tmp_.put("proj/Unit1.pas", "original\n");
    // The link's target is relative to the directory holding the link, so it leads to
    // proj/Unit1.pas.
    std::filesystem::create_symlink("Unit1.pas", tmp_.path("proj/Alias.pas"));
    BackupDisk disk(real_, tmp_.path("bak"));
    disk.addRoot(tmp_.path("proj"));
    disk.write(unit, "first\n");
    // Writing through the link changes Unit1.pas, which the first write already dealt with; the
    // disk has to know the file by its identity rather than by its path.
    disk.write(tmp_.path("proj/Alias.pas"), "second\n");
    EXPECT_EQ(tmp_.get("bak/Unit1.pas"), "original\n");
    EXPECT_FALSE(tmp_.getIfAny("bak/Alias.pas"));
    EXPECT_EQ(tmp_.get("proj/Unit1.pas"), "second\n");
}

// Whenever the original cannot be kept, the file is not written and the error
// names it.
TEST_F(BackupDiskTest, FileIsNotWrittenWhenItsOriginalCannotBeKept) {
    struct Case {
        const char* name;
        const char* file;
        const char* why;  // the message after "file: sauvegarde dans <backup> impossible : "
    };
    const Case cases[] = {
        {"backup refused by the disk", "a/Unit1.pas", "écriture impossible : disque plein"},
        {"backup name held by a directory", "a/Dir.pas", "ce n'est pas un fichier"},
        {"two roots hold a file of that name", "b/Unit1.pas", "elle garde déjà l'original de "},
        {"backup directory cannot be made", "a/sub/Unit2.pas", "création du répertoire impossible : "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a fresh tree, since a backup left by the case before would be
        // taken for one of an earlier run and kept.
        std::filesystem::remove_all(tmp_.root());
        std::filesystem::create_directories(tmp_.root());
        for (const char* f : {"a/Unit1.pas", "b/Unit1.pas", "a/Dir.pas", "a/sub/Unit2.pas"}) tmp_.put(f, "original\n");
        // This directory and the plain file below are present in every case, but each blocks only
        // the case whose backup path runs into it: bak/Dir.pas, and bak/sub/Unit2.pas.
        std::filesystem::create_directories(backup("Dir.pas"));
        tmp_.put("bak/sub", "a file where the directory would go");
        FaultyDisk faulty;
        // The refusal covers bak/Unit1.pas alone, so the other cases under a reach their own
        // failure. It is lifted for the b case, which needs that backup made first.
        faulty.allowWrite = [&](const std::string& path) { return path != backup("Unit1.pas") || c.file[0] == 'b'; };
        BackupDisk disk(faulty, tmp_.path("bak"));
        disk.addRoot(tmp_.path("a"));
        disk.addRoot(tmp_.path("b"));
        // Both roots map their Unit1.pas to bak/Unit1.pas. Once this write has put a's original
        // there, b's has no place left, and keeping the existing copy as if it were b's own would
        // lose b's original.
        if (c.file[0] == 'b') disk.write(tmp_.path("a/Unit1.pas"), "converted\n");
        const std::string file = tmp_.path(c.file);
        try {
            disk.write(file, "converted\n");
            ADD_FAILURE() << "no error";
        } catch (const FileError& e) {
            // The error carries the file that was to be written, not the backup that failed.
            EXPECT_EQ(e.path(), file);
            // Only the start is compared, because some messages go on with a path or a system
            // reason.
            const std::string start = "sauvegarde dans " + disk.backupPathOf(file) + " impossible : " + c.why;
            EXPECT_EQ(e.message().substr(0, start.size()), start) << e.what();
        }
        EXPECT_EQ(tmp_.get(c.file), "original\n");
    }
}

}  // namespace
}  // namespace porter::cli
