#pragma once
// The tokens of Pascal source, one line at a time: identifiers, reserved
// words, numbers, strings, comments, compiler directives and symbols, with
// their byte ranges in the line.
//
// Rules that rename, remove or rewrite names ask this where names, comments and
// strings are instead of searching raw text: a name is never matched inside a
// longer name, a comment or a string.
//
// Comments in braces and in (* *) may run over several lines: the lexer carries
// that across lines in a LexState, so a walk over a line list lexes each line
// once, in order. A line that starts inside such a comment gives a Comment (or
// Directive) token from byte 0.
//
// Bytes above 127 count as letters inside identifiers (Delphi takes accented
// names, and a name is never cut in two at such a byte); they never start a
// number or a symbol.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace porter::pascal {

enum class TokenKind : std::uint8_t {
    Identifier,  // a name, &-escaped names included (the & is part of the token)
    Keyword,     // a reserved word of Delphi (case-insensitive): begin, uses, end...
    Number,      // 12, 1.5e3, $FF, &17, %101
    String,      // one run of quoted parts and #nn characters: 'it''s'#13#10'x'
    Comment,     // { }, (* *) or // (a // comment runs to the end of the line)
    Directive,   // {$...} or (*$...*)
    Symbol,      // := .. <= >= <> (. .) ** or any other single byte
};

struct Token {
    TokenKind kind;
    std::size_t begin;  // byte offsets in the line: [begin, end)
    std::size_t end;
    // The comment or directive goes on past the end of the line.
    bool open = false;

    std::string_view text(std::string_view line) const { return line.substr(begin, end - begin); }
};

// What the previous line left open.
enum class LexState : std::uint8_t {
    Code,
    BraceComment,    // inside { ... }
    ParenComment,    // inside (* ... *)
    BraceDirective,  // inside {$ ... }
    ParenDirective,  // inside (*$ ... *)
};

// Appends the tokens of line to out (cleared first) and leaves in state what
// the line leaves open. Blanks are not tokens.
void lexLine(std::string_view line, LexState& state, std::vector<Token>& out);

// The same for a line lexed on its own, starting in code.
std::vector<Token> lexLine(std::string_view line);

// True for Delphi's reserved words, whatever their letter case.
bool isReservedWord(std::string_view word);

// The identifier a token names without its & escape.
std::string_view identifierName(const Token& token, std::string_view line);

// A token is the identifier or reserved word `word` (case-insensitive).
bool isWord(const Token& token, std::string_view line, std::string_view word);

// A comment or directive token is code-free: no rule reads inside it.
constexpr bool isCommentLike(TokenKind kind) { return kind == TokenKind::Comment || kind == TokenKind::Directive; }

// Tokens that are neither comments nor directives: what the compiler sees.
std::vector<Token> codeTokens(const std::vector<Token>& tokens);

}  // namespace porter::pascal
