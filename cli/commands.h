#pragma once
// The subcommands of porter-cli, one file each. A subcommand declares its
// arguments on the CLI11 subcommand that main.cpp made for it from the command
// table (name and help), and returns what runs it once the line is parsed.

#include <functional>

#include <CLI/CLI.hpp>

namespace porter::cli {

// Exit statuses shared by the subcommands.
enum ExitStatus { kSuccess = 0, kFailure = 1, kUsage = 2, kMismatch = 3 };

// Runs a parsed subcommand; returns the exit status.
using Run = std::function<int()>;

// One row of the command table: the name, the line the top-level help gives
// it, the paragraph its own --help adds, and what declares its arguments.
struct Command {
    const char* name;
    const char* summary;
    const char* help;
    Run (*declare)(CLI::App& command);
};

Run declareMergePo(CLI::App& command);  // merge_po_command.cpp
Run declareConvert(CLI::App& command);  // convert_command.cpp
Run declareLfm(CLI::App& command);      // convert_command.cpp
Run declareMigrate(CLI::App& command);  // migrate_command.cpp
Run declareFormText(CLI::App& command); // form_commands.cpp
Run declareCheck(CLI::App& command);    // form_commands.cpp
Run declareLazarus(CLI::App& command);  // lazarus_command.cpp

}  // namespace porter::cli
