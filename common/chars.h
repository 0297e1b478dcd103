#pragma once
// Byte classes of Pascal source and form text, written once for every rule.
// ASCII only: a byte above 127 (a letter of a code page or a piece of UTF-8)
// is never a letter or a blank here.

#include <array>
#include <cstddef>
#include <string_view>

namespace porter {

constexpr bool isAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
constexpr bool isDigit(char c) { return c >= '0' && c <= '9'; }
constexpr bool isIdentifierStart(char c) { return isAsciiLetter(c) || c == '_'; }

// A lookup table: the rewriters ask this for every byte of every line.
inline constexpr std::array<bool, 256> kIdentifierChars = [] {
    std::array<bool, 256> table{};
    for (int c = 0; c < 256; ++c) table[c] = isIdentifierStart(static_cast<char>(c)) || isDigit(static_cast<char>(c));
    return table;
}();
constexpr bool isIdentifierChar(char c) { return kIdentifierChars[static_cast<unsigned char>(c)]; }

// A blank inside a line: a space or a tab.
constexpr bool isBlank(char c) { return c == ' ' || c == '\t'; }

// The index of the first byte at or after i that is not a blank.
constexpr std::size_t skipBlanks(std::string_view s, std::size_t i) {
    while (i < s.size() && isBlank(s[i])) ++i;
    return i;
}

// The index just past the identifier starting at i; i itself when none starts
// there (a digit cannot start one).
constexpr std::size_t skipIdentifier(std::string_view s, std::size_t i) {
    if (i >= s.size() || !isIdentifierStart(s[i])) return i;
    while (i < s.size() && isIdentifierChar(s[i])) ++i;
    return i;
}

}  // namespace porter
