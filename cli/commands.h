#pragma once
// The subcommands of porter-cli. Each adds itself to the application and leaves,
// through its callback, the exit status of the run in `status`.

#include <CLI/CLI.hpp>

namespace porter::cli {

// Exit statuses shared by the subcommands.
enum ExitStatus { kSuccess = 0, kFailure = 1, kUsage = 2, kMismatch = 3 };

struct Command {
    const char* name;
    void (*add)(CLI::App& app, int& status);
};

}  // namespace porter::cli
