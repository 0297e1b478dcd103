#pragma once
// Most lines of a unit or a form match none of the rewriters' rules, yet each
// rule searches the whole line. Before a group of rules, a rewriter asks one
// cheap question whose answer "no" proves that no rule of the group can change
// the line (every old text of the group holds a ".", or the word "button" in
// any case, ...) and skips the group then. The answer never changes a result:
// the tests turn the skips off and compare the two outputs byte for byte.

#include <string_view>

namespace porter {

inline bool g_lineSkips = true;

// Off only in the tests that compare the skipping rewriters with the rules
// applied in full.
inline bool lineSkipsEnabled() { return g_lineSkips; }
inline void setLineSkipsForTesting(bool enabled) { g_lineSkips = enabled; }

// Turns the skips on or off for a scope; they are on again when it ends, even
// when it ends by an exception, so that no later test runs without them.
class LineSkipsForTesting {
public:
    explicit LineSkipsForTesting(bool enabled) { setLineSkipsForTesting(enabled); }
    ~LineSkipsForTesting() { setLineSkipsForTesting(true); }
    LineSkipsForTesting(const LineSkipsForTesting&) = delete;
    LineSkipsForTesting& operator=(const LineSkipsForTesting&) = delete;
};

// Compile-time checks that a skip question is implied by every row it guards.
constexpr bool holdsIgnoringCase(std::string_view text, std::string_view lowerWord) {
    if (lowerWord.size() > text.size()) return false;
    for (std::size_t i = 0; i + lowerWord.size() <= text.size(); ++i) {
        bool same = true;
        for (std::size_t k = 0; k < lowerWord.size() && same; ++k) {
            char c = text[i + k];
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
            same = c == lowerWord[k];
        }
        if (same) return true;
    }
    return false;
}

}  // namespace porter
