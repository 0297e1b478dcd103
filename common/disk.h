#pragma once
// The file system as the tools see it: read a whole file, list a directory,
// tell what a path is, replace a file's content atomically. Everything a run
// does to the disk goes through one Disk, so that a dry run and a test that
// makes the disk fail are other implementations, not flags of the real one.
//
// A run writes each file on a thread of its own while the next one is read
// and rewritten (FilePipeline): write() is called from that thread while the
// other operations go on in the run's thread. Every implementation allows it.

#include <atomic>
#include <compare>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "common/file_io.h"

namespace porter {

// Which file a path leads to: a file reached under two names, or through a
// link, has one id.
struct FileId {
    std::uint64_t device = 0;  // 64 bits in a 32-bit build too, as st_ino is there
    std::uint64_t inode = 0;
    auto operator<=>(const FileId&) const = default;
};

struct FileStatus {
    enum class Kind { Missing, Regular, Directory, Other };
    Kind kind = Kind::Missing;  // of what the path leads to, links followed
    bool link = false;          // the path itself is a symbolic link
    FileId id;                  // of what the path leads to

    bool exists() const { return kind != Kind::Missing; }
    bool isRegular() const { return kind == Kind::Regular; }
    bool isDirectory() const { return kind == Kind::Directory; }
};

class Disk {
public:
    virtual ~Disk() = default;

    // The whole content of a file; raises FileError naming the file.
    virtual std::string read(const std::string& path) = 0;
    // The names of a directory's entries, in the order the file system gives
    // them, "." and ".." left out. A directory that cannot be opened gives
    // nothing; a listing cut short by an error raises FileError, since the
    // entries after the cut would silently be left out.
    virtual std::vector<std::string> list(const std::string& directory) = 0;
    // What path is; a dangling link is Missing.
    virtual FileStatus status(const std::string& path) = 0;
    // Replaces the content of path atomically, through symbolic links, the
    // file keeping its permissions; raises FileError naming the file, whose
    // old content is then untouched.
    virtual void write(const std::string& path, std::string_view content) = 0;
};

// The disk itself.
class RealDisk : public Disk {
public:
    std::string read(const std::string& path) override { return readFile(path); }
    std::vector<std::string> list(const std::string& directory) override;
    FileStatus status(const std::string& path) override;
    void write(const std::string& path, std::string_view content) override { writeFileAtomic(path, content); }
};

// The one real disk of the process; it holds no state.
Disk& realDisk();

// Reads from the real disk and writes nothing: each write is kept, with the
// content the file had, until the owner takes it (to show a diff, say).
class DryRunDisk : public RealDisk {
public:
    struct Write {
        std::string path;
        std::string before;  // empty when the file did not exist
        std::string after;
    };

    void write(const std::string& path, std::string_view content) override;
    // The writes kept since the last call, in the order they came.
    std::vector<Write> takeWrites();

private:
    std::mutex mutex_;
    std::vector<Write> writes_;
};

// The real disk, failing where a test says so, and counting what it did. The
// questions are asked before each operation; answering false makes it fail
// as the system would have refused it. writeFaults reach inside the atomic
// write (a disk full half way, a rename refused).
class FaultyDisk : public RealDisk {
public:
    std::function<bool(const std::string& path)> allowRead;
    std::function<bool(const std::string& path)> allowWrite;
    WriteFaults writeFaults;

    std::string read(const std::string& path) override;
    void write(const std::string& path, std::string_view content) override;

    std::atomic<int> reads{0};
    std::atomic<int> writes{0};  // attempted, failed ones included
};

// Another disk that keeps the originals: before a file is first written, the
// bytes it has on disk are copied to a backup directory, under the file's path
// relative to the root it was reached from, so that a user without version
// control can go back. The copy is written atomically, through the disk
// wrapped, before the file itself; when it cannot be made the file is not
// written and the write fails naming the file.
//
// A backup already in the directory is never replaced: it holds the file as
// it was before an earlier run, which is the original the user wants back. A
// file written twice in a run, or reached under two names, is copied once,
// before its first write. A file that did not exist has nothing to keep.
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
    void write(const std::string& path, std::string_view content) override;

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

}  // namespace porter
