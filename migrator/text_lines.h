#pragma once
// A rewriter splits its text into a line list, then looks for a word on every
// line of the list. One search over the text finds the lines holding the word
// for a fraction of the cost of one search per line; TextLines keeps track of
// which lines of the list are still the text's own lines, and which ones, so
// that only the lines written since are searched one by one.

#include <algorithm>
#include <cstring>
#include <string_view>
#include <vector>

#include "common/text_ops.h"

namespace porter::migrator {

// The lines of text (numbered from 0, each ended by an LF) holding word, in
// order. The word must not hold a line end. The search looks for the byte
// word[anchor] in either case (or as written, with Case::Sensitive) with memchr
// and checks the whole word around it: given a byte rare in sources, most of
// the text is passed over at memchr's speed.
inline std::vector<int> linesHolding(std::string_view text, std::string_view word, Case c,
                                     std::size_t anchor = 0) {
    constexpr std::size_t npos = std::string_view::npos;
    const std::size_t m = word.size();
    const char* const data = text.data();
    const char lower = c == Case::Ignore ? lowerAscii(word[anchor]) : word[anchor];
    const char upper = c == Case::Ignore ? upperAscii(word[anchor]) : word[anchor];
    // The next place of each letter case of the anchor at or after some point,
    // searched again only once passed: each cursor reads the text once.
    std::size_t atLower = 0;
    std::size_t atUpper = upper == lower ? npos : 0;
    bool lowerKnown = false;
    bool upperKnown = upper == lower;
    const auto next = [&](char byte, std::size_t from) {
        if (from >= text.size()) return npos;
        const void* found = std::memchr(data + from, byte, text.size() - from);
        return found ? static_cast<std::size_t>(static_cast<const char*>(found) - data) : npos;
    };
    const auto matches = [&](std::size_t start) {
        const std::string_view there = text.substr(start, m);
        return c == Case::Ignore ? equalsIgnoreCase(there, word) : there == word;
    };

    std::vector<int> lines;
    int line = 0;
    std::size_t counted = 0;        // the LFs before this position are counted in line
    std::size_t minAnchor = anchor;  // the word cannot start before the text
    for (;;) {
        if (!lowerKnown || (atLower != npos && atLower < minAnchor)) atLower = next(lower, minAnchor);
        if (!upperKnown || (atUpper != npos && atUpper < minAnchor)) atUpper = next(upper, minAnchor);
        lowerKnown = upperKnown = true;
        const std::size_t at = std::min(atLower, atUpper);
        if (at == npos) break;
        const std::size_t start = at - anchor;
        if (start + m > text.size() || !matches(start)) {
            minAnchor = at + 1;
            continue;
        }
        for (; counted < start; ++counted) line += data[counted] == '\n';
        lines.push_back(line);
        // One hit is enough for a line: go on at the next one.
        const std::size_t lineEnd = text.find('\n', start);
        if (lineEnd == npos) break;
        ++line;
        counted = lineEnd + 1;
        minAnchor = counted + anchor;
    }
    return lines;
}

class TextLines {
public:
    // The list has just been made from text. A text holding a CR splits at more
    // places than its LFs: every line is then searched.
    explicit TextLines(std::string_view text) : exact_(text.find('\r') == std::string_view::npos) {}

    // The list's lines before `line` were rewritten; `line` and the ones after it
    // are the text's lines from textLine on.
    void wroteHead(int line, int textLine) {
        head_ = line;
        firstTextLine_ = textLine;
    }

    // The line at `at` was rewritten and `added` lines inserted among
    // [at, at + added]; the lines after them are unchanged. Told in the order of
    // the lines, during a pass whose current line is `at`.
    void wrote(int at, int added) {
        if (at < head_) {
            head_ += added;
        } else if (!written_.empty() && at <= written_.back().last) {
            written_.back().last += added;
        } else {
            written_.push_back({at, at + added});
        }
    }

    // One pass over the list, line 0 first: whether each line may hold the word
    // of `holding` (its text lines, from linesHolding).
    class Pass {
    public:
        Pass(const TextLines& lines, const std::vector<int>& holding)
            : lines_(lines), holding_(holding), textLine_(lines.firstTextLine_) {}

        // Called for lines 0, 1, 2, ... in order.
        bool mayHold(int line) {
            if (!lines_.exact_ || line < lines_.head_) return true;
            const std::vector<Range>& written = lines_.written_;
            while (range_ < written.size() && written[range_].last < line) ++range_;
            if (range_ < written.size() && written[range_].first <= line) {
                // A written range begins with the text line it rewrote.
                if (written[range_].first == line) ++textLine_;
                return true;
            }
            const int textLine = textLine_++;
            while (next_ < holding_.size() && holding_[next_] < textLine) ++next_;
            return next_ < holding_.size() && holding_[next_] == textLine;
        }

    private:
        const TextLines& lines_;
        const std::vector<int>& holding_;
        std::size_t range_ = 0;
        std::size_t next_ = 0;
        int textLine_;
    };

private:
    struct Range {
        int first;
        int last;
    };
    bool exact_;
    int head_ = 0;
    int firstTextLine_ = 0;
    std::vector<Range> written_;
};

}  // namespace porter::migrator
