// The floor of any rewriting built on the line list: every file of a tree read,
// split into its lines, joined again and written back atomically, with no rule
// applied. Beside `cp -r` and `porter-cli convert` it tells how much of the
// conversion's time goes to the line list and how much to the rules.
//
//   roundtrip DIR

#include <filesystem>
#include <iostream>

#include "common/file_io.h"
#include "common/line_list.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: roundtrip DIR\n";
        return 2;
    }
    try {
        for (const auto& entry : std::filesystem::recursive_directory_iterator(argv[1])) {
            if (!entry.is_regular_file()) continue;
            porter::TStringList lines;
            lines.loadFromFile(entry.path().string());
            lines.saveToFile(entry.path().string());
        }
    } catch (const std::exception& e) {
        std::cerr << e.what() << '\n';
        return 1;
    }
    return 0;
}
