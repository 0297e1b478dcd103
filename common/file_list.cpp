#include "common/file_list.h"

#include <algorithm>
#include <optional>

#include "common/errors.h"
#include "common/system_errors.h"
#include "common/text_ops.h"

namespace porter {
namespace {

// Names are decoded from UTF-8 so that '?' and a set stand for one character
// of "Élève.pas", not one byte; a byte that does not start a valid sequence (a
// Latin-1 name copied from Windows) stands for itself.
std::u32string decodeName(std::string_view s) {
    std::u32string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size();) {
        const auto b = static_cast<unsigned char>(s[i]);
        const std::size_t len = b < 0x80 ? 1 : (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xE ? 3 : (b >> 3) == 0x1E ? 4 : 0;
        bool valid = len > 0 && i + len <= s.size();
        char32_t c = len == 1 ? b : len == 2 ? (b & 0x1F) : len == 3 ? (b & 0x0F) : (b & 0x07);
        for (std::size_t k = 1; valid && k < len; ++k) {
            const auto t = static_cast<unsigned char>(s[i + k]);
            valid = (t & 0xC0) == 0x80;
            c = (c << 6) | (t & 0x3F);
        }
        if (!valid) {
            out.push_back(b);
            ++i;
        } else {
            out.push_back(c);
            i += len;
        }
    }
    return out;
}

constexpr char32_t fold(char32_t c) { return (c >= 'A' && c <= 'Z') ? c - 'A' + 'a' : c; }
constexpr char32_t unfold(char32_t c) { return (c >= 'a' && c <= 'z') ? c - 'a' + 'A' : c; }

// Whether c belongs to the set that starts at p (just after '['); on return p is
// just after the closing ']'. Returns nothing when the set is never closed.
std::optional<bool> inSet(const std::u32string& pattern, std::size_t& p, char32_t c) {
    std::size_t i = p;
    const bool negated = i < pattern.size() && (pattern[i] == '!' || pattern[i] == '^');
    if (negated) ++i;
    bool found = false;
    // A ']' right after the opening (or its negation) belongs to the set.
    for (bool first = true; i < pattern.size() && (first || pattern[i] != ']'); first = false) {
        char32_t low = pattern[i], high = low;
        if (i + 2 < pattern.size() && pattern[i + 1] == '-' && pattern[i + 2] != ']') {
            high = pattern[i + 2];
            i += 3;
        } else {
            ++i;
        }
        for (const char32_t x : {c, fold(c), unfold(c)})
            if (x >= low && x <= high) found = true;
    }
    if (i >= pattern.size()) return std::nullopt;
    p = i + 1;
    return found != negated;
}

// Wildcard matching with backtracking to the last '*' only, which keeps it
// linear in practice and never exponential.
bool matchesPattern(const std::u32string& name, const std::u32string& pattern) {
    std::size_t n = 0, p = 0;
    std::size_t starP = std::u32string::npos, starN = 0;
    while (n < name.size()) {
        if (p < pattern.size()) {
            const char32_t pc = pattern[p];
            if (pc == '*') {
                starP = ++p;
                starN = n;
                continue;
            }
            if (pc == '?') {
                ++p;
                ++n;
                continue;
            }
            if (pc == '[') {
                std::size_t after = p + 1;
                const std::optional<bool> in = inSet(pattern, after, name[n]);
                if (in.has_value()) {
                    if (*in) {
                        p = after;
                        ++n;
                        continue;
                    }
                } else if (fold(name[n]) == '[') {  // never closed: an ordinary '['
                    ++p;
                    ++n;
                    continue;
                }
            } else if (fold(pc) == fold(name[n])) {
                ++p;
                ++n;
                continue;
            }
        }
        if (starP == std::u32string::npos) return false;
        p = starP;
        n = ++starN;
    }
    while (p < pattern.size() && pattern[p] == '*') ++p;
    return p == pattern.size();
}

std::string_view trimmed(std::string_view s) {
    const std::size_t first = s.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    return s.substr(first, s.find_last_not_of(" \t") - first + 1);
}

}  // namespace

bool matchesFileMask(std::string_view name, std::string_view mask) {
    const std::u32string decodedName = decodeName(name);
    std::size_t start = 0;
    while (start <= mask.size()) {
        std::size_t end = mask.find(';', start);
        if (end == std::string_view::npos) end = mask.size();
        const std::string_view pattern = trimmed(mask.substr(start, end - start));
        if (pattern == "*" || pattern == "*.*") return true;
        if (!pattern.empty() && matchesPattern(decodedName, decodeName(pattern))) return true;
        start = end + 1;
    }
    return false;
}

bool fileListBefore(std::string_view a, std::string_view b) {
    const std::size_t common = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < common; ++i) {
        const auto x = static_cast<unsigned char>(lowerAscii(a[i]));
        const auto y = static_cast<unsigned char>(lowerAscii(b[i]));
        if (x != y) return x < y;
    }
    if (a.size() != b.size()) return a.size() < b.size();
    return a < b;
}

std::vector<std::string> listShownFiles(const std::string& directory, std::string_view mask, Disk& disk) {
    std::string dir = directory;
    if (dir.empty() || dir.back() != '/') dir += '/';
    std::vector<std::string> names;
    std::vector<std::string> entries;
    try {
        entries = disk.list(dir);
    } catch (const UnreadableDirectory& e) {
        throw FileError(directory, e.message());  // named as the caller named it
    }
    for (std::string& name : entries) {
        if (name.empty() || name[0] == '.') continue;  // hidden
        // A link to a file is listed, a dangling one is not.
        if (!disk.status(dir + name).isRegular()) continue;
        if (matchesFileMask(name, mask)) names.push_back(std::move(name));
    }
    std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        return fileListBefore(a, b);
    });
    return names;
}

}  // namespace porter
