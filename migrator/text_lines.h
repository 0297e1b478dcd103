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

// Finds the occurrences of a word in a text, left to right, by looking for one
// byte of it, the anchor, with memchr in either letter case (or as written,
// with Case::Sensitive) and checking the whole word around each hit. Given an
// anchor rare in sources, most of the text is passed over at memchr's speed.
// The text must not change while the finder is in use.
class WordFinder {
public:
    WordFinder(std::string_view text, std::string_view word, Case c, std::size_t anchor)
        : text_(text), word_(word), case_(c), anchor_(anchor),
          lower_(c == Case::Ignore ? lowerAscii(word[anchor]) : word[anchor]),
          upper_(c == Case::Ignore ? upperAscii(word[anchor]) : word[anchor]) {
        if (upper_ == lower_) atUpper_ = npos;
    }

    // The first occurrence starting at or after from; from never goes back from
    // one call to the next, so each letter case of the anchor is read once.
    std::size_t next(std::size_t from) {
        std::size_t minAnchor = from + anchor_;
        for (;;) {
            if (atLower_ != npos && (atLower_ < minAnchor || !started_)) atLower_ = find(lower_, minAnchor);
            if (atUpper_ != npos && (atUpper_ < minAnchor || !started_)) atUpper_ = find(upper_, minAnchor);
            started_ = true;
            const std::size_t at = std::min(atLower_, atUpper_);
            if (at == npos) return npos;
            const std::size_t start = at - anchor_;
            const std::string_view there = text_.substr(start, word_.size());
            if (case_ == Case::Ignore ? equalsIgnoreCase(there, word_) : there == word_) return start;
            minAnchor = at + 1;
        }
    }

    static constexpr std::size_t npos = std::string_view::npos;

private:
    std::size_t find(char byte, std::size_t from) const {
        if (from >= text_.size()) return npos;
        const void* found = std::memchr(text_.data() + from, byte, text_.size() - from);
        return found ? static_cast<std::size_t>(static_cast<const char*>(found) - text_.data()) : npos;
    }

    std::string_view text_;
    std::string_view word_;
    Case case_;
    std::size_t anchor_;
    char lower_;
    char upper_;
    bool started_ = false;
    std::size_t atLower_ = 0;  // the next place of each case of the anchor, npos when none is left
    std::size_t atUpper_ = 0;
};

// The lines of text (numbered from 0, each ended by an LF) holding word, in
// order, found by a WordFinder anchored at word[anchor]. The word must not hold
// a line end.
std::vector<int> linesHolding(std::string_view text, std::string_view word, Case c, std::size_t anchor = 0);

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
