// Writes generated Delphi sources for the benchmarks.
//
//   gen_tree tree DIR FILES MEGABYTES   a project tree of FILES files (about
//                                       MEGABYTES in all): modules of a few
//                                       directories, each unit with its form,
//                                       one project file per module
//   gen_tree form FILE LINES            one form file of LINES lines
//   gen_tree unit FILE LINES            one Pascal unit of LINES lines
//
// The same arguments give the same bytes.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

#include "testing/delphi_gen.h"

namespace {

namespace fs = std::filesystem;
using namespace porter::testing;

void write(const fs::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    if (!out) throw std::runtime_error(path.string() + ": écriture impossible");
}

// About 40 files a directory, four directories a module, as the projects the
// tools were written for are laid out; sizes spread between a quarter and
// seven quarters of the mean, so that a few large forms stand among small ones.
void tree(const fs::path& root, int files, double megabytes) {
    const int directories = std::max(1, files / 40);
    const int modules = std::max(1, directories / 4);
    const int projects = std::min(modules, files);
    const int sources = files - projects;
    const double mean = megabytes * 1024 * 1024 / std::max(1, files);
    std::uint32_t seed = 42;
    auto spread = [&] {
        seed = seed * 1664525u + 1013904223u;
        return 0.25 + 1.5 * static_cast<double>(seed >> 8) / static_cast<double>(1u << 24);
    };
    for (int i = 0; i < sources; ++i) {
        const int pair = i / 2;  // Unit<pair>.pas and its form Unit<pair>.dfm
        const int d = pair % directories;
        const fs::path dir = root / ("module" + std::to_string(d % modules)) / ("partie" + std::to_string(d / modules));
        fs::create_directories(dir);
        const auto bytes = static_cast<std::size_t>(mean * spread());
        if (i % 2 == 0) {
            write(dir / ("Unit" + std::to_string(pair) + ".pas"), makeUnitByBytes(pair, bytes));
        } else {
            write(dir / ("Unit" + std::to_string(pair) + ".dfm"), makeFormByBytes(pair, bytes));
        }
    }
    for (int m = 0; m < projects; ++m) {
        const fs::path dir = root / ("module" + std::to_string(m));
        fs::create_directories(dir);
        write(dir / ("Projet" + std::to_string(m) + ".dpr"), makeProject(m, std::min(sources / 2, 40)));
    }
}

int usage() {
    std::cerr << "usage: gen_tree tree DIR FILES MEGABYTES | form FILE LINES | unit FILE LINES\n";
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) return usage();
    const std::string mode = argv[1];
    try {
        if (mode == "tree" && argc == 5) {
            tree(argv[2], std::atoi(argv[3]), std::atof(argv[4]));
        } else if (mode == "form") {
            write(argv[2], makeFormByLines(1, std::strtoul(argv[3], nullptr, 10)));
        } else if (mode == "unit") {
            write(argv[2], makeUnitByLines(1, std::strtoul(argv[3], nullptr, 10)));
        } else {
            return usage();
        }
    } catch (const std::exception& e) {
        std::cerr << e.what() << '\n';
        return 1;
    }
    return 0;
}
