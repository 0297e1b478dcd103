#pragma once
// What convert and migrate share: the host of a run from a shell, and how the
// run ends on standard error.
//
// Standard output carries the log alone (and, in a dry run, the diff of each
// file that would change, after that file's log line), so it stays fit for a
// pipe or a file. Standard error gets a progress counter when a person is
// watching it, then, once the run is over, the failure that ended it, the
// forms left as they were, what the backup kept, and the run's summary.

#include <chrono>
#include <exception>
#include <string>
#include <string_view>

#include "cli/backup_disk.h"
#include "common/disk.h"
#include "common/host.h"
#include "pipeline/run_summary.h"

namespace porter::cli {

// "--- path\n+++ path\n@@ ... @@\n..." between two versions of a file; when
// only the line ends differ, a hunk that says so; when before is a binary
// form, the hunk "@@ fiche binaire mise en texte @@" and the diff of its text.
// The lines read in UTF-8 (a line that is not UTF-8 is taken as Windows-1252,
// the code page of Delphi projects); the bytes written stay the file's. With
// color, the lines carry the terminal colours git gives them.
std::string unifiedDiff(const std::string& path, std::string_view before, std::string_view after,
                        bool color = false);

// What a run prints besides its errors and summary.
struct RunOutput {
    DryRunDisk* dryRun = nullptr;  // a dry run's disk, whose writes are shown as diffs
    bool color = false;            // the diffs in colour
    bool quiet = false;            // neither the log nor the diffs nor the progress counter
};

// How many threads rewrite the files of a run from a shell: PORTER_JOBS when
// it is set to a number above 0, else every processor thread the process may
// run on.
unsigned workersFromEnvironment();

class RunHost : public Host {
public:
    explicit RunHost(RunOutput output = {});
    ~RunHost() override { clearProgress(); }

    void addMessage(std::string_view line) override;
    void processMessages() override;
    void fileDone(const FileEvent& event) override;

    // Ends the run and gives its exit status: 1 when failure is set (the error
    // that ended it) or when forms were left as they were, else 0. backup, when
    // the run kept the originals in backupDir, is reported on.
    int finish(const std::exception* failure, const BackupDisk* backup = nullptr,
               const std::string& backupDir = {});

    const RunSummary& summary() const { return summary_; }

private:
    void clearProgress();

    RunOutput output_;
    RunSummary summary_;
    // A one-line counter on standard error, only on a terminal.
    bool progress_;
    bool sharesScreen_;  // standard output goes to the same terminal
    bool progressShown_ = false;
    long files_ = 0;
    std::chrono::steady_clock::time_point lastTick_{};
};

}  // namespace porter::cli
