#include "pipeline/text_diff.h"

#include <sstream>

#include <dtl/dtl.hpp>

#include "common/encoding.h"
#include "common/line_list.h"
#include "forms/form_files.h"

namespace porter {
namespace {

constexpr const char* kBinaryFormNote = "fiche binaire mise en texte";

bool isAscii(std::string_view text) {
    for (const char c : text)
        if (static_cast<unsigned char>(c) > 127) return false;
    return true;
}

}  // namespace

std::string displayText(std::string_view line) {
    if (isAscii(line) || isMultiByteUtf8(line)) return std::string(line);
    return toUtf8(line, "WINDOWS-1252");
}

std::vector<DiffLine> unifiedDiff(std::string_view before, std::string_view after) {
    std::vector<DiffLine> out;
    if (before == after) return out;
    if (forms::isBinaryForm(before)) {
        // Its bytes are no lines: what changes is the text the run writes for it.
        std::string text;
        try {
            text = forms::binaryFormToText(before, std::string());
        } catch (const std::exception&) {
            text.clear();  // a damaged form is never written; shown as all new
        }
        out.push_back({DiffLine::Kind::Note, kBinaryFormNote});
        // Delphi's text has CR LF line ends, which never reached the disk.
        const std::string lines = TStringList(TStringList::split(text)).text();
        std::vector<DiffLine> rest = unifiedDiff(lines, after);
        out.insert(out.end(), rest.begin(), rest.end());
        return out;
    }
    const std::vector<std::string> a = TStringList::split(before);
    const std::vector<std::string> b = TStringList::split(after);
    if (a == b) {
        // Same lines, other bytes: a run brings every line end to LF.
        out.push_back({DiffLine::Kind::Note, "fins de ligne ramenées à LF"});
        return out;
    }
    // The line ends change too, on lines the diff shows as unchanged.
    if (before.find('\r') != std::string_view::npos && after.find('\r') == std::string_view::npos)
        out.push_back({DiffLine::Kind::Note, "fins de ligne ramenées à LF"});
    dtl::Diff<std::string, std::vector<std::string>> diff(a, b);
    diff.onHuge();
    diff.compose();
    diff.composeUnifiedHunks();
    std::ostringstream printed;
    diff.printUnifiedFormat(printed);
    // Each printed line starts with its mark; a line of the file may hold any
    // byte but LF, which split() took out, so reading the print back by LF
    // gives the lines as they were.
    std::istringstream in(printed.str());
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("@@", 0) == 0) {
            out.push_back({DiffLine::Kind::Hunk, line});
            continue;
        }
        const char mark = line.empty() ? ' ' : line[0];
        const std::string text = line.empty() ? std::string() : line.substr(1);
        const DiffLine::Kind kind = mark == '+'   ? DiffLine::Kind::Added
                                    : mark == '-' ? DiffLine::Kind::Removed
                                                  : DiffLine::Kind::Context;
        out.push_back({kind, text});
    }
    return out;
}

}  // namespace porter
