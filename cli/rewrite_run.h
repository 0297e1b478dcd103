#pragma once
// What the subcommands that rewrite files (convert, migrate, lazarus) share:
// their --dry-run, --color, --no-pager, -q and --backup, and the set-up of a
// run from them: the backup directory checked, the colour and the pager, the
// host, the disk the engine writes through, and the run's end.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

#include "cli/backup_disk.h"
#include "cli/backup_option.h"
#include "cli/output_options.h"
#include "cli/run_host.h"
#include "common/disk.h"

namespace porter::cli {

// The help texts that differ from one subcommand to another.
struct RewriteHelp {
    const char* dryRun;       // --dry-run
    const char* backupWhere;  // under which name a backup goes
    const char* backupNotIn;  // where SAUVEGARDES cannot be
};

struct RewriteOptions {
    std::string command;  // the subcommand's name, for its usage errors
    bool dryRun = false;
    bool quiet = false;
    ColorMode color = ColorMode::Auto;
    bool noPager = false;
    std::string backup;
    const CLI::Option* backupOption = nullptr;

    // Declares --dry-run, --color, --no-pager, -q and --backup on command, in
    // that order. ownOptions, when set, declares those of the command's own
    // that its help lists just before --backup.
    void declare(CLI::App& command, const RewriteHelp& help, const std::function<void()>& ownOptions = {});

    bool backingUp() const { return backupOption->count() > 0; }
};

// The paths given on the command line as places a run writes in: directories
// are walked, files converted alone.
std::vector<RunRoot> givenRoots(const std::vector<std::string>& paths, Disk& disk);

// One run of a rewriting subcommand over roots: made by start, which prints
// the usage error and gives nothing when the backups cannot go where asked.
// The colour is asked of the terminal, then the pager started (a dry run's
// diffs only), then the host made, which looks at what standard error has
// become.
class RewriteRun {
public:
    static std::unique_ptr<RewriteRun> start(const RewriteOptions& options, const std::vector<RunRoot>& roots);

    RunHost& host() { return *host_; }
    // What the engine writes through: the dry run's, the backup's or the real disk.
    Disk& disk();

    // Does the work, then ends the run with the error that stopped it, if
    // any, and what the backup kept; gives the exit status.
    int run(const std::function<void()>& work);

private:
    RewriteRun(const RewriteOptions& options, const std::vector<RunRoot>& roots);

    const RewriteOptions& options_;
    // A dry run writes nothing, backups included.
    DryRunDisk dryRun_;
    BackupDisk backup_;
    Pager pager_;
    std::optional<RunHost> host_;
};

}  // namespace porter::cli
