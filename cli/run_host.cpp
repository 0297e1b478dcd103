/*
 * Prints what a run from a shell shows and turns its outcome into an exit status. RunHost sends
 * log lines and dry-run diffs to standard output, while a counter that rewrites itself goes to
 * standard error; clearProgress wipes that counter before other text takes its place. The counts
 * fileDone gathers decide what finish reports and returns, so finish has to come after the last
 * file.
 */
#include "cli/run_host.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <vector>

#include "cli/backup_option.h"
#include "cli/commands.h"
#include "pipeline/text_diff.h"
#include "pipeline/worker_pool.h"

namespace porter::cli {

namespace {

// git's colours: the file names bold, the hunk headers and notes cyan, the
// removed lines red, the added ones green.
struct Painter {
    bool color;
    // The reset stands before the newline, so a colour ends with its line; context lines pass an
    // empty colour and still get the reset.
    std::string operator()(const char* colour, const std::string& line) const {
        return color ? std::string(colour) + line + "\033[m\n" : line + "\n";
    }
};
constexpr const char* kBold = "\033[1m";
constexpr const char* kCyan = "\033[36m";
constexpr const char* kRed = "\033[31m";
constexpr const char* kGreen = "\033[32m";

std::string painted(const DiffLine& line, const Painter& paint) {
    switch (line.kind) {
        case DiffLine::Kind::Hunk: return paint(kCyan, line.text);
        case DiffLine::Kind::Note: return paint(kCyan, "@@ " + line.text + " @@");
        case DiffLine::Kind::Removed: return paint(kRed, "-" + displayText(line.text));
        case DiffLine::Kind::Added: return paint(kGreen, "+" + displayText(line.text));
        case DiffLine::Kind::Context: break;
    }
    return paint("", " " + displayText(line.text));
}

}  // namespace

std::string unifiedDiff(const std::string& path, std::string_view before, std::string_view after, bool color) {
    const Painter paint{color};
    std::string out = paint(kBold, "--- " + displayText(path)) + paint(kBold, "+++ " + displayText(path));
    // The qualification is needed: inside porter::cli the plain name finds this function, which
    // hides the outer one that yields DiffLines.
    for (const DiffLine& line : porter::unifiedDiff(before, after)) out += painted(line, paint);
    return out;
}

unsigned workersFromEnvironment() {
    if (const char* jobs = std::getenv("PORTER_JOBS")) {
        char* end = nullptr;
        const unsigned long n = std::strtoul(jobs, &end, 10);
        // The whole value must be a number from 1 to 1024: "8" gives 8, while "", "8x", "0" and
        // "2000" fall through to machineThreads. "-1" wraps to the largest unsigned long and fails
        // the upper bound.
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
    // Standard error does not wait for std::cout, so an unflushed line could appear after the next
    // counter.
    if (sharesScreen_) std::cout.flush();
}

void RunHost::processMessages() {
    if (!progress_) return;
    const auto now = std::chrono::steady_clock::now();
    // Redraws at most every 100 ms, but at once when no counter is on screen, as after
    // clearProgress.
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
    // The writes are taken even when quiet, otherwise the old and new contents of the files would
    // pile up in the disk for the whole run.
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
        // Counted before statusText is built below, so the summary includes the error that ended
        // the run.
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
