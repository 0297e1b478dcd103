// What parsing form text costs, driven by bench/form_parse.sh:
//
//   form_parse_bench tree DIR [RUNS [ORIG]]
//                                      every text form file (.dfm, .lfm) under
//                                      DIR read into memory once, then checked
//                                      as the conversion's form guard checks
//                                      the rules' output (findFormTextError),
//                                      RUNS times over; with ORIG, the tree DIR
//                                      was converted from, only the forms whose
//                                      bytes differ from ORIG's: the forms the
//                                      guard checks (a form the rules leave as
//                                      it was is not checked);
//   form_parse_bench file FILE [RUNS]  one form checked, and parsed into the
//                                      model, RUNS times each;
//   form_parse_bench once check|parse FILE
//                                      one form checked or parsed once, nothing
//                                      timed (for an instruction count).
//
// Prints "name value" lines: the medians over the runs of the elapsed and
// processor time in milliseconds, and what was parsed (files, bytes, lines,
// forms that do not parse). Reading the files is not timed: the guard parses
// text already in memory.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "common/file_io.h"
#include "common/file_kind.h"
#include "forms/binary_form.h"
#include "forms/form_text_parser.h"

namespace {

struct Times {
    double elapsedMs;
    double cpuMs;
};

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

Times medianOf(int runs, const std::function<void()>& work) {
    std::vector<double> elapsed;
    std::vector<double> cpu;
    for (int i = 0; i < runs; ++i) {
        const auto t0 = std::chrono::steady_clock::now();
        const std::clock_t c0 = std::clock();
        work();
        const std::clock_t c1 = std::clock();
        const auto t1 = std::chrono::steady_clock::now();
        elapsed.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
        cpu.push_back(1000.0 * static_cast<double>(c1 - c0) / CLOCKS_PER_SEC);
    }
    return {median(elapsed), median(cpu)};
}

std::size_t countLines(const std::string& text) {
    return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) +
           (!text.empty() && text.back() != '\n' ? 1 : 0);
}

int tree(const std::string& dir, int runs, const std::string& orig) {
    std::vector<std::pair<std::string, std::string>> forms;
    std::size_t bytes = 0;
    std::size_t lines = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir)) {
        if (!entry.is_regular_file() || !porter::isFormFile(entry.path().string())) continue;
        std::string text = porter::readFile(entry.path().string());
        if (porter::forms::isBinaryForm(text) || porter::isBinaryContent(text)) continue;
        if (!orig.empty()) {
            const auto before = std::filesystem::path(orig) / std::filesystem::relative(entry.path(), dir);
            if (std::filesystem::exists(before) && porter::readFile(before.string()) == text) continue;
        }
        bytes += text.size();
        lines += countLines(text);
        forms.emplace_back(entry.path().string(), std::move(text));
    }
    std::size_t failing = 0;
    const Times t = medianOf(runs, [&] {
        failing = 0;
        for (const auto& [path, text] : forms) failing += porter::forms::findFormTextError(text, path) ? 1 : 0;
    });
    std::printf("files %zu\nbytes %zu\nlines %zu\nnot_parsing %zu\nelapsed_ms %.3f\ncpu_ms %.3f\n", forms.size(), bytes,
                lines, failing, t.elapsedMs, t.cpuMs);
    return 0;
}

int file(const std::string& path, int runs) {
    const std::string text = porter::readFile(path);
    if (const auto error = porter::forms::findFormTextError(text, path)) {
        std::fprintf(stderr, "%s\n", error->what());
        return 1;
    }
    const Times check = medianOf(runs, [&] {
        if (porter::forms::findFormTextError(text, path)) std::abort();
    });
    std::size_t components = 0;
    const Times parse = medianOf(runs, [&] { components = porter::forms::parseFormText(text, path).components.size(); });
    std::printf("bytes %zu\nlines %zu\ncomponents %zu\ncheck_elapsed_ms %.3f\ncheck_cpu_ms %.3f\n"
                "parse_elapsed_ms %.3f\nparse_cpu_ms %.3f\n",
                text.size(), countLines(text), components, check.elapsedMs, check.cpuMs, parse.elapsedMs, parse.cpuMs);
    return 0;
}

}  // namespace

int once(const std::string& what, const std::string& path) {
    const std::string text = porter::readFile(path);
    if (what == "check") return porter::forms::findFormTextError(text, path) ? 1 : 0;
    return porter::forms::parseFormText(text, path).components.empty() ? 1 : 0;
}

int main(int argc, char** argv) {
    if (argc == 4 && std::string(argv[1]) == "once") {
        try {
            return once(argv[2], argv[3]);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "%s\n", e.what());
            return 1;
        }
    }
    if (argc == 5 && std::string(argv[1]) == "tree") {
        try {
            return tree(argv[2], std::max(1, std::atoi(argv[3])), argv[4]);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "%s\n", e.what());
            return 1;
        }
    }
    if (argc < 3 || argc > 4) {
        std::fprintf(stderr, "usage: form_parse_bench tree DIR [RUNS [ORIG]] | file FILE [RUNS] | once check|parse FILE\n");
        return 2;
    }
    const std::string mode = argv[1];
    const int runs = argc == 4 ? std::max(1, std::atoi(argv[3])) : 5;
    try {
        if (mode == "tree") return tree(argv[2], runs, "");
        if (mode == "file") return file(argv[2], runs);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    std::fprintf(stderr, "usage: form_parse_bench tree DIR [RUNS [ORIG]] | file FILE [RUNS] | once check|parse FILE\n");
    return 2;
}
