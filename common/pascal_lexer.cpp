/*
 * Cuts Pascal text, one line at a time, into tokens: a kind and the offsets where it starts and
 * ends in the line. Comments and directives may run over several lines, so the caller keeps a
 * LexState, starting at Code, and passes the lines in order. lexLine first deals with what the
 * previous line left open, then picks each token's kind from its first bytes and lets a skip
 * helper find its end. Small helpers compare names past a leading & or drop the comments.
 */
#include "common/pascal_lexer.h"

#include <algorithm>
#include <array>

#include "common/chars.h"
#include "common/text_ops.h"

namespace porter::pascal {
namespace {

// Sorted, lower case: looked up by binary search.
constexpr std::array<std::string_view, 65> kReservedWords = {
    "and",         "array",     "as",           "asm",          "begin",    "case",           "class",
    "const",       "constructor", "destructor", "dispinterface", "div",     "do",             "downto",
    "else",        "end",       "except",       "exports",      "file",     "finalization",   "finally",
    "for",         "function",  "goto",         "if",           "implementation", "in",       "inherited",
    "initialization", "inline", "interface",    "is",           "label",    "library",        "mod",
    "nil",         "not",       "object",       "of",           "or",       "out",            "packed",
    "procedure",   "program",   "property",     "raise",        "record",   "repeat",         "resourcestring",
    "set",         "shl",       "shr",          "string",       "then",     "threadvar",      "to",
    "try",         "type",      "unit",         "until",        "uses",     "var",            "while",
    "with",        "xor",
};
// The binary search would miss words in an unsorted table. An array size set too large fails here
// too: the spare entries are empty and sort before the words.
static_assert(std::is_sorted(kReservedWords.begin(), kReservedWords.end()));

// The cast matters where char is signed: there a byte like 0xE9 is negative and would never
// compare as 0x80 or more. Letters outside ASCII thus stay part of their name.
constexpr bool isNameByte(char c) { return isIdentifierChar(c) || static_cast<unsigned char>(c) >= 0x80; }
constexpr bool isNameStart(char c) { return isIdentifierStart(c) || static_cast<unsigned char>(c) >= 0x80; }
constexpr bool isHexDigit(char c) { return isDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// Where the comment or directive that `state` is inside ends, from i: just past
// its closing brace or *), or npos when the line ends first.
std::size_t closeOf(std::string_view line, std::size_t i, LexState state) {
    // Comments do not nest: the first closer of the same style ends one, and the other style's
    // closer is plain text.
    if (state == LexState::BraceComment || state == LexState::BraceDirective) {
        const std::size_t close = line.find('}', i);
        return close == std::string_view::npos ? close : close + 1;
    }
    const std::size_t close = line.find("*)", i);
    return close == std::string_view::npos ? close : close + 2;
}

// A run of quoted parts and #nn characters starting at i; returns its end.
std::size_t skipString(std::string_view line, std::size_t i) {
    while (i < line.size()) {
        if (line[i] == '\'') {
            ++i;
            while (i < line.size()) {
                if (line[i] == '\'') {
                    // A doubled quote stands for a quote inside the string, so 'it''s' does not
                    // end at its second quote.
                    if (i + 1 < line.size() && line[i + 1] == '\'') {
                        i += 2;
                        continue;
                    }
                    break;
                }
                ++i;
            }
            if (i < line.size()) ++i;  // the closing quote; an unclosed string ends the line
        } else if (line[i] == '#') {
            ++i;
            if (i < line.size() && line[i] == '$') {
                ++i;
                while (i < line.size() && isHexDigit(line[i])) ++i;
            } else {
                while (i < line.size() && isDigit(line[i])) ++i;
            }
        } else {
            break;
        }
    }
    return i;
}

std::size_t skipNumber(std::string_view line, std::size_t i) {
    const char first = line[i];
    if (first == '$') {
        ++i;
        while (i < line.size() && isHexDigit(line[i])) ++i;
        return i;
    }
    if (first == '&' || first == '%') {
        ++i;
        while (i < line.size() && isDigit(line[i])) ++i;
        return i;
    }
    while (i < line.size() && isDigit(line[i])) ++i;
    // A fraction needs a digit after the dot: 1..5 is a range.
    if (i + 1 < line.size() && line[i] == '.' && isDigit(line[i + 1])) {
        ++i;
        while (i < line.size() && isDigit(line[i])) ++i;
    }
    if (i < line.size() && (line[i] == 'e' || line[i] == 'E')) {
        // The exponent is taken only if a digit follows: 2.5E-3 is one number, while in 1else the
        // number ends at 1 and else stays a word.
        std::size_t j = i + 1;
        if (j < line.size() && (line[j] == '+' || line[j] == '-')) ++j;
        if (j < line.size() && isDigit(line[j])) {
            i = j;
            while (i < line.size() && isDigit(line[i])) ++i;
        }
    }
    return i;
}

std::size_t skipName(std::string_view line, std::size_t i) {
    while (i < line.size() && isNameByte(line[i])) ++i;
    return i;
}

// Matched as pairs so that := does not yield a colon, which would make the assignment X := 1 look
// like the declaration X: T.
constexpr std::array<std::string_view, 8> kTwoByteSymbols = {":=", "..", "<=", ">=", "<>", "(.", ".)", "**"};

}  // namespace

// Tokens hold offsets, so their text must be taken from this same line. out is emptied first,
// which lets a caller reuse one vector for many lines.
void lexLine(std::string_view line, LexState& state, std::vector<Token>& out) {
    out.clear();
    std::size_t i = 0;
    if (state != LexState::Code) {
        const TokenKind kind = (state == LexState::BraceDirective || state == LexState::ParenDirective)
                                   ? TokenKind::Directive
                                   : TokenKind::Comment;
        const std::size_t end = closeOf(line, 0, state);
        if (end == std::string_view::npos) {
            // state stays as it is, so the next line goes on inside the comment. The final true is
            // given only to tokens whose closer the line lacks.
            out.push_back({kind, 0, line.size(), true});
            return;
        }
        out.push_back({kind, 0, end});
        state = LexState::Code;
        i = end;
    }
    while (true) {
        while (i < line.size() && isSpaceOrControl(line[i])) ++i;
        if (i >= line.size()) return;
        const std::size_t begin = i;
        const char c = line[i];
        const char next = i + 1 < line.size() ? line[i + 1] : '\0';
        if (c == '{' || (c == '(' && next == '*')) {
            const bool brace = c == '{';
            // The search for the closer starts past the opener, so in (*) the star is not used
            // twice and the comment stays open.
            const std::size_t bodyStart = i + (brace ? 1 : 2);
            const bool directive = bodyStart < line.size() && line[bodyStart] == '$';
            const LexState inside = brace ? (directive ? LexState::BraceDirective : LexState::BraceComment)
                                          : (directive ? LexState::ParenDirective : LexState::ParenComment);
            const TokenKind kind = directive ? TokenKind::Directive : TokenKind::Comment;
            const std::size_t end = closeOf(line, bodyStart, inside);
            if (end == std::string_view::npos) {
                out.push_back({kind, begin, line.size(), true});
                state = inside;
                return;
            }
            out.push_back({kind, begin, end});
            i = end;
        } else if (c == '/' && next == '/') {
            out.push_back({TokenKind::Comment, begin, line.size()});
            return;
        } else if (c == '\'' || c == '#') {
            i = skipString(line, i);
            // The test on c keeps a lone quote at the end of the line a string, as it too is one
            // byte long.
            if (i == begin + 1 && c == '#') {
                out.push_back({TokenKind::Symbol, begin, i});  // a lone #
            } else {
                out.push_back({TokenKind::String, begin, i});
            }
        } else if (isDigit(c) || (c == '$' && isHexDigit(next)) || (c == '%' && isDigit(next)) ||
                   (c == '&' && isDigit(next))) {
            i = skipNumber(line, i);
            out.push_back({TokenKind::Number, begin, i});
        } else if (c == '&' && isNameStart(next)) {
            // No reserved word lookup here: &Type is an identifier, and its token keeps the & that
            // identifierName removes.
            i = skipName(line, i + 1);
            out.push_back({TokenKind::Identifier, begin, i});
        } else if (isNameStart(c)) {
            i = skipName(line, i);
            const bool reserved = isReservedWord(line.substr(begin, i - begin));
            out.push_back({reserved ? TokenKind::Keyword : TokenKind::Identifier, begin, i});
        } else {
            // Whatever is left gives a symbol of at least one byte, so the loop moves on.
            std::size_t length = 1;
            for (const std::string_view symbol : kTwoByteSymbols) {
                if (line.substr(i, 2) == symbol) length = 2;
            }
            i += length;
            out.push_back({TokenKind::Symbol, begin, i});
        }
    }
}

// For a line taken alone: the end state is dropped, so an open comment is not carried on.
std::vector<Token> lexLine(std::string_view line) {
    LexState state = LexState::Code;
    std::vector<Token> tokens;
    lexLine(line, state, tokens);
    return tokens;
}

bool isReservedWord(std::string_view word) {
    // The table's words have 2 to 14 letters (as, implementation). The upper bound also keeps the
    // copy inside lower, so a longer reserved word needs both numbers raised.
    if (word.size() < 2 || word.size() > 14) return false;
    std::array<char, 14> lower{};
    for (std::size_t k = 0; k < word.size(); ++k) lower[k] = lowerAscii(word[k]);
    const std::string_view key(lower.data(), word.size());
    return std::binary_search(kReservedWords.begin(), kReservedWords.end(), key);
}

// The result is a view into line's text and must not outlive it.
std::string_view identifierName(const Token& token, std::string_view line) {
    std::string_view name = token.text(line);
    if (!name.empty() && name.front() == '&') name.remove_prefix(1);
    return name;
}

// Takes both kinds, so &Type and the keyword type both match "type"; look at kind where the
// difference counts.
bool isWord(const Token& token, std::string_view line, std::string_view word) {
    return (token.kind == TokenKind::Identifier || token.kind == TokenKind::Keyword) &&
           equalsIgnoreCase(identifierName(token, line), word);
}

// The tokens left keep their order and their offsets into the line.
std::vector<Token> codeTokens(const std::vector<Token>& tokens) {
    std::vector<Token> code;
    code.reserve(tokens.size());
    for (const Token& token : tokens) {
        if (!isCommentLike(token.kind)) code.push_back(token);
    }
    return code;
}

}  // namespace porter::pascal
