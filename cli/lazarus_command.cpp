// porter-cli lazarus: makes the Lazarus project beside each Delphi project
// (.dpr) given or found in a tree given, printing the log and, at the end,
// every step left to do by hand.

#include <sys/stat.h>

#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "cli/backup_option.h"
#include "cli/commands.h"
#include "cli/output_options.h"
#include "cli/run_host.h"
#include "common/disk.h"
#include "common/errors.h"
#include "common/file_io.h"
#include "lazarus/project_converter.h"

namespace porter::cli {
namespace {

struct LazarusOptions {
    bool dryRun = false;
    bool quiet = false;
    ColorMode color = ColorMode::Auto;
    bool noPager = false;
    std::string backup;
    const CLI::Option* backupOption = nullptr;
    std::vector<std::string> paths;
};

bool isDirectory(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

int runLazarus(const LazarusOptions& options) {
    const bool backingUp = options.backupOption->count() > 0;
    std::vector<RunRoot> roots;
    for (const std::string& path : options.paths) roots.push_back({path, isDirectory(path)});
    if (backingUp) {
        if (const auto problem = backupDirProblem(options.backup, roots)) return reportBackupProblem("lazarus", *problem);
    }
    DryRunDisk dryRun;
    BackupDisk backup(realDisk(), options.backup);
    for (const RunRoot& root : roots) backup.addRoot(root.walked ? root.path : dirName(root.path));
    // The colour is asked of the terminal before the pager takes its place.
    const bool color = useColor(options.color);
    Pager pager;
    if (options.dryRun && !options.quiet && !options.noPager) pager.start();
    RunHost host({options.dryRun ? &dryRun : nullptr, color, options.quiet});
    Disk& disk = options.dryRun ? static_cast<Disk&>(dryRun) : backingUp ? static_cast<Disk&>(backup) : realDisk();
    const BackupDisk* kept = backingUp && !options.dryRun ? &backup : nullptr;
    lazarus::ProjectConverter converter(host, disk);
    // What is left by hand makes the status 1, as a failure does.
    auto finish = [&](const std::exception* failure) { return host.finish(failure, kept, options.backup); };
    try {
        std::vector<std::string> projects;
        for (const std::string& path : options.paths) {
            struct stat st {};
            if (path.empty() || ::stat(path.c_str(), &st) != 0) throw FileError(path, "fichier ou répertoire introuvable");
            converter.addTree(isDirectory(path) ? path : dirName(path));
        }
        for (const std::string& path : options.paths) {
            if (isDirectory(path)) {
                for (std::string& p : converter.findProjects(path)) projects.push_back(std::move(p));
            } else {
                projects.push_back(path);
            }
        }
        converter.run([&] {
            for (const std::string& dpr : projects) converter.convertProject(dpr);
        });
        host.addMessage("-> Tout est fini .");
    } catch (const std::exception& e) {
        return finish(&e);
    }
    return finish(nullptr);
}

}  // namespace

Run declareLazarus(CLI::App& command) {
    auto options = std::make_shared<LazarusOptions>();
    command.add_flag("--dry-run", options->dryRun,
                     "N'écrit rien (pas de sauvegarde non plus) ; affiche après chaque fichier le diff de ce "
                     "qui serait créé ou changé");
    addDiffOutputOptions(command, options->color, options->noPager);
    addQuietFlag(command, options->quiet);
    options->backupOption = addBackupOption(
        command, options->backup,
        "au même chemin relatif au répertoire donné (sous son nom pour un projet donné seul)",
        "un répertoire donné, ni s'y trouver, sauf caché (.sauvegarde), ni être le répertoire d'un projet "
        "donné seul");
    command.add_option("CHEMIN", options->paths, "Projets Delphi (.dpr) et répertoires où les chercher")->required();
    return [options] { return runLazarus(*options); };
}

}  // namespace porter::cli
