/*
 * Applies substitution rows to a text in place, each mode taking its own path. The plain modes go
 * to replaceFirst or replaceAll, while the name modes walk the matches in replaceNames and let
 * takesOccurrence judge the bytes on either side.
 */
#include "substitution.h"

#include "common/chars.h"

namespace porter {
namespace {

// The cast matters where char is signed: 0xE9 would be negative there and fail the comparison.
constexpr bool isNameByte(char c) { return isIdentifierChar(c) || static_cast<unsigned char>(c) >= 0x80; }

// Every occurrence the row takes, left to right, never rescanning what it wrote.
bool replaceNames(std::string& text, const Substitution& row) {
    std::size_t i = find(text, row.oldText, 0, Case::Ignore);
    bool changed = false;
    while (i != std::string::npos) {
        if (!takesOccurrence(text, i, row)) {
            // Moves one byte only, as a refused match may overlap a good one: for "a a" in "xa a
            // a", the match at 1 is refused and the one at 3 taken.
            i = find(text, row.oldText, i + 1, Case::Ignore);
            continue;
        }
        text.replace(i, row.oldText.size(), row.newText);
        changed = true;
        // With EveryNameStart, TLabel to TLabelEx would match its own output endlessly if the
        // search resumed at i.
        i = find(text, row.oldText, i + row.newText.size(), Case::Ignore);
    }
    return changed;
}

}  // namespace

bool takesOccurrence(std::string_view text, std::size_t at, const Substitution& row) {
    if (row.mode != ReplaceMode::EveryName && row.mode != ReplaceMode::EveryNameStart) return true;
    if (at > 0 && isNameByte(text[at - 1])) return false;
    const std::size_t end = at + row.oldText.size();
    return row.mode == ReplaceMode::EveryNameStart || end >= text.size() || !isNameByte(text[end]);
}

bool applySubstitution(std::string& text, const Substitution& row) {
    switch (row.mode) {
        case ReplaceMode::First:
            return replaceFirst(text, row.oldText, row.newText, Case::Sensitive);
        case ReplaceMode::FirstIgnoreCase:
            return replaceFirst(text, row.oldText, row.newText, Case::Ignore);
        case ReplaceMode::Every:
            return replaceAll(text, row.oldText, row.newText, Case::Sensitive) != 0;
        case ReplaceMode::EveryIgnoreCase:
            return replaceAll(text, row.oldText, row.newText, Case::Ignore) != 0;
        case ReplaceMode::EveryName:
        case ReplaceMode::EveryNameStart:
            return replaceNames(text, row);
    }
    return false;
}

void applySubstitutions(std::string& text, std::span<const Substitution> rows) {
    for (const Substitution& row : rows) applySubstitution(text, row);
}

}  // namespace porter
