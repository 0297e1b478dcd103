#include "common/substitution.h"

#include <array>

#include <gtest/gtest.h>

namespace porter {
namespace {

TEST(Substitution, RowsApplyInOrderEachToTheResultOfTheOneBefore) {
    // "TDBGrid" in "TExtDBGrid" is rewritten and then repaired by the next row;
    // the order of the rows is what makes the text come back.
    constexpr std::array<Substitution, 2> rows{{
        {"TDBGrid", "TExtDBGrid", ReplaceMode::EveryIgnoreCase},
        {"TExTExtDBGrid", "TExtDBGrid", ReplaceMode::EveryIgnoreCase},
    }};
    std::string s = "a: TExtDBGrid; b: TDBGrid;";
    applySubstitutions(s, rows);
    EXPECT_EQ(s, "a: TExtDBGrid; b: TExtDBGrid;");
}

TEST(Substitution, Modes) {
    struct Case_ { ReplaceMode mode; const char* want; };
    const Case_ cases[] = {
        {ReplaceMode::First, "Ab ab X"},
        {ReplaceMode::FirstIgnoreCase, "X ab AB"},
        {ReplaceMode::Every, "Ab ab X"},
        {ReplaceMode::EveryIgnoreCase, "X X X"},
    };
    for (const auto& t : cases) {
        std::string s = "Ab ab AB";
        applySubstitution(s, {"AB", "X", t.mode});
        EXPECT_EQ(s, t.want) << static_cast<int>(t.mode);
    }
}

// The name modes look at the bytes around each occurrence as the text stands
// when the row applies; an occurrence they refuse does not hide one that
// starts inside it.
TEST(Substitution, NameModes) {
    struct Case_ {
        ReplaceMode mode;
        const char* text;
        const char* want;
    };
    const Case_ cases[] = {
        {ReplaceMode::EveryName, "ab AB_ab xab (ab),\xE9" "ab ab", "X AB_ab xab (X),\xE9" "ab X"},
        {ReplaceMode::EveryNameStart, "ab abc xab _ab 1ab .abab", "X Xc xab _ab 1ab .Xab"},
        {ReplaceMode::EveryName, "aab ab", "aab X"},
    };
    for (const auto& t : cases) {
        std::string s = t.text;
        applySubstitution(s, {"ab", "X", t.mode});
        EXPECT_EQ(s, t.want) << t.text;
    }
}

}  // namespace
}  // namespace porter
