/*
 * Turns the parsed flags into one run: start checks the backup directory, the constructor prepares
 * pager and host, disk picks where writes go, and run does the work and returns the exit status.
 * RewriteOptions::declare must come first, since backingUp dereferences the option it sets. The
 * run keeps a reference to the options, which must outlive it.
 */
#include "cli/rewrite_run.h"

#include "common/file_io.h"

namespace porter::cli {

void RewriteOptions::declare(CLI::App& app, const RewriteHelp& help, const std::function<void()>& ownOptions) {
    command = app.get_name();
    app.add_flag("--dry-run", dryRun, help.dryRun);
    addDiffOutputOptions(app, color, noPager);
    addQuietFlag(app, quiet);
    if (ownOptions) ownOptions();
    backupOption = addBackupOption(app, backup, help.backupWhere, help.backupNotIn);
}

std::vector<RunRoot> givenRoots(const std::vector<std::string>& paths, Disk& disk) {
    std::vector<RunRoot> roots;
    for (const std::string& path : paths) roots.push_back({path, disk.status(path).isDirectory()});
    return roots;
}

// A null result means the error is already printed, so callers must test for it before using the
// run.
std::unique_ptr<RewriteRun> RewriteRun::start(const RewriteOptions& options, const std::vector<RunRoot>& roots) {
    if (options.backingUp()) {
        if (const auto problem = backupDirProblem(options.backup, roots)) {
            reportBackupProblem(options.command, *problem);
            return nullptr;
        }
    }
    // The constructor is private, out of reach of std::make_unique.
    return std::unique_ptr<RewriteRun>(new RewriteRun(options, roots));
}

RewriteRun::RewriteRun(const RewriteOptions& options, const std::vector<RunRoot>& roots)
    : options_(options), backup_(realDisk(), options.backup) {
    // A file converted alone is backed up under its name; a directory, walked
    // or not (migrate's), is the root of the files in it.
    for (const RunRoot& root : roots) {
        // For a file such as p/Form1.dfm, the root is p.
        const bool directory = root.walked || realDisk().status(root.path).isDirectory();
        backup_.addRoot(directory ? root.path : dirName(root.path));
    }
    // The colour is asked of the terminal before the pager takes its place.
    const bool color = useColor(options.color);
    if (options.dryRun && !options.quiet && !options.noPager) pager_.start();
    // Declared after pager_, the host is destroyed before the pager closes the output.
    host_.emplace(RunOutput{options.dryRun ? &dryRun_ : nullptr, color, options.quiet});
}

Disk& RewriteRun::disk() {
    // Tested first, so --dry-run together with --backup writes no backups.
    if (options_.dryRun) return dryRun_;
    if (options_.backingUp()) return backup_;
    return realDisk();
}

int RewriteRun::run(const std::function<void()>& work) {
    // Stays null in a dry run, which copies no originals to report.
    const BackupDisk* kept = options_.backingUp() && !options_.dryRun ? &backup_ : nullptr;
    try {
        work();
    } catch (const std::exception& e) {
        return host_->finish(&e, kept, options_.backup);
    }
    return host_->finish(nullptr, kept, options_.backup);
}

}  // namespace porter::cli
