#include "text_ops.h"

#include <array>
#include <cstring>

namespace porter {
namespace {

constexpr std::array<unsigned char, 256> makeFoldTable() {
    std::array<unsigned char, 256> t{};
    for (int i = 0; i < 256; ++i) t[i] = static_cast<unsigned char>(lowerAscii(static_cast<char>(i)));
    return t;
}
constexpr auto kFold = makeFoldTable();

bool equalFolded(const char* a, const char* b, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) {
        if (kFold[static_cast<unsigned char>(a[i])] != kFold[static_cast<unsigned char>(b[i])]) return false;
    }
    return true;
}

// Case-insensitive search. The candidates for the first byte are found with
// memchr, once per letter case; each cursor only moves forward, so one search
// stays linear even when one case is frequent and the other absent. The text is
// searched in windows that double in size: a search that ends early reads little
// beyond its match, so a loop of searches (every occurrence of a word on a 50 MB
// line where the other letter case never occurs) stays linear too.
std::size_t findFolded(std::string_view hay, std::string_view needle, std::size_t from) {
    const std::size_t m = needle.size();
    if (m > hay.size() || from > hay.size() - m) return std::string_view::npos;
    const char lo = lowerAscii(needle[0]);
    const char up = upperAscii(needle[0]);
    const char* base = hay.data();
    const char* end = base + (hay.size() - m + 1);  // one past the last possible start
    const char* p = base + from;
    std::size_t window = 256;
    while (p < end) {
        const char* stop = static_cast<std::size_t>(end - p) > window ? p + window : end;
        const char* nextLo = nullptr;
        const char* nextUp = lo == up ? stop : nullptr;
        while (p < stop) {
            if (nextLo == nullptr || (nextLo < p && nextLo != stop)) {
                const void* f = std::memchr(p, lo, static_cast<std::size_t>(stop - p));
                nextLo = f ? static_cast<const char*>(f) : stop;
            }
            if (nextUp == nullptr || (nextUp < p && nextUp != stop)) {
                const void* f = std::memchr(p, up, static_cast<std::size_t>(stop - p));
                nextUp = f ? static_cast<const char*>(f) : stop;
            }
            const char* cand = nextLo < nextUp ? nextLo : nextUp;
            if (cand >= stop) break;
            if (equalFolded(cand + 1, needle.data() + 1, m - 1)) return static_cast<std::size_t>(cand - base);
            p = cand + 1;
        }
        p = stop;
        window *= 2;
    }
    return std::string_view::npos;
}

}  // namespace

std::string lowerAscii(std::string_view s) {
    std::string r(s);
    for (char& c : r) c = static_cast<char>(kFold[static_cast<unsigned char>(c)]);
    return r;
}

std::string upperAscii(std::string_view s) {
    std::string r(s);
    for (char& c : r) c = upperAscii(c);
    return r;
}

bool equalsIgnoreCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && equalFolded(a.data(), b.data(), a.size());
}

std::size_t find(std::string_view hay, std::string_view needle, std::size_t from, Case c) {
    if (needle.empty()) return from <= hay.size() ? from : std::string_view::npos;
    if (c == Case::Sensitive) return hay.find(needle, from);
    return findFolded(hay, needle, from);
}

std::size_t pos(std::string_view needle, std::string_view hay, Case c) {
    return posFrom(needle, hay, 1, c);
}

std::size_t posFrom(std::string_view needle, std::string_view hay, std::size_t start, Case c) {
    if (needle.empty() || start == 0) return 0;
    const std::size_t i = find(hay, needle, start - 1, c);
    return i == std::string_view::npos ? 0 : i + 1;
}

bool replaceFirst(std::string& s, std::string_view oldText, std::string_view newText, Case c) {
    if (oldText.empty()) return false;
    const std::size_t i = find(s, oldText, 0, c);
    if (i == std::string_view::npos) return false;
    s.replace(i, oldText.size(), newText);
    return true;
}

std::size_t replaceAll(std::string& s, std::string_view oldText, std::string_view newText, Case c) {
    if (oldText.empty()) return 0;
    std::size_t i = find(s, oldText, 0, c);
    if (i == std::string_view::npos) return 0;
    std::string out;
    out.reserve(s.size());
    std::size_t done = 0;
    std::size_t count = 0;
    while (i != std::string_view::npos) {
        out.append(s, done, i - done);
        out.append(newText);
        done = i + oldText.size();
        ++count;
        i = find(s, oldText, done, c);
    }
    out.append(s, done, std::string::npos);
    s.swap(out);
    return count;
}

std::string subString(std::string_view s, long start, long count) {
    if (count <= 0) return {};
    if (start < 1) start = 1;
    const auto from = static_cast<std::size_t>(start - 1);
    if (from >= s.size()) return {};
    return std::string(s.substr(from, static_cast<std::size_t>(count)));
}

}  // namespace porter
