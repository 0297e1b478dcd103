// porter-cli convert: converts Delphi units and forms in place, as the
// converter window's button does, printing the window's message log.
// porter-cli lfm: writes the Lazarus form (.lfm) of each Delphi form file.

#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "cli/backup_disk.h"
#include "cli/backup_option.h"
#include "cli/commands.h"
#include "cli/output_options.h"
#include "cli/run_host.h"
#include "common/disk.h"
#include "common/errors.h"
#include "common/file_io.h"
#include "converter/converter_engine.h"
#include "converter/driver.h"
#include "forms/form_model.h"

namespace porter::cli {
namespace {

using converter::ConverterEngine;
using converter::Driver;
using converter::Revision;

int reportFailure(const std::exception& e) {
    std::cout.flush();
    std::cerr << "porter-cli : échec : " << e.what() << '\n';
    return kFailure;
}

struct ConvertOptions {
    Revision revision = Revision::Current;
    bool dryRun = false;
    bool quiet = false;
    ColorMode color = ColorMode::Auto;
    bool noPager = false;
    bool followLinks = false;
    std::string backup;
    const CLI::Option* backupOption = nullptr;
    std::vector<std::string> paths;
};

int runConvert(const ConvertOptions& options) {
    const bool backingUp = options.backupOption->count() > 0;
    Disk& disk = realDisk();
    const auto isDirectory = [&](const std::string& path) { return disk.status(path).isDirectory(); };
    std::vector<RunRoot> roots;
    for (const std::string& path : options.paths) roots.push_back({path, isDirectory(path)});
    if (backingUp) {
        if (const auto problem = backupDirProblem(options.backup, roots)) {
            return reportBackupProblem("convert", *problem);
        }
    }
    // A dry run writes nothing, backups included.
    DryRunDisk dryRun;
    BackupDisk backup(disk, options.backup);
    for (const RunRoot& root : roots) backup.addRoot(root.walked ? root.path : dirName(root.path));
    // The colour is asked of the terminal before the pager takes its place.
    const bool color = useColor(options.color);
    Pager pager;
    if (options.dryRun && !options.quiet && !options.noPager) pager.start();
    RunHost host({options.dryRun ? &dryRun : nullptr, color, options.quiet});
    ConverterEngine engine(host, options.revision);
    if (options.dryRun) engine.setDisk(dryRun);
    else if (backingUp) engine.setDisk(backup);
    const BackupDisk* kept = backingUp && !options.dryRun ? &backup : nullptr;
    Driver driver(engine, host);
    driver.setFollowLinks(options.followLinks);
    driver.setWorkers(workersFromEnvironment());
    try {
        // Every path given is checked before anything is converted, so a mistyped
        // name does not leave the run half done.
        for (const std::string& path : options.paths) {
            if (path.empty()) throw EngineError(std::string(converter::kEmptyDirectoryMessage));
            if (!disk.status(path).exists()) {
                throw FileError(path, "fichier ou répertoire introuvable");
            }
            // Known before the walk: a link from one path given into another stays
            // inside what the user pointed at.
            driver.addTree(path);
        }
        // One run: a unit may use the fields of a data module named by another path given.
        driver.collectPersistentFields(options.paths);
        for (const std::string& path : options.paths) {
            if (isDirectory(path)) {
                driver.ConvertirDir(path);
            } else {
                driver.ConvertitFichier(path, baseName(path));
            }
        }
        host.addMessage("-> Tout est fini .");
    } catch (const std::exception& e) {
        return host.finish(&e, kept, options.backup);
    }
    return host.finish(nullptr, kept, options.backup);
}

int runLfm(const std::vector<std::string>& paths) {
    NullHost host;
    ConverterEngine engine(host);
    Driver driver(engine, host);
    int status = kSuccess;
    try {
        for (const std::string& path : paths) {
            try {
                driver.convertToLazarusForm(path);
            } catch (const forms::FormError& e) {
                // A damaged binary form is named and passed over; the others are written.
                std::cerr << "porter-cli : fiche laissée de côté : " << e.what() << '\n';
                status = kFailure;
            }
        }
    } catch (const std::exception& e) {
        return reportFailure(e);
    }
    return status;
}

}  // namespace

Run declareConvert(CLI::App& command) {
    auto options = std::make_shared<ConvertOptions>();
    command.add_option_function<std::string>(
           "--revision",
           [options](const std::string& name) {
               options->revision = name == "earlier" ? Revision::Earlier : Revision::Current;
           },
           "Jeu de règles : current (les règles actuelles, conversion complète : par défaut) ou earlier "
           "(les anciennes, renommages seuls : celles que porter-tree applique par défaut)")
        ->check(CLI::IsMember({"current", "earlier"}))
        ->option_text("{current,earlier}");
    command.add_flag("--dry-run", options->dryRun,
                     "N'écrit rien (pas de sauvegarde non plus) ; affiche après chaque fichier le diff de ce "
                     "qui changerait");
    addDiffOutputOptions(command, options->color, options->noPager);
    addQuietFlag(command, options->quiet);
    command.add_flag("--follow-links", options->followLinks,
                     "Suit aussi les liens symboliques qui mènent hors des répertoires et fichiers donnés "
                     "(sans cette option, ils sont ignorés et nommés dans le journal)");
    options->backupOption = addBackupOption(
        command, options->backup,
        "au même chemin relatif au répertoire donné (sous son nom pour un fichier donné seul)",
        "un répertoire donné, ni s'y trouver, sauf caché (.sauvegarde), ni être le répertoire d'un fichier "
        "donné seul");
    command.add_option("CHEMIN", options->paths, "Répertoires et fichiers à convertir")->required();
    return [options] { return runConvert(*options); };
}

Run declareLfm(CLI::App& command) {
    auto paths = std::make_shared<std::vector<std::string>>();
    command.add_option("FICHE", *paths, "Fiches à convertir")->required();
    // lfm prints only its errors: -q is there for scripts that give it to every subcommand.
    auto quiet = std::make_shared<bool>(false);
    addQuietFlag(command, *quiet);
    return [paths, quiet] { return runLfm(*paths); };
}

}  // namespace porter::cli
