#pragma once
// A whole Pascal file as tokens with their places, and the edits a rule makes
// to it as ranges of the text: the rules of the Lazarus conversion read the
// file once through the lexer, plan their edits, and the edits are applied in
// one go, so that every line they report is the line of the file as read.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "common/pascal_lexer.h"

namespace porter::lazarus {

struct SourceToken {
    pascal::TokenKind kind;
    std::size_t begin;  // byte offsets in the whole text: [begin, end)
    std::size_t end;
    int line;           // 1-based line of the file
};

class PascalSource {
public:
    // text is split as a line list splits it; the lines are joined again
    // with LF, which is how the file is written back.
    explicit PascalSource(std::string_view text);

    const std::string& text() const { return text_; }
    const std::vector<SourceToken>& tokens() const { return tokens_; }
    // Tokens the compiler sees: no comments, no directives.
    const std::vector<SourceToken>& code() const { return code_; }

    std::string_view textOf(const SourceToken& t) const { return std::string_view(text_).substr(t.begin, t.end - t.begin); }
    // The token is this identifier or reserved word, whatever its letter case.
    bool is(const SourceToken& t, std::string_view word) const;
    bool isSymbol(const SourceToken& t, char c) const;
    // The 1-based line holding the byte at offset.
    int lineAt(std::size_t offset) const;
    // Offset of the end of the line holding offset (its LF, or the end).
    std::size_t lineEnd(std::size_t offset) const;

private:
    std::string text_;
    std::vector<std::size_t> lineStarts_;
    std::vector<SourceToken> tokens_;
    std::vector<SourceToken> code_;
};

// Replacements of ranges of a text, applied together. Ranges must not overlap;
// an insertion is an empty range. Two insertions at one place keep their
// order, and come before a replacement starting there.
class TextEdits {
public:
    void replace(std::size_t begin, std::size_t end, std::string text);
    void insert(std::size_t at, std::string text) { replace(at, at, std::move(text)); }
    bool empty() const { return edits_.empty(); }
    std::string applyTo(std::string_view text) const;

private:
    struct Edit {
        std::size_t begin;
        std::size_t end;
        std::string text;
    };
    std::vector<Edit> edits_;
};

}  // namespace porter::lazarus
