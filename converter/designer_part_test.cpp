/*
 * Checks which lines of a Pascal unit DesignerPart assigns to the designer's part of a class, and
 * which classes it reports. A helper lexes and feeds a snippet line by line, turning the answers
 * into a string of marks and a list of names, which a table of snippets is compared with.
 */
#include "converter/designer_part.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace porter::converter {
namespace {

// Feeds the lines in order; returns, per line, whether it lay whole in a
// designer's part, and the classes found as "name(ancestor)".
std::pair<std::string, std::vector<std::string>> follow(const std::vector<std::string>& lines) {
    DesignerPart part;
    // Declared outside the loop, as is the part, so that what one line leaves open, such as a
    // parameter list, still counts on the next.
    pascal::LexState state = pascal::LexState::Code;
    std::vector<pascal::Token> tokens;
    std::string marks;
    for (const std::string& line : lines) {
        pascal::lexLine(line, state, tokens);
        part.feed(line, pascal::codeTokens(tokens));
        // Asked after each feed, so the marks hold one character per input line.
        marks += part.lineInDesignerPart() ? 'D' : '.';
    }
    std::vector<std::string> classes;
    // A class without an ancestor comes out with empty parentheses, as "TG()".
    for (const DesignerPart::Class& c : part.classes()) classes.push_back(c.name + "(" + c.ancestor + ")");
    return {marks, classes};
}

TEST(DesignerPart, LinesOfTheFirstSectionOfEachClass) {
    struct Case {
        const char* name;
        std::vector<std::string> lines;
        std::string marks;
        std::vector<std::string> classes;
    };
    // In the records case, "C: TEdit; strict" is marked '.', although C is still in the first
    // section: the section ends on that line, so the line is not whole.
    const Case cases[] = {
        {"up to the first section of another visibility",
         {"type", "  TF = class(TForm)", "    A: TEdit;", "  published", "    B: TEdit;", "  private", "    C: TEdit;",
          "  published", "    D: TEdit;", "  end;", "  X: Integer;"},
         "..DDD......",
         {"TF(TForm)"}},
        {"headers that open no class",
         {"type", "  TF = class;", "  TC = class of TF;", "  E = class(Exception);",
          "  TF = packed class sealed(Vcl.Forms.TForm)", "    A: TEdit;", "  end;"},
         ".....D.",
         {"TF(TForm)"}},
        {"records, nested types and method types inside the class",
         {"  TF = class(TDataModule)", "    R: record", "      A: Integer;", "    end;",
          "    B: procedure(S: TObject) of object;", "    C: TEdit; strict", "    private D: TEdit;", "  end;"},
         "....D...",
         {"TF(TDataModule)"}},
        {"comments and strings hide nothing and open nothing",
         {"  TF = class(TFrame) { private }", "    A: TEdit; // end;", "    B: TEdit; (* public *)", "  end;",
          "  TG = class { TG = class(TForm) }", "    C: TEdit;", "  end;"},
         ".DD..D.",
         {"TF(TFrame)", "TG()"}},
        {"a parameter list over several lines",
         {"  TF = class(TForm)", "    procedure P(A: Integer;", "      private: Integer);", "    B: TEdit;", "  end;"},
         ".DDD.",
         {"TF(TForm)"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a new DesignerPart and lexer state, so nothing carries over from the case
        // before.
        const auto [marks, classes] = follow(c.lines);
        EXPECT_EQ(marks, c.marks);
        EXPECT_EQ(classes, c.classes);
    }
}

}  // namespace
}  // namespace porter::converter
