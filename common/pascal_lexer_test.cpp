/*
 * Checks the Pascal lexer by turning its tokens into one readable string and comparing that with
 * the expected text. The first test lexes lines that each stand alone, the second feeds
 * consecutive lines through one LexState, and the third checks the helpers that work on finished
 * tokens. A token holds byte offsets, not text, so describe must get the very line the tokens came
 * from.
 */
#include "common/pascal_lexer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace porter::pascal {
namespace {

// Each token written as kind letter and text: I identifier, K reserved word,
// N number, S string, C comment, D directive, P symbol.
std::string describe(std::string_view line, const std::vector<Token>& tokens) {
    std::string out;
    for (const Token& token : tokens) {
        // Indexed by the enumerator's value, so the letters must stand in the order of TokenKind,
        // with one for each kind.
        static constexpr char kLetters[] = {'I', 'K', 'N', 'S', 'C', 'D', 'P'};
        if (!out.empty()) out += ' ';
        out += kLetters[static_cast<int>(token.kind)];
        out += '[';
        out += token.text(line);
        out += ']';
        // The + marks a token still open at the line end: "x { open" gives I[x] C[{ open]+.
        if (token.open) out += '+';
    }
    return out;
}

struct LineCase {
    const char* name;
    const char* line;
    const char* expected;
};

TEST(PascalLexer, TokensOfOneLine) {
    // "\x01" "b" is split in two because a hex escape takes every hex digit that follows: "\x01b"
    // would be the single byte 0x1b.
    const LineCase cases[] = {
        {"uses clause", "uses Windows, cxGrid;", "K[uses] I[Windows] P[,] I[cxGrid] P[;]"},
        {"assignment and member", "  ds.DataSet:=Q1;", "I[ds] P[.] I[DataSet] P[:=] I[Q1] P[;]"},
        {"brace comment holding a semicolon", "{Windows, Dialogs; } Forms",
         "C[{Windows, Dialogs; }] I[Forms]"},
        {"directive", "{$IFNDEF FPC}x", "D[{$IFNDEF FPC}] I[x]"},
        {"paren directive and comment", "(*$R+*)(* a; *)", "D[(*$R+*)] C[(* a; *)]"},
        {"line comment to the end", "a; // b; c", "I[a] P[;] C[// b; c]"},
        {"string with doubled quote and control chars", "s := 'it''s'#13#10'x';",
         "I[s] P[:=] S['it''s'#13#10'x'] P[;]"},
        {"name inside a string is not a name", "'DataSource1'", "S['DataSource1']"},
        {"numbers and a range", "a[1..$FF] := 1.5e3", "I[a] P[[] N[1] P[..] N[$FF] P[]] P[:=] N[1.5e3]"},
        {"escaped reserved word", "&type := 1", "I[&type] P[:=] N[1]"},
        {"accented name stays whole", "D\xe9pense1: TLabel;", "I[D\xe9pense1] P[:] I[TLabel] P[;]"},
        {"reserved words in any case", "BEGIN End", "K[BEGIN] K[End]"},
        {"unclosed brace comment", "x { open", "I[x] C[{ open]+"},
        {"unclosed string ends at the line end", "'abc", "S['abc]"},
        {"tab and control bytes are blanks", "\ta\x01" "b", "I[a] I[b]"},
        {"leading comma list", "  , Controller.Tabela", "P[,] I[Controller] P[.] I[Tabela]"},
    };
    for (const LineCase& c : cases) {
        EXPECT_EQ(describe(c.line, lexLine(c.line)), c.expected) << c.name;
    }
}

// A comment opened on one line is still a comment on the next ones, until its
// own closing mark: the other kind of closing mark does not end it.
TEST(PascalLexer, CommentsCarryAcrossLines) {
    const std::vector<std::string> lines = {
        "uses {Winapi.Windows,", "  Vcl.Dialogs; *) still", "}  Forms, (* a } b", "*) Dialogs;", "{$IFDEF", "X}y"};
    const std::vector<std::string> expected = {
        "K[uses] C[{Winapi.Windows,]+",
        "C[  Vcl.Dialogs; *) still]+",
        "C[}] I[Forms] P[,] C[(* a } b]+",
        "C[*)] I[Dialogs] P[;]",
        "D[{$IFDEF]+",
        "D[X}] I[y]",
    };
    LexState state = LexState::Code;
    std::vector<Token> tokens;
    for (std::size_t k = 0; k < lines.size(); ++k) {
        lexLine(lines[k], state, tokens);
        EXPECT_EQ(describe(lines[k], tokens), expected[k]) << "line " << k;
    }
    EXPECT_EQ(state, LexState::Code);
}

TEST(PascalLexer, WordsAndCodeTokens) {
    const std::string line = "Uses &Forms { c } // d";
    const std::vector<Token> tokens = lexLine(line);
    // An assertion that stops the test, since the checks below index into tokens.
    ASSERT_EQ(tokens.size(), 4u);
    EXPECT_TRUE(isWord(tokens[0], line, "uses"));
    EXPECT_TRUE(isWord(tokens[1], line, "FORMS"));
    EXPECT_EQ(identifierName(tokens[1], line), "Forms");
    EXPECT_FALSE(isWord(tokens[2], line, "c"));
    // Four tokens less the brace comment and the line comment leave Uses and &Forms.
    EXPECT_EQ(codeTokens(tokens).size(), 2u);
    EXPECT_TRUE(isReservedWord("ImPlementation"));
    EXPECT_FALSE(isReservedWord("private"));
    EXPECT_FALSE(isReservedWord("usesx"));
}

}  // namespace
}  // namespace porter::pascal
