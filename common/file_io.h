#pragma once
// Reading and writing whole files. Writing never loses data: the new content goes
// to a temporary file in the same directory, which is then renamed over the old
// one, so a failure at any point leaves the old file byte-identical.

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

// Replaces the content of path atomically. The file keeps its permissions; a
// new file gets those the process's umask leaves. A path that is a symbolic
// link is written through to its target and stays a link. Raises FileError
// naming the file; the old content is then untouched.
void writeFileAtomic(const std::string& path, std::string_view content, const WriteFaults* faults = nullptr);

// True when the content holds a NUL byte: not text (an image, a compiled
// resource, a binary form file).
bool isBinaryContent(std::string_view content);

// The last component of a path ("dir/Unit1.pas" gives "Unit1.pas").
std::string baseName(std::string_view path);
// Everything before the last '/', without it ("dir/Unit1.pas" gives "dir").
std::string dirName(std::string_view path);

}  // namespace porter
