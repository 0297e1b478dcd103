#include "cli/run_host.h"

#include <unistd.h>

#include <cstdio>
#include <iostream>
#include <sstream>
#include <vector>

#include <dtl/dtl.hpp>

#include "cli/backup_option.h"
#include "cli/commands.h"
#include "common/line_list.h"

namespace porter::cli {

std::string unifiedDiff(const std::string& path, std::string_view before, std::string_view after) {
    const std::vector<std::string> a = TStringList::split(before);
    const std::vector<std::string> b = TStringList::split(after);
    std::ostringstream out;
    out << "--- " << path << "\n+++ " << path << "\n";
    if (a == b) {
        // Same lines, different bytes: only the line ends change.
        out << "@@ fins de ligne ramenées à LF @@\n";
        return out.str();
    }
    dtl::Diff<std::string, std::vector<std::string>> diff(a, b);
    diff.onHuge();
    diff.compose();
    diff.composeUnifiedHunks();
    diff.printUnifiedFormat(out);
    return out.str();
}

RunHost::RunHost(DryRunDisk* dryRun)
    : dryRun_(dryRun),
      progress_(::isatty(STDERR_FILENO) == 1),
      sharesScreen_(progress_ && ::isatty(STDOUT_FILENO) == 1) {}

void RunHost::addMessage(std::string_view line) {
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
    if (dryRun_ == nullptr) return;
    for (const DryRunDisk::Write& w : dryRun_->takeWrites()) std::cout << unifiedDiff(w.path, w.before, w.after);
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
    std::cerr << "porter-cli : " << summary_.statusText(dryRun_ != nullptr) << '\n';
    return failure != nullptr || summary_.refused > 0 || summary_.leftByHand > 0 ? kFailure : kSuccess;
}

}  // namespace porter::cli
