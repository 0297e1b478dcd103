/*
 * Tests a line for unwanted or field classes and renames its button classes and properties, going
 * through the shared tables row by row. The two tests only read the line. The renaming edits it in
 * place, so later rows see what earlier ones left, and table order matters.
 */
#include "converter/naive_rules_test_support.h"

#include "common/substitution.h"
#include "common/text_ops.h"
#include "converter/renaming.h"
#include "converter/unwanted.h"

namespace porter::converter {

bool naivePosUnwanted(std::string_view prefix, std::string_view line, bool gridParts) {
    for (std::string_view p : kUnwantedClasses) {
        if (line.find(std::string(prefix) + std::string(p)) != std::string_view::npos) return true;
    }
    if (!gridParts) return false;
    for (std::string_view p : kGridPartClasses) {
        if (line.find(std::string(prefix) + std::string(p)) != std::string_view::npos) return true;
    }
    return false;
}

bool naiveIsField(std::string_view line, Revision revision) {
    for (std::string_view p : kFieldClasses) {
        if (line.find(p) != std::string_view::npos) return true;
    }
    if (revision == Revision::Earlier) return false;
    // The fragments are sought in a lower-case copy, so they match in any case if stored in lower
    // case; the field classes above must match exactly.
    const std::string lower = lowerAscii(line);
    for (std::string_view p : kOemFragments) {
        if (lower.find(p) != std::string::npos) return true;
    }
    return false;
}

void naiveReplaceButton(std::string& line, std::string_view kind) {
    for (const ButtonClassRow& row : kButtonClasses) {
        replaceFirst(line, row.oldClass, std::string(row.newPrefix) + std::string(kind), Case::Ignore);
    }
}

void naiveRenameLine(std::string& line, Revision revision, bool report) {
    if (revision == Revision::Earlier) {
        applySubstitutions(line, kFormStateProperties);
        return;
    }
    for (const ButtonKindRow& row : kButtonKinds) {
        // Taken afresh for each row, because an earlier row may have rewritten the line.
        const std::string lower = lowerAscii(line);
        for (std::string_view fragment : row.fragments) {
            // An empty fragment would be found at position 0 of every line and set off the
            // replacement.
            if (!fragment.empty() && lower.find(fragment) != std::string::npos) {
                naiveReplaceButton(line, row.kind);
                break;
            }
        }
    }
    applySubstitutions(line, kPropertyPaths);
    if (report) applySubstitutions(line, kReportProperties);
}

}  // namespace porter::converter
