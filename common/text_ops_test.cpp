#include "common/text_ops.h"

#include <gtest/gtest.h>

namespace porter {
namespace {

TEST(TextOps, PositionSearch) {
    struct Case_ { const char* needle; const char* hay; std::size_t start; Case c; std::size_t want; };
    const Case_ cases[] = {
        {"end", "  end", 1, Case::Sensitive, 3},
        {"end", "  End", 1, Case::Sensitive, 0},
        {"end", "  End", 1, Case::Ignore, 3},
        {"", "abc", 1, Case::Sensitive, 0},
        {"abc", "ab", 1, Case::Sensitive, 0},
        {"a", "banana", 3, Case::Sensitive, 4},
        {"a", "banana", 7, Case::Sensitive, 0},
        {"ANA", "banana", 3, Case::Ignore, 4},
        {"\xC9t\xC9", "\xE9t\xE9 \xC9t\xC9", 1, Case::Ignore, 5},  // only A-Z fold
        {"xz", "XXXXXXXXXXXXXXXXXxz", 1, Case::Ignore, 18},
        {"q", "QQQQ", 2, Case::Ignore, 2},
    };
    for (const auto& t : cases) {
        EXPECT_EQ(posFrom(t.needle, t.hay, t.start, t.c), t.want) << t.needle << " in " << t.hay;
    }
    EXPECT_EQ(pos("fm", "Form1.dfm"), 8u);
}

TEST(TextOps, Replace) {
    struct Case_ { const char* in; const char* old; const char* neu; bool every; Case c; const char* want; };
    const Case_ cases[] = {
        {"aaaa", "aa", "b", true, Case::Sensitive, "bb"},            // non-overlapping
        {"aaa", "aa", "b", true, Case::Sensitive, "ba"},
        {"ab", "a", "aa", true, Case::Sensitive, "aab"},              // inserted text not rescanned
        {"xAx", "a", "ab", true, Case::Ignore, "xabx"},
        {"TDBGrid TDBGRID", "tdbgrid", "TExtDBGrid", true, Case::Ignore, "TExtDBGrid TExtDBGrid"},
        {"a.b.a", "a", "c", false, Case::Sensitive, "c.b.a"},
        {"A.a", "a", "c", false, Case::Ignore, "c.a"},
        {"\xC9", "\xE9", "e", true, Case::Ignore, "\xC9"},            // 0xC9 is not folded
        {"keep", "zz", "y", true, Case::Ignore, "keep"},
        {"x", "", "y", true, Case::Sensitive, "x"},
        {"abc", "b", "", true, Case::Sensitive, "ac"},
    };
    for (const auto& t : cases) {
        std::string s = t.in;
        if (t.every) replaceAll(s, t.old, t.neu, t.c); else replaceFirst(s, t.old, t.neu, t.c);
        EXPECT_EQ(s, t.want) << t.in << " / " << t.old;
    }
}

TEST(TextOps, FoldingAndSubstring) {
    EXPECT_EQ(lowerAscii("AbC\xC9Z[@"), "abc\xC9z[@");
    EXPECT_EQ(upperAscii("aBc\xE9z{`"), "ABC\xE9Z{`");
    EXPECT_TRUE(equalsIgnoreCase("TJvXPButton", "tjvxpbutton"));
    EXPECT_FALSE(equalsIgnoreCase("\xC9", "\xE9"));
    struct Case_ { long start, count; const char* want; };
    const Case_ cases[] = {{1, 3, "Hel"}, {4, 100, "lo"}, {2, 0, ""}, {2, -1, ""}, {6, 1, ""}, {0, 2, "He"}};
    for (const auto& t : cases) EXPECT_EQ(subString("Hello", t.start, t.count), t.want) << t.start;
}

}  // namespace
}  // namespace porter
