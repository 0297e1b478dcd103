// porter-cli migrate: migrates the files of one directory in place, as the
// migration window's button does for the files its list shows.

#include <fnmatch.h>

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "cli/commands.h"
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
    std::string mask;
    bool utf8 = false;
};

// A mask is a list of wildcards separated by ';' ("*.pas;*.dfm"), as in the
// window's filter; an empty mask shows every file.
bool matchesMask(const std::string& name, const std::string& mask) {
    bool anyPattern = false;
    std::size_t start = 0;
    while (start <= mask.size()) {
        std::size_t end = mask.find(';', start);
        if (end == std::string::npos) end = mask.size();
        const std::string pattern = mask.substr(start, end - start);
        if (!pattern.empty()) {
            anyPattern = true;
            if (::fnmatch(pattern.c_str(), name.c_str(), 0) == 0) return true;
        }
        start = end + 1;
    }
    return !anyPattern;
}

// The regular files of the directory (not its subdirectories' files) whose
// names match, in name order.
std::vector<std::string> listFiles(const std::string& directory, const std::string& mask) {
    std::vector<std::string> names;
    for (const std::filesystem::directory_entry& entry : std::filesystem::directory_iterator(directory)) {
        std::error_code error;
        if (!entry.is_regular_file(error)) continue;
        std::string name = entry.path().filename().string();
        if (matchesMask(name, mask)) names.push_back(std::move(name));
    }
    std::sort(names.begin(), names.end());
    return names;
}

int runMigrate(const MigrateOptions& options) {
    StdoutLog log;
    migrator::MigrationEngine engine(log);
    engine.setUtf8Checked(options.utf8);
    try {
        engine.migrateFileList(options.directory, listFiles(options.directory, options.mask));
    } catch (const std::exception& e) {
        std::cout.flush();
        std::cerr << "porter-cli : échec : " << e.what() << '\n';
        return kFailure;
    }
    std::cout.flush();
    return kSuccess;
}

}  // namespace

Run declareMigrate(CLI::App& command) {
    auto options = std::make_shared<MigrateOptions>();
    command.add_option("DIR", options->directory, "Répertoire des fichiers à migrer")
        ->required()
        ->check(CLI::ExistingDirectory);
    command.add_option("--mask", options->mask,
                       "Masques séparés par ';', par exemple \"*.pas;*.dfm\" (par défaut : tous les fichiers)");
    command.add_flag("--utf8", options->utf8, "Réencoder chaque fichier de ISO-8859-1 en UTF-8 avant de le migrer");
    return [options] { return runMigrate(*options); };
}

}  // namespace porter::cli
