// porter-cli migrate: migrates the files of one directory in place, as the
// migration window's button does for the files its list shows.

#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "cli/commands.h"
#include "common/file_list.h"
#include "common/host.h"
#include "pipeline/run_summary.h"
#include "migrator/migration_engine.h"

namespace porter::cli {
namespace {

class StdoutLog : public Host {
public:
    void addMessage(std::string_view line) override { std::cout << line << '\n'; }
    void processMessages() override {}
    void fileDone(const FileEvent& event) override { summary.add(event); }

    RunSummary summary;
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
    // Forms left as they were while the run went on make it a failure.
    if (log.summary.refused == 0) return kSuccess;
    std::cerr << "porter-cli : " << log.summary.refusalText();
    return kFailure;
}

}  // namespace

Run declareMigrate(CLI::App& command) {
    auto options = std::make_shared<MigrateOptions>();
    command.add_option("DIR", options->directory, "Répertoire des fichiers à migrer")
        ->required()
        ->check(CLI::ExistingDirectory);
    command.add_option("--mask", options->mask,
                       "Masques séparés par ';', sans tenir compte de la casse, par exemple \"*.pas;*.dfm\" ; "
                       "* ou *.* : tous les fichiers (par défaut)");
    command.add_flag("--utf8", options->utf8, "Réencoder chaque fichier de ISO-8859-1 en UTF-8 avant de le migrer");
    return [options] { return runMigrate(*options); };
}

}  // namespace porter::cli
