#pragma once
// Reading and writing whole files. Writing never loses data: the new content goes
// to a temporary file in the same directory, which is flushed to the device and
// only then renamed over the old one, and the directory is flushed after the
// rename. A failure at any point leaves the old file byte-identical, and a crash
// or a power cut leaves either the old content or the new, never an empty or a
// half-written file.
//
// The write comes in two steps for a run that writes many files: stageFile
// writes and flushes the new content beside the file (the slow part, which many
// threads can do at once), commitStagedFile renames it into place (cheap, in the
// order the run decides), and syncDirectory flushes the renames of a directory,
// once for a whole batch of them.

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace porter {

// The whole content of a file; raises FileError naming the file.
std::string readFile(const std::string& path);

// What can make an atomic write fail, for the tests of what a failure leaves
// behind: each is asked before a write() of the temporary file (with the bytes
// written so far) and before the rename; returning false makes that step fail
// as if the system had refused it. FaultyDisk (disk.h) passes them.
struct WriteFaults {
    std::function<bool(std::size_t bytesWritten)> allowWrite;
    std::function<bool()> allowRename;
};

// A new content written and flushed beside its file, not yet in its place.
struct StagedFile {
    std::string path;       // as the caller named it
    std::string target;     // the file replaced: path with its links followed
    std::string temporary;  // the flushed new content, beside target; "" once committed or discarded
    std::string content;    // kept only by disks that write nowhere (a dry run, memory)

    // The directory of target, whose entries the rename changes.
    std::string directory() const;
};

// Writes content to a new temporary file beside the target of path and
// flushes it to the device; the file at path is not touched yet. The new file
// gets the mode of the file it replaces, or the one the umask leaves of 0666.
// Raises FileError naming path, nothing left behind.
StagedFile stageFile(const std::string& path, std::string_view content, const WriteFaults* faults = nullptr);
// Renames the staged content over its target. The rename is durable once the
// target's directory is flushed (syncDirectory). Raises FileError naming the
// file, the temporary file removed and the old content untouched.
void commitStagedFile(StagedFile& staged, const WriteFaults* faults = nullptr);
// Removes the temporary file of a write that will not be made.
void discardStagedFile(StagedFile& staged) noexcept;
// Flushes the entries of a directory (the renames made in it) to the device.
// Raises FileError naming the directory.
void syncDirectory(const std::string& directory);

// Replaces the content of path atomically and durably: staged, committed,
// its directory flushed. The file keeps its permissions; a new file gets those
// the process's umask leaves. A path that is a symbolic link is written through
// to its target and stays a link. Raises FileError naming the file; the old
// content is then untouched.
void writeFileAtomic(const std::string& path, std::string_view content, const WriteFaults* faults = nullptr);

// True when the content holds a NUL byte: not text (an image, a compiled
// resource, a binary form file).
bool isBinaryContent(std::string_view content);

// The last component of a path ("dir/Unit1.pas" gives "Unit1.pas").
std::string baseName(std::string_view path);
// Everything before the last '/', without it ("dir/Unit1.pas" gives "dir").
std::string dirName(std::string_view path);

}  // namespace porter
