#pragma once
// The file system as the tools see it: read a whole file, list a directory,
// tell what a path is, replace a file's content atomically. Everything a run
// does to the disk goes through one Disk, so that a dry run and a test that
// makes the disk fail are other implementations, not flags of the real one.
//
// A run reads, rewrites and stages files on several threads at once
// (FilePipeline) and commits them in order on its own: every implementation
// allows read, status and stage from any thread, beside the others.

#include <compare>
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "common/errors.h"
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

// Raised by Disk::list for a directory that cannot be opened at all (missing,
// not a directory, no permission); a walk takes it as an empty directory.
class UnreadableDirectory : public FileError {
public:
    using FileError::FileError;
};

class Disk {
public:
    virtual ~Disk() = default;

    // The whole content of a file; raises FileError naming the file.
    virtual std::string read(const std::string& path) = 0;
    // The names of a directory's entries, in the order the file system gives
    // them, "." and ".." left out. A directory that cannot be opened raises
    // UnreadableDirectory; a listing cut short by an error raises FileError,
    // since the entries after the cut would silently be left out.
    virtual std::vector<std::string> list(const std::string& directory) = 0;
    // What path is; a dangling link is Missing.
    virtual FileStatus status(const std::string& path) = 0;
    // The path with every link and "." or ".." resolved, or "" when it
    // cannot be resolved (a dangling link, a missing file).
    virtual std::string realPath(const std::string& path) = 0;
    // Creates directory and the directories above it that are missing;
    // raises FileError naming it.
    virtual void makeDirectories(const std::string& directory) = 0;

    // A write in two steps (file_io.h): stage writes and flushes the new
    // content beside the file, and may run on several threads at once;
    // commit puts it in the file's place, through symbolic links, the file
    // keeping its permissions; discard drops a staged content. The commits of
    // a directory are durable once syncDirectory has flushed it. Each raises
    // FileError naming the file, whose old content is then untouched.
    virtual StagedFile stage(const std::string& path, std::string_view content) = 0;
    virtual void commit(StagedFile& staged) = 0;
    virtual void discard(StagedFile& staged) noexcept = 0;
    virtual void syncDirectory(const std::string& directory) = 0;

    // Replaces the content of path atomically and durably: staged,
    // committed, its directory flushed.
    void write(const std::string& path, std::string_view content);
};

// The disk itself.
class RealDisk : public Disk {
public:
    std::string read(const std::string& path) override { return readFile(path); }
    std::vector<std::string> list(const std::string& directory) override;
    FileStatus status(const std::string& path) override;
    std::string realPath(const std::string& path) override;
    void makeDirectories(const std::string& directory) override;
    StagedFile stage(const std::string& path, std::string_view content) override { return stageFile(path, content); }
    void commit(StagedFile& staged) override { commitStagedFile(staged); }
    void discard(StagedFile& staged) noexcept override { discardStagedFile(staged); }
    void syncDirectory(const std::string& directory) override { porter::syncDirectory(directory); }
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

    void makeDirectories(const std::string&) override {}
    StagedFile stage(const std::string& path, std::string_view content) override;
    void commit(StagedFile& staged) override;
    void discard(StagedFile& staged) noexcept override { staged.content.clear(); }
    void syncDirectory(const std::string&) override {}
    // The writes kept since the last call, in the order they were committed.
    std::vector<Write> takeWrites();

private:
    std::mutex mutex_;
    std::vector<Write> writes_;
};

}  // namespace porter
