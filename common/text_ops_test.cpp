/*
 * Runs the search, replace, case-folding and substring functions over tables of inputs with fixed
 * results, then compares the windowed case-insensitive search with a plain scan. The tables lean
 * on limits such as an empty needle, a start at the end of the text and bytes outside ASCII. The
 * last test takes its expected offsets from equalsIgnoreCase tried at successive starts, so it
 * depends on that function being right.
 */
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
        // "ANA" also occurs at position 2 of "banana", but start 3 begins at offset 2, past it, so
        // the answer is 4. Start 7 is offset 6, the length of the text, and gives 0.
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
        // For "aaa" with "aa" to "b", the match at 0 moves the scan to offset 2, where one "a" is
        // too short to match and is copied as the tail: "ba".
        if (t.every) replaceAll(s, t.old, t.neu, t.c); else replaceFirst(s, t.old, t.neu, t.c);
        EXPECT_EQ(s, t.want) << t.in << " / " << t.old;
    }
}

TEST(TextOps, FoldingAndSubstring) {
    // '[' and '@' are the ASCII neighbours of 'Z' and 'A', so a range check off by one would
    // change them.
    EXPECT_EQ(lowerAscii("AbC\xC9Z[@"), "abc\xC9z[@");
    EXPECT_EQ(upperAscii("aBc\xE9z{`"), "ABC\xE9Z{`");
    EXPECT_TRUE(equalsIgnoreCase("TJvXPButton", "tjvxpbutton"));
    EXPECT_FALSE(equalsIgnoreCase("\xC9", "\xE9"));
    struct Case_ { long start, count; const char* want; };
    const Case_ cases[] = {{1, 3, "Hel"}, {4, 100, "lo"}, {2, 0, ""}, {2, -1, ""}, {6, 1, ""}, {0, 2, "He"}};
    // A start of 0 is raised to 1 without shortening the count, hence "He"; a count of 100 from 4
    // is cut at the end of the text.
    for (const auto& t : cases) EXPECT_EQ(subString("Hello", t.start, t.count), t.want) << t.start;
}

// The case-insensitive search reads its text in growing windows, so that a
// loop of searches over one long line stays linear; a match must be found
// wherever it falls against the window edges, in either letter case.
TEST(CaseInsensitiveSearch, FindsEveryMatchAcrossWindowEdges) {
    // From offset 0 the windows end at 256, 768 and 1792, so 1790 puts the long needle across an
    // edge.
    for (std::size_t at : {0u, 1u, 250u, 255u, 256u, 257u, 511u, 767u, 768u, 1790u, 4000u}) {
        for (const char* needle : {"TADOQuery", "tadoquery", "T", "q"}) {
            SCOPED_TRACE(std::to_string(at) + " " + needle);
            // Decoys: the first letter in both cases, alone and in near misses.
            std::string hay;
            while (hay.size() < at) hay += hay.size() % 7 == 0 ? "t" : hay.size() % 11 == 0 ? "TADOQuer" : "x";
            // The last decoy may overshoot; cutting it makes the full word start exactly at this
            // offset.
            hay.resize(at);
            hay += "TaDoQuErY";
            hay += std::string(300, 'T');
            const std::string n = needle;
            std::size_t expected = std::string::npos;
            for (std::size_t i = 0; i + n.size() <= hay.size() && expected == std::string::npos; ++i) {
                if (equalsIgnoreCase(std::string_view(hay).substr(i, n.size()), n)) expected = i;
            }
            EXPECT_EQ(porter::find(hay, n, 0, Case::Ignore), expected);
            // From every start in a stretch around the match.
            for (std::size_t from = at > 3 ? at - 3 : 0; from <= at + 2; ++from) {
                std::size_t want = std::string::npos;
                for (std::size_t i = from; i + n.size() <= hay.size() && want == std::string::npos; ++i) {
                    if (equalsIgnoreCase(std::string_view(hay).substr(i, n.size()), n)) want = i;
                }
                // Windows are counted from the start given, so these searches meet the match early
                // in their first window. Once from passes it, the long needle must give npos.
                EXPECT_EQ(porter::find(hay, n, from, Case::Ignore), want) << "from " << from;
            }
        }
    }
}

}  // namespace
}  // namespace porter
