/*
 * Applies replacement rows to a string in place, turning each row's mode into a first-only or an
 * every-occurrence replacement with the matching case rule. In a list, a later row also searches
 * what earlier rows wrote.
 */
#include "substitution.h"

namespace porter {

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
    }
    // Reached only if mode holds none of the listed values.
    return false;
}

void applySubstitutions(std::string& text, std::span<const Substitution> rows) {
    for (const Substitution& row : rows) applySubstitution(text, row);
}

}  // namespace porter
