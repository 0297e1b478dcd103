#pragma once
// porter-cli's help and usage errors in French, wrapped to the terminal: a
// formatter for CLI11 (whose own texts, built-in options included, are English
// and never wrapped) and the translation of its usage-error messages.

#include <cstddef>
#include <string>
#include <string_view>

#include <CLI/CLI.hpp>

namespace porter::cli {

// The width help is wrapped to: COLUMNS when it holds a number, else the width of
// the terminal on standard output or standard error, else 80; kept between 40
// and 120 so that neither a narrow nor a very wide window makes it unreadable.
std::size_t helpWidth();

// Gives app the French formatter, -h/--help and --version texts and usage-error
// messages. Subcommands take these over when they are added, so call it first.
void useFrenchHelp(CLI::App& app, std::size_t width);

// The text cut into lines of at most width characters (UTF-8 sequences count as
// one) at blanks; lines after the first start with indent blanks. A '\n' in the
// text starts a new line; a word longer than a line stays whole; a French
// high punctuation mark (":", ";", "!", "?") never starts a line.
std::string wrapText(std::string_view text, std::size_t width, std::size_t indent = 0);

// A CLI11 usage-error message in French ("DIR is required" gives "DIR est
// obligatoire"); a message it does not know stays as it is.
std::string frenchUsageError(std::string message);

}  // namespace porter::cli
