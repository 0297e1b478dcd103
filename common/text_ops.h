#pragma once
// The text operations every rule is written with. Positions are 1-based as the
// rules state them, 0 meaning "not found". Case folding touches the ASCII letters
// only: a byte such as 0xC9 is never folded.

#include <cstddef>
#include <string>
#include <string_view>

namespace porter {

enum class Case { Sensitive, Ignore };

constexpr char lowerAscii(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}
constexpr char upperAscii(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}
std::string lowerAscii(std::string_view s);
std::string upperAscii(std::string_view s);
bool equalsIgnoreCase(std::string_view a, std::string_view b);

// 0-based search from `from`; npos when absent. The building block of the rest.
std::size_t find(std::string_view hay, std::string_view needle, std::size_t from = 0,
                 Case c = Case::Sensitive);

// 1-based position of the first occurrence of needle in hay, 0 when absent or
// when needle is empty.
std::size_t pos(std::string_view needle, std::string_view hay, Case c = Case::Sensitive);
// The same, searching from the 1-based position start.
std::size_t posFrom(std::string_view needle, std::string_view hay, std::size_t start,
                    Case c = Case::Sensitive);
inline bool contains(std::string_view hay, std::string_view needle, Case c = Case::Sensitive) {
    return pos(needle, hay, c) != 0;
}

// Replaces the first occurrence in place; returns whether one was replaced.
bool replaceFirst(std::string& s, std::string_view oldText, std::string_view newText,
                  Case c = Case::Sensitive);
// Replaces every non-overlapping occurrence, scanning left to right and never
// rescanning inserted text; returns the number of replacements.
std::size_t replaceAll(std::string& s, std::string_view oldText, std::string_view newText,
                       Case c = Case::Sensitive);

// Substring by 1-based start and count; empty for a non-positive count or a
// start past the end; a start below 1 counts from 1.
std::string subString(std::string_view s, long start, long count);

}  // namespace porter
