// porter-cli migrate: migrates the files of one directory in place, as the
// migration window's button does for the files its list shows.

#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "cli/commands.h"
#include "common/file_list.h"
#include "common/host.h"
#include "migrator/migration_engine.h"

namespace porter::cli {
namespace {

class StdoutLog : public Host {
public:
    void addMessage(std::string_view line) override { std::cout << line << '\n'; }
    void processMessages() override {}
};

struct MigrateOptions {
    std::string directory;
    std::string mask = "*";  // every file, as the window's list shows them by default
    bool utf8 = false;
};

int runMigrate(const MigrateOptions& options) {
    StdoutLog log;
    migrator::MigrationEngine engine(log);
    engine.setUtf8Checked(options.utf8);
    try {
        engine.migrateFileList(options.directory, listShownFiles(options.directory, options.mask));
    } catch (const std::exception& e) {
        std::cout.flush();
        std::cerr << "porter-cli : échec : " << e.what() << '\n';
        return kFailure;
    }
    std::cout.flush();
    return kSuccess;
}

}  // namespace

void addMigrateCommand(CLI::App& app, int& status) {
    auto options = std::make_shared<MigrateOptions>();
    CLI::App* cmd = app.add_subcommand(
        "migrate",
        "Migre sur place les fichiers de DIR (sans ses sous-répertoires ni ses fichiers cachés), "
        "dans l'ordre des noms sans tenir compte de la casse, comme la liste de la fenêtre de migration : "
        "ADO vers Zeos, ancien jeu de composants vers le nouveau. Un fichier qui contient un "
        "octet nul est ignoré, de même qu'un lien vers un fichier hors de DIR. Statut 1 quand un fichier ne peut être lu ou écrit : il reste "
        "intact, comme ceux qui le suivent");
    cmd->add_option("DIR", options->directory, "Répertoire des fichiers à migrer")
        ->required()
        ->check(CLI::ExistingDirectory);
    cmd->add_option("--mask", options->mask,
                    "Masques séparés par ';', sans tenir compte de la casse, par exemple \"*.pas;*.dfm\" ; "
                    "* ou *.* : tous les fichiers (par défaut)");
    cmd->add_flag("--utf8", options->utf8, "Réencoder chaque fichier de ISO-8859-1 en UTF-8 avant de le migrer");
    cmd->callback([options, &status] { status = runMigrate(*options); });
}

}  // namespace porter::cli
