#pragma once
// The disk of `--backup`: another disk that keeps the originals. Before a file
// is first written, the bytes it has on disk are copied to a backup directory,
// under the file's path relative to the root it was reached from, so that a
// user without version control can go back. The copy is written durably,
// through the disk wrapped, before the new content takes the file's place;
// when it cannot be made the file is not written and the write fails naming
// the file.
//
// A backup already in the directory is never replaced: it holds the file as
// it was before an earlier run, which is the original the user wants back. A
// file written twice in a run, or reached under two names, is copied once,
// before its first write. A file that did not exist has nothing to keep.

#include <map>
#include <mutex>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "common/disk.h"

namespace porter::cli {

class BackupDisk : public Disk {
public:
    BackupDisk(Disk& inner, std::string backupDirectory);

    // A directory whose files are backed up at their path relative to it, as
    // the run names them ("proj" for "proj/forms/Form1.dfm" gives
    // "forms/Form1.dfm"); "" for the current directory. A file under several
    // roots takes the longest.
    void addRoot(std::string root);

    std::string read(const std::string& path) override { return inner_.read(path); }
    std::vector<std::string> list(const std::string& directory) override { return inner_.list(directory); }
    FileStatus status(const std::string& path) override { return inner_.status(path); }
    std::string realPath(const std::string& path) override { return inner_.realPath(path); }
    void makeDirectories(const std::string& directory) override { inner_.makeDirectories(directory); }
    StagedFile stage(const std::string& path, std::string_view content) override {
        return inner_.stage(path, content);
    }
    // The original is copied here, just before the new content replaces it.
    void commit(StagedFile& staged) override;
    void discard(StagedFile& staged) noexcept override { inner_.discard(staged); }
    void syncDirectory(const std::string& directory) override { inner_.syncDirectory(directory); }

    // Where the original of path goes; raises FileError when path lies under
    // no root.
    std::string backupPathOf(const std::string& path) const;

    // Originals copied by this run.
    long copied() const;
    // Files written by this run whose backup was already there and was kept.
    long keptOlder() const;

private:
    void backUp(const std::string& path);

    Disk& inner_;
    std::string directory_;
    std::vector<std::string> roots_;
    mutable std::mutex mutex_;
    std::set<FileId> handled_;                 // files as this run's writes left them
    std::map<std::string, std::string> made_;  // backup made by this run -> the file it keeps
    long copied_ = 0;
    long keptOlder_ = 0;
};

}  // namespace porter::cli
