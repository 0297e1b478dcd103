// porter-cli convert: converts Delphi units and forms in place, as the
// converter window's button does, printing the window's message log.
// porter-cli lfm: writes the Lazarus form (.lfm) of each Delphi form file.

#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "cli/commands.h"
#include "cli/output_options.h"
#include "cli/rewrite_run.h"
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
    bool followLinks = false;
    RewriteOptions rewrite;
    std::vector<std::string> paths;
};

int runConvert(const ConvertOptions& options) {
    Disk& disk = realDisk();
    const auto rewrite = RewriteRun::start(options.rewrite, givenRoots(options.paths, disk));
    if (!rewrite) return kUsage;
    RunHost& host = rewrite->host();
    ConverterEngine engine(host, options.revision);
    engine.setDisk(rewrite->disk());
    Driver driver(engine, host);
    driver.setFollowLinks(options.followLinks);
    driver.setWorkers(workersFromEnvironment());
    return rewrite->run([&] {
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
            if (disk.status(path).isDirectory()) {
                driver.ConvertirDir(path);
            } else {
                driver.ConvertitFichier(path, baseName(path));
            }
        }
        host.addMessage("-> Tout est fini .");
    });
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
    options->rewrite.declare(
        command,
        {"N'écrit rien (pas de sauvegarde non plus) ; affiche après chaque fichier le diff de ce qui changerait",
         "au même chemin relatif au répertoire donné (sous son nom pour un fichier donné seul)",
         "un répertoire donné, ni s'y trouver, sauf caché (.sauvegarde), ni être le répertoire d'un fichier "
         "donné seul"},
        [&] {
            command.add_flag("--follow-links", options->followLinks,
                             "Suit aussi les liens symboliques qui mènent hors des répertoires et fichiers donnés "
                             "(sans cette option, ils sont ignorés et nommés dans le journal)");
        });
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
