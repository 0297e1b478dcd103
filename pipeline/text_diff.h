#pragma once
// The unified diff of a file's text before and after a run, line by line and
// told apart by kind, so that the preview dialog and the command line's dry run
// show the same changes, each painting the kinds its own way.

#include <string>
#include <string_view>
#include <vector>

namespace porter {

struct DiffLine {
    enum class Kind { Hunk, Context, Removed, Added, Note };
    Kind kind;
    std::string text;  // without its "+", "-" or " " mark; a hunk's "@@ ... @@" whole
};

// Three lines of context around each change. Texts with the same lines (only
// their line ends differ) give one Note saying so; equal texts give nothing.
// A binary form before (a run writes its text) gives the Note "fiche binaire
// mise en texte", then the diff of that text with what the run writes.
std::vector<DiffLine> unifiedDiff(std::string_view before, std::string_view after);

// A line of a project file as it reads on screen, in UTF-8: as it is when it
// is UTF-8 already, else taken as Windows-1252, the code page Delphi projects
// are written in.
std::string displayText(std::string_view line);

}  // namespace porter
