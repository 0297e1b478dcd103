#pragma once
// How porter-cli prints, as git users expect: -q keeps only the errors and the
// summary; a dry run's diff is coloured when standard output is a terminal
// (--color=auto, the default; always; never) and goes through the user's
// pager when standard output is a terminal (--no-pager turns it off).

#include <CLI/CLI.hpp>

namespace porter::cli {

// -q, --quiet on a subcommand.
void addQuietFlag(CLI::App& command, bool& quiet);

enum class ColorMode { Auto, Always, Never };

// --color=auto|always|never and --no-pager on a subcommand that prints diffs.
void addDiffOutputOptions(CLI::App& command, ColorMode& color, bool& noPager);

// Whether diffs are coloured: always, never, or (auto) when standard output
// is a terminal. Asked before the pager takes standard output.
bool useColor(ColorMode mode);

// Standard output (and standard error, when it is the terminal too) through
// the pager: $PAGER (none when empty or "cat"), else "less -R" when less is
// on the PATH; LESS defaults to FRX, so a short output leaves no pager on
// the screen. Nothing when standard output is no terminal. The destructor
// waits until the user has left the pager.
class Pager {
public:
    Pager() = default;
    ~Pager();
    Pager(const Pager&) = delete;
    Pager& operator=(const Pager&) = delete;

    // Returns whether a pager now takes the output.
    bool start();

private:
    int pid_ = -1;
};

}  // namespace porter::cli
