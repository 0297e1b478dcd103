// porter-cli migrate: migrates the files of one directory in place, as the
// migration window's button does for the files its list shows.

#include <memory>
#include <string>
#include <vector>

#include "cli/commands.h"
#include "cli/rewrite_run.h"
#include "cli/run_host.h"
#include "common/file_list.h"
#include "migrator/migration_engine.h"

namespace porter::cli {
namespace {

struct MigrateOptions {
    std::string directory;
    // The migration window's first filter entry, "Fichiers DELPHI et LAZARUS",
    // which its list shows until the user picks another.
    std::string mask = "*.dpr;*.pas;*.dfm;*.lfm";
    bool utf8 = false;
    RewriteOptions rewrite;
};

int runMigrate(const MigrateOptions& options) {
    // The directory's subdirectories are not migrated: only the directory
    // itself cannot take the backups.
    const auto rewrite = RewriteRun::start(options.rewrite, {{options.directory, false}});
    if (!rewrite) return kUsage;
    migrator::MigrationEngine engine(rewrite->host());
    engine.setUtf8Checked(options.utf8);
    engine.setWorkers(workersFromEnvironment());
    engine.setDisk(rewrite->disk());
    return rewrite->run(
        [&] { engine.migrateFileList(options.directory, listShownFiles(options.directory, options.mask)); });
}

}  // namespace

Run declareMigrate(CLI::App& command) {
    auto options = std::make_shared<MigrateOptions>();
    command.add_option("RÉPERTOIRE", options->directory, "Répertoire des fichiers à migrer")
        ->required()
        ->check(CLI::ExistingDirectory);
    command.add_option("--mask", options->mask,
                       "Masques séparés par ';', sans tenir compte de la casse ; par défaut ceux que la fenêtre de "
                       "migration montre d'abord (« Fichiers DELPHI et LAZARUS ») : *.dpr;*.pas;*.dfm;*.lfm ; "
                       "* ou *.* : tous les fichiers")
        ->check(
            [](const std::string& mask) {
                // A mask that picks nothing would make a run that does nothing.
                return mask.find_first_not_of(" ;") == std::string::npos
                           ? std::string("masque vide : donner par exemple \"*.pas;*.dfm\" ou \"*\"")
                           : std::string();
            },
            "MASQUES")
        ->type_name("MASQUES");
    command.add_flag("--utf8", options->utf8, "Réencoder chaque fichier de ISO-8859-1 en UTF-8 avant de le migrer");
    options->rewrite.declare(
        command,
        {"N'écrit rien (pas de sauvegarde non plus) ; affiche après chaque fichier le diff de ce qui changerait",
         "sous le même nom", "RÉPERTOIRE lui-même"});
    return [options] { return runMigrate(*options); };
}

}  // namespace porter::cli
