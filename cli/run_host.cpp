#include "cli/run_host.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <sstream>
#include <vector>

#include <dtl/dtl.hpp>

#include "cli/backup_option.h"
#include "cli/commands.h"
#include "common/encoding.h"
#include "common/line_list.h"
#include "forms/form_files.h"
#include "pipeline/worker_pool.h"

namespace porter::cli {

namespace {

constexpr const char* kBinaryFormNote = "@@ fiche binaire mise en texte @@";

bool isAscii(std::string_view text) {
    for (const char c : text)
        if (static_cast<unsigned char>(c) > 127) return false;
    return true;
}

std::string displayed(std::string_view line) {
    if (isAscii(line) || isMultiByteUtf8(line)) return std::string(line);
    return toUtf8(line, "WINDOWS-1252");
}

// git's colours: the file names bold, the hunk headers cyan, the removed
// lines red, the added ones green.
struct Painter {
    bool color;
    std::string operator()(const char* colour, const std::string& line) const {
        return color ? std::string(colour) + line + "\033[m\n" : line + "\n";
    }
};
constexpr const char* kBold = "\033[1m";
constexpr const char* kCyan = "\033[36m";
constexpr const char* kRed = "\033[31m";
constexpr const char* kGreen = "\033[32m";

// The hunks between the lines of a and b, each line displayed and painted.
std::string hunks(const std::vector<std::string>& a, const std::vector<std::string>& b, const Painter& paint) {
    dtl::Diff<std::string, std::vector<std::string>> diff(a, b);
    diff.onHuge();
    diff.compose();
    diff.composeUnifiedHunks();
    std::ostringstream printed;
    diff.printUnifiedFormat(printed);
    // Each printed line starts with its mark; a line of a file may hold any
    // byte but LF, which split() took out, so reading the print back by LF
    // gives the lines as they were.
    std::string out;
    std::istringstream in(printed.str());
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("@@", 0) == 0) {
            out += paint(kCyan, line);
            continue;
        }
        const char mark = line.empty() ? ' ' : line[0];
        const std::string text = mark + displayed(std::string_view(line).substr(line.empty() ? 0 : 1));
        out += mark == '-' ? paint(kRed, text) : mark == '+' ? paint(kGreen, text) : paint("", text);
    }
    return out;
}

}  // namespace

std::string unifiedDiff(const std::string& path, std::string_view before, std::string_view after, bool color) {
    const Painter paint{color};
    std::string out = paint(kBold, "--- " + displayed(path)) + paint(kBold, "+++ " + displayed(path));
    std::vector<std::string> a;
    if (forms::isBinaryForm(before)) {
        // Its bytes are no lines: what changes is the text written for it.
        out += paint(kCyan, kBinaryFormNote);
        try {
            a = TStringList::split(forms::binaryFormToText(before, path));
        } catch (const std::exception&) {
            a.clear();  // a damaged form is never written
        }
    } else {
        a = TStringList::split(before);
    }
    const std::vector<std::string> b = TStringList::split(after);
    if (a == b) {
        // Same lines, different bytes: only the line ends change.
        if (!forms::isBinaryForm(before)) out += paint(kCyan, "@@ fins de ligne ramenées à LF @@");
        return out;
    }
    return out + hunks(a, b, paint);
}

unsigned workersFromEnvironment() {
    if (const char* jobs = std::getenv("PORTER_JOBS")) {
        char* end = nullptr;
        const unsigned long n = std::strtoul(jobs, &end, 10);
        if (end != jobs && *end == '\0' && n > 0 && n <= 1024) return static_cast<unsigned>(n);
    }
    return machineThreads();
}

RunHost::RunHost(RunOutput output)
    : output_(output),
      progress_(!output.quiet && ::isatty(STDERR_FILENO) == 1),
      sharesScreen_(progress_ && ::isatty(STDOUT_FILENO) == 1) {}

void RunHost::addMessage(std::string_view line) {
    if (output_.quiet) return;
    // Room for the log line when both go to the same screen.
    if (sharesScreen_) clearProgress();
    std::cout << line << '\n';
    if (sharesScreen_) std::cout.flush();
}

void RunHost::processMessages() {
    if (!progress_) return;
    const auto now = std::chrono::steady_clock::now();
    if (progressShown_ && now - lastTick_ < std::chrono::milliseconds(100)) return;
    lastTick_ = now;
    std::fprintf(stderr, "\r\033[Kporter-cli : %ld fichier(s) traité(s)...", files_);
    std::fflush(stderr);
    progressShown_ = true;
}

void RunHost::fileDone(const FileEvent& event) {
    ++files_;
    summary_.add(event);
    if (output_.dryRun == nullptr) return;
    for (const DryRunDisk::Write& w : output_.dryRun->takeWrites())
        if (!output_.quiet) std::cout << unifiedDiff(w.path, w.before, w.after, output_.color);
}

void RunHost::clearProgress() {
    if (!progressShown_) return;
    std::fputs("\r\033[K", stderr);
    std::fflush(stderr);
    progressShown_ = false;
}

int RunHost::finish(const std::exception* failure, const BackupDisk* backup, const std::string& backupDir) {
    clearProgress();
    std::cout.flush();
    if (failure != nullptr) {
        ++summary_.errors;
        std::cerr << "porter-cli : échec : " << failure->what() << '\n';
    }
    // Forms left as they were while the run went on make it a failure too.
    if (summary_.refused > 0) std::cerr << "porter-cli : " << summary_.refusalText();
    // So does what the rules left to the user: the run is not over for them.
    if (summary_.leftByHand > 0) std::cerr << "porter-cli : " << summary_.manualStepText();
    if (backup != nullptr) std::cerr << backupReport(backupDir, *backup);
    std::cerr << "porter-cli : " << summary_.statusText(output_.dryRun != nullptr) << '\n';
    return failure != nullptr || summary_.refused > 0 || summary_.leftByHand > 0 ? kFailure : kSuccess;
}

}  // namespace porter::cli
