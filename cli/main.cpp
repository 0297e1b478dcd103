// porter-cli: the engines of the windows, run from a shell.

#include <array>
#include <iostream>

#include <CLI/CLI.hpp>

#include "cli/commands.h"
#include "cli/help_format.h"

namespace porter::cli {
void addMergePoCommand(CLI::App& app, int& status);
void addConvertCommand(CLI::App& app, int& status);
void addLfmCommand(CLI::App& app, int& status);
void addMigrateCommand(CLI::App& app, int& status);

// Each subcommand lives in its own file; this table is the list of them.
constexpr std::array<Command, 4> kCommands{{
    {"merge-po", addMergePoCommand},
    {"convert", addConvertCommand},
    {"lfm", addLfmCommand},
    {"migrate", addMigrateCommand},
}};
}  // namespace porter::cli

int main(int argc, char** argv) {
    using namespace porter::cli;
    CLI::App app{"porter-cli : conversion de projets Delphi vers Lazarus, fusion de traductions, migration de composants"};
    app.set_version_flag("--version", std::string("porter-cli ") + PORTER_VERSION);
    useFrenchHelp(app, helpWidth());
    app.require_subcommand(0, 1);
    int status = kSuccess;
    for (const Command& c : kCommands) c.add(app, status);
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        const int code = app.exit(e);
        return code == 0 ? kSuccess : kUsage;
    }
    if (app.get_subcommands().empty()) {  // nothing asked: a usage error
        std::cerr << app.help();
        return kUsage;
    }
    return status;
}
