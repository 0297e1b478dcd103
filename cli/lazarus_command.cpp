// porter-cli lazarus: makes the Lazarus project beside each Delphi project
// (.dpr) given or found in a tree given, printing the log and, at the end,
// every step left to do by hand.

#include <memory>
#include <string>
#include <vector>

#include "cli/commands.h"
#include "cli/rewrite_run.h"
#include "cli/run_host.h"
#include "common/disk.h"
#include "common/errors.h"
#include "common/file_io.h"
#include "lazarus/project_converter.h"

namespace porter::cli {
namespace {

struct LazarusOptions {
    RewriteOptions rewrite;
    std::vector<std::string> paths;
};

int runLazarus(const LazarusOptions& options) {
    Disk& disk = realDisk();
    const auto rewrite = RewriteRun::start(options.rewrite, givenRoots(options.paths, disk));
    if (!rewrite) return kUsage;
    RunHost& host = rewrite->host();
    lazarus::ProjectConverter converter(host, rewrite->disk());
    // What is left by hand makes the status 1, as a failure does.
    return rewrite->run([&] {
        std::vector<std::string> projects;
        for (const std::string& path : options.paths) {
            const FileStatus status = disk.status(path);
            if (!status.exists()) throw FileError(path, "fichier ou répertoire introuvable");
            converter.addTree(status.isDirectory() ? path : dirName(path));
        }
        for (const std::string& path : options.paths) {
            if (disk.status(path).isDirectory()) {
                for (std::string& p : converter.findProjects(path)) projects.push_back(std::move(p));
            } else {
                projects.push_back(path);
            }
        }
        converter.run([&] {
            for (const std::string& dpr : projects) converter.convertProject(dpr);
        });
        host.addMessage("-> Tout est fini .");
    });
}

}  // namespace

Run declareLazarus(CLI::App& command) {
    auto options = std::make_shared<LazarusOptions>();
    options->rewrite.declare(
        command,
        {"N'écrit rien (pas de sauvegarde non plus) ; affiche après chaque fichier le diff de ce qui serait créé "
         "ou changé",
         "au même chemin relatif au répertoire donné (sous son nom pour un projet donné seul)",
         "un répertoire donné, ni s'y trouver, sauf caché (.sauvegarde), ni être le répertoire d'un projet "
         "donné seul"});
    command.add_option("CHEMIN", options->paths, "Projets Delphi (.dpr) et répertoires où les chercher")->required();
    return [options] { return runLazarus(*options); };
}

}  // namespace porter::cli
