// porter-cli migrate: migrates the files of one directory in place, as the
// migration window's button does for the files its list shows.

#include <memory>
#include <string>
#include <vector>

#include "cli/backup_disk.h"
#include "cli/backup_option.h"
#include "cli/commands.h"
#include "cli/output_options.h"
#include "cli/run_host.h"
#include "common/disk.h"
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
    bool dryRun = false;
    bool quiet = false;
    ColorMode color = ColorMode::Auto;
    bool noPager = false;
    std::string backup;
    // Owned by the CLI11 command, so valid only while that lives. Its count tells whether --backup
    // was given, even with an empty value.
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
    // The colour is asked of the terminal before the pager takes its place.
    const bool color = useColor(options.color);
    Pager pager;
    if (options.dryRun && !options.quiet && !options.noPager) pager.start();
    RunHost host({options.dryRun ? &dryRun : nullptr, color, options.quiet});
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
    command.add_flag("--dry-run", options->dryRun,
                     "N'écrit rien (pas de sauvegarde non plus) ; affiche après chaque fichier le diff de ce "
                     "qui changerait");
    addDiffOutputOptions(command, options->color, options->noPager);
    addQuietFlag(command, options->quiet);
    options->backupOption =
        addBackupOption(command, options->backup, "sous le même nom", "RÉPERTOIRE lui-même");
    return [options] { return runMigrate(*options); };
}

}  // namespace porter::cli
