// porter-cli migrate: migrates the files of one directory in place, as the
// migration window's button does for the files its list shows.

#include <memory>
#include <string>
#include <vector>

#include "cli/backup_disk.h"
#include "cli/backup_option.h"
#include "cli/commands.h"
#include "cli/run_host.h"
#include "common/disk.h"
#include "common/file_list.h"
#include "migrator/migration_engine.h"

namespace porter::cli {
namespace {

struct MigrateOptions {
    std::string directory;
    std::string mask = "*";  // every file, as the window's list shows them by default
    bool utf8 = false;
    bool dryRun = false;
    std::string backup;
    const CLI::Option* backupOption = nullptr;
};

int runMigrate(const MigrateOptions& options) {
    const bool backingUp = options.backupOption->count() > 0;
    if (backingUp) {
        // The directory's subdirectories are not migrated: only the directory
        // itself cannot take the backups.
        if (const auto problem = backupDirProblem(options.backup, {{options.directory, false}})) {
            return reportBackupProblem("migrate", *problem);
        }
    }
    DryRunDisk dryRun;
    BackupDisk backup(realDisk(), options.backup);
    backup.addRoot(options.directory);
    RunHost host(options.dryRun ? &dryRun : nullptr);
    migrator::MigrationEngine engine(host);
    engine.setUtf8Checked(options.utf8);
    engine.setWorkers(workersFromEnvironment());
    if (options.dryRun) engine.setDisk(dryRun);
    else if (backingUp) engine.setDisk(backup);
    const BackupDisk* kept = backingUp && !options.dryRun ? &backup : nullptr;
    try {
        engine.migrateFileList(options.directory, listShownFiles(options.directory, options.mask));
    } catch (const std::exception& e) {
        return host.finish(&e, kept, options.backup);
    }
    return host.finish(nullptr, kept, options.backup);
}

}  // namespace

Run declareMigrate(CLI::App& command) {
    auto options = std::make_shared<MigrateOptions>();
    command.add_option("RÉPERTOIRE", options->directory, "Répertoire des fichiers à migrer")
        ->required()
        ->check(CLI::ExistingDirectory);
    command.add_option("--mask", options->mask,
                       "Masques séparés par ';', sans tenir compte de la casse, par exemple \"*.pas;*.dfm\" ; "
                       "* ou *.* : tous les fichiers (par défaut)")
        ->type_name("MASQUES");
    command.add_flag("--utf8", options->utf8, "Réencoder chaque fichier de ISO-8859-1 en UTF-8 avant de le migrer");
    command.add_flag("--dry-run", options->dryRun,
                     "N'écrit rien (pas de sauvegarde non plus) ; affiche après chaque fichier le diff de ce "
                     "qui changerait");
    options->backupOption =
        addBackupOption(command, options->backup, "sous le même nom", "RÉPERTOIRE lui-même");
    return [options] { return runMigrate(*options); };
}

}  // namespace porter::cli
