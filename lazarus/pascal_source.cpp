/*
 * Lexes a Pascal text line by line into tokens that carry offsets into one LF-joined copy, and
 * applies planned edits given in such offsets. The constructor fills the text, the line starts and
 * both token lists together, and the queries only read them. Edits planned from tokens therefore
 * fit text(), not the string given to the constructor, whose line ends may differ.
 */
#include "lazarus/pascal_source.h"

#include <algorithm>

#include "common/line_list.h"
#include "common/text_ops.h"

namespace porter::lazarus {

PascalSource::PascalSource(std::string_view text) {
    const std::vector<std::string> lines = TStringList::split(text);
    // The lexer state lives outside the loop, so a comment opened on one line is still open on the
    // next.
    pascal::LexState state = pascal::LexState::Code;
    std::vector<pascal::Token> lineTokens;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::size_t start = text_.size();
        lineStarts_.push_back(start);
        text_ += lines[i];
        text_ += '\n';
        pascal::lexLine(lines[i], state, lineTokens);
        for (const pascal::Token& t : lineTokens) {
            // A comment running over several lines is one token per line here;
            // no rule needs it whole.
            const SourceToken st{t.kind, start + t.begin, start + t.end, static_cast<int>(i) + 1};
            tokens_.push_back(st);
            if (!pascal::isCommentLike(t.kind)) code_.push_back(st);
        }
    }
}

bool PascalSource::is(const SourceToken& t, std::string_view word) const {
    if (t.kind != pascal::TokenKind::Identifier && t.kind != pascal::TokenKind::Keyword) return false;
    return equalsIgnoreCase(textOf(t), word);
}

bool PascalSource::isSymbol(const SourceToken& t, char c) const {
    // The length is tested too, so a two-character symbol such as := does not pass for its first
    // character.
    return t.kind == pascal::TokenKind::Symbol && t.end == t.begin + 1 && text_[t.begin] == c;
}

int PascalSource::lineAt(std::size_t offset) const {
    const auto it = std::upper_bound(lineStarts_.begin(), lineStarts_.end(), offset);
    // The count of line starts at or below offset is the 1-based line: with starts 0, 5 and 9,
    // offset 5 gives 2.
    return static_cast<int>(it - lineStarts_.begin());
}

std::size_t PascalSource::lineEnd(std::size_t offset) const {
    const std::size_t lf = text_.find('\n', offset);
    return lf == std::string::npos ? text_.size() : lf;
}

void TextEdits::replace(std::size_t begin, std::size_t end, std::string text) {
    edits_.push_back({begin, end, std::move(text)});
}

std::string TextEdits::applyTo(std::string_view text) const {
    std::vector<const Edit*> order;
    for (const Edit& e : edits_) order.push_back(&e);
    // At one place, insertions come before a replacement that starts there,
    // whatever the order the rules planned them in.
    std::stable_sort(order.begin(), order.end(), [](const Edit* a, const Edit* b) {
        if (a->begin != b->begin) return a->begin < b->begin;
        return (a->begin == a->end) && (b->begin != b->end);
    });
    std::string out;
    out.reserve(text.size());
    std::size_t at = 0;
    for (const Edit* e : order) {
        if (e->begin < at) continue;  // overlapping: the first one wins
        out.append(text.substr(at, e->begin - at));
        out += e->text;
        // An insertion ends where it begins, so a replacement starting at the same place still
        // passes the overlap test.
        at = e->end;
    }
    out.append(text.substr(at));
    return out;
}

}  // namespace porter::lazarus
