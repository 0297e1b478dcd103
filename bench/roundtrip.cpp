// The floors of any in-place rewriting of a tree, with no rule applied:
//
//   roundtrip DIR          every file read, split into the line list, joined
//                          again and written back atomically: what the line
//                          list costs beyond the bytes;
//   roundtrip --bytes DIR  every file read and its very bytes written back
//                          atomically (temporary file, then rename): what any
//                          safe in-place rewriter pays on this file system;
//   --flat                 only the files of DIR itself, as the migration
//                          takes them, one directory per process.
//
// `cp -r` writes into a new directory and frees nothing; rewriting a file in
// place also frees the old file's blocks and, on ext4, starts writing the new
// data out at the rename. Beside `cp -r` and `porter-cli convert` these tell
// which part of the conversion's time is the file system's, which the line
// list's and which the rules'.

#include <cstring>
#include <filesystem>
#include <iostream>

#include "common/file_io.h"
#include "common/line_list.h"

namespace {

void rewrite(const std::string& path, bool bytes) {
    if (bytes) {
        porter::writeFileAtomic(path, porter::readFile(path));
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
        else break;
    }
    if (arg != argc - 1) {
        std::cerr << "usage: roundtrip [--bytes] [--flat] DIR\n";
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
