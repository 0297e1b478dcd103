// The floors of any in-place rewriting of a tree, with no rule applied:
//
//   roundtrip DIR          every file read, split into the line list, joined
//                          again and written back atomically: what the line
//                          list costs beyond the bytes;
//   roundtrip --bytes DIR  every file read and its very bytes written back
//                          atomically and durably, one after the other
//                          (temporary file flushed, renamed, directory
//                          flushed): what any safe in-place rewriter pays on
//                          this file system;
//   --no-flush             the same without the two flushes: a temporary file
//                          renamed, which a power cut can leave empty;
//   --flat                 only the files of DIR itself, as the migration
//                          takes them, one directory per process.
//
// `cp -r` writes into a new directory and frees nothing; rewriting a file in
// place also frees the old file's blocks and, on ext4, starts writing the new
// data out at the rename. Beside `cp -r` and `porter-cli convert` these tell
// which part of the conversion's time is the file system's, which the line
// list's and which the rules'.

#include <fcntl.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <iostream>
#include <stdexcept>

#include "common/file_io.h"
#include "common/line_list.h"

namespace {

// A temporary file beside path, renamed over it, nothing flushed.
void writeUnflushed(const std::string& path, const std::string& content) {
    const std::string tmp = path + ".roundtrip";
    const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) throw std::runtime_error(path + ": open");
    const bool written = ::write(fd, content.data(), content.size()) == static_cast<ssize_t>(content.size());
    if (::close(fd) != 0 || !written || ::rename(tmp.c_str(), path.c_str()) != 0) {
        throw std::runtime_error(path + ": write");
    }
}

bool flush = true;

void rewrite(const std::string& path, bool bytes) {
    if (bytes) {
        if (flush) porter::writeFileAtomic(path, porter::readFile(path));
        else writeUnflushed(path, porter::readFile(path));
        return;
    }
    porter::TStringList lines;
    lines.loadFromFile(path);
    lines.saveToFile(path);
}

}  // namespace

int main(int argc, char** argv) {
    bool bytes = false;
    bool flat = false;
    int arg = 1;
    for (; arg < argc - 1; ++arg) {
        if (std::strcmp(argv[arg], "--bytes") == 0) bytes = true;
        else if (std::strcmp(argv[arg], "--flat") == 0) flat = true;
        else if (std::strcmp(argv[arg], "--no-flush") == 0) flush = false;
        else break;
    }
    if (arg != argc - 1) {
        std::cerr << "usage: roundtrip [--bytes] [--no-flush] [--flat] DIR\n";
        return 2;
    }
    const std::filesystem::path dir = argv[arg];
    try {
        if (flat) {
            for (const auto& entry : std::filesystem::directory_iterator(dir)) {
                if (entry.is_regular_file()) rewrite(entry.path().string(), bytes);
            }
            return 0;
        }
        for (const auto& entry : std::filesystem::recursive_directory_iterator(dir)) {
            if (entry.is_regular_file()) rewrite(entry.path().string(), bytes);
        }
    } catch (const std::exception& e) {
        std::cerr << e.what() << '\n';
        return 1;
    }
    return 0;
}
