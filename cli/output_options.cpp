/*
 * Adds the output flags to a subcommand, decides on colour, and runs the pager as a child process
 * that reads a pipe put in place of standard output. useColor has to run before Pager::start,
 * because standard output is a pipe afterwards and the terminal test fails. When start returns
 * false the output is untouched and pid_ stays -1, which the destructor takes as nothing to wait
 * for.
 */
#include "cli/output_options.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <algorithm>
#include <cstdlib>
#include <iostream>
#include <string>

namespace porter::cli {
namespace {

// The first directory of PATH holding an executable of that name.
bool onPath(const std::string& name) {
    const char* path = std::getenv("PATH");
    if (path == nullptr) return false;
    const std::string dirs(path);
    std::size_t start = 0;
    // An empty entry means the current directory, hence <= and not <: with "/bin:" (size 5) the
    // second pass starts at 5, finds no colon, gets end 5 and tries ".".
    while (start <= dirs.size()) {
        const std::size_t end = std::min(dirs.find(':', start), dirs.size());
        const std::string dir = end > start ? dirs.substr(start, end - start) : ".";
        if (::access((dir + "/" + name).c_str(), X_OK) == 0) return true;
        start = end + 1;
    }
    return false;
}

// The pager's command line; empty for none.
std::string pagerCommand() {
    if (const char* pager = std::getenv("PAGER")) {
        const std::string command(pager);
        return command == "cat" ? std::string() : command;
    }
    return onPath("less") ? "less -R" : std::string();
}

}  // namespace

void addQuietFlag(CLI::App& command, bool& quiet) {
    command.add_flag("-q,--quiet", quiet, "N'affiche que les erreurs et le bilan");
}

void addDiffOutputOptions(CLI::App& command, ColorMode& color, bool& noPager) {
    // The callback keeps a reference to color, which must still exist when the command line is
    // parsed.
    command
        .add_option_function<std::string>(
            "--color",
            [&color](const std::string& when) {
                color = when == "always" ? ColorMode::Always : when == "never" ? ColorMode::Never : ColorMode::Auto;
            },
            "Diff en couleur : auto (si la sortie est un terminal, par défaut), always ou never")
        ->check(CLI::IsMember({"auto", "always", "never"}))
        ->option_text("{auto,always,never}");
    command.add_flag("--no-pager", noPager,
                     "N'envoie pas le diff au programme de pagination (celui de $PAGER, à défaut less) quand la sortie est "
                     "un terminal");
}

bool useColor(ColorMode mode) {
    switch (mode) {
        case ColorMode::Always: return true;
        case ColorMode::Never: return false;
        case ColorMode::Auto: break;
    }
    return ::isatty(STDOUT_FILENO) == 1;
}

bool Pager::start() {
    if (::isatty(STDOUT_FILENO) != 1) return false;
    const std::string command = pagerCommand();
    if (command.empty()) return false;
    int fds[2];
    if (::pipe(fds) != 0) return false;
    // Text buffered so far goes to the terminal now; flushed later, it would come out through the
    // pipe.
    std::cout.flush();
    std::fflush(stdout);
    const pid_t child = ::fork();
    if (child < 0) {
        ::close(fds[0]);
        ::close(fds[1]);
        return false;
    }
    // The child closes its own write end too, or the pager would never see the end of its input.
    // The 0 passed to setenv keeps values the user has set. _exit skips the exit handlers
    // inherited from the parent.
    if (child == 0) {
        ::dup2(fds[0], STDIN_FILENO);
        ::close(fds[0]);
        ::close(fds[1]);
        ::setenv("LESS", "FRX", 0);
        ::setenv("LV", "-c", 0);
        ::execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::dup2(fds[1], STDOUT_FILENO);
    // The summary ends up after the diff, in the pager, not under it.
    if (::isatty(STDERR_FILENO) == 1) ::dup2(fds[1], STDERR_FILENO);
    ::close(fds[0]);
    ::close(fds[1]);
    pid_ = child;
    return true;
}

Pager::~Pager() {
    if (pid_ < 0) return;
    // Buffered text must leave before the descriptors close, or it would be lost; nothing can be
    // printed after this.
    std::cout.flush();
    std::cerr.flush();
    std::fflush(stdout);
    std::fflush(stderr);
    // The pager ends once every end of its pipe is closed.
    ::close(STDOUT_FILENO);
    ::close(STDERR_FILENO);
    int status = 0;
    // A signal can interrupt the wait, so only other errors end it early.
    while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
}

}  // namespace porter::cli
