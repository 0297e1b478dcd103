#pragma once
// Byte classes of Pascal source and form text, written once for every rule.
// ASCII only: a byte above 127 (a letter of a code page or a piece of UTF-8)
// is never a letter or a blank here.

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <type_traits>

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

// A space or a control character (code 32 or below, NUL included): what a
// line that "holds nothing" may still hold.
constexpr bool isSpaceOrControl(char c) { return static_cast<unsigned char>(c) <= ' '; }

namespace detail {

// Form lines are indented with spaces, two per nesting level, and every line
// of a form goes through the block-header test: the spaces are counted eight
// bytes at a time, the first byte other than a space being the lowest one
// that differs from a space in a little-endian word. Returns where the run of
// spaces starting at i ends, or an earlier place; skipBlanks does the rest.
inline std::size_t skipSpacesByWords(std::string_view s, std::size_t i) {
    if constexpr (std::endian::native == std::endian::little) {
        constexpr std::uint64_t kEightSpaces = 0x2020202020202020u;
        while (i + 8 <= s.size()) {
            std::uint64_t chunk;
            std::memcpy(&chunk, s.data() + i, 8);
            const std::uint64_t differs = chunk ^ kEightSpaces;
            if (differs != 0) return i + static_cast<std::size_t>(std::countr_zero(differs)) / 8;
            i += 8;
        }
    }
    return i;
}

}  // namespace detail

// The index of the first byte at or after i that is not a blank.
constexpr std::size_t skipBlanks(std::string_view s, std::size_t i) {
    if (!std::is_constant_evaluated()) i = detail::skipSpacesByWords(s, i);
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
