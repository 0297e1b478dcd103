#include "common/substitution_automaton.h"

#include <gtest/gtest.h>

#include <array>
#include <random>
#include <stdexcept>

#include "common/text_ops.h"

namespace porter {
namespace {

constexpr Substitution every(std::string_view oldText, std::string_view newText) {
    return {oldText, newText, ReplaceMode::EveryIgnoreCase};
}

// A small list where nearly every row feeds the next: a new text holding a later
// old text, a removal joining its neighbours, a row of its own rule, a row
// matched with case, on texts of a few letters so that every chain occurs,
// including across the line ends the long texts are cut at.
void ownRuleX(std::string& text, std::vector<std::size_t>& placedAt) {
    // "q" becomes "ab" unless it follows a "!".
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (lowerAscii(text[i]) == 'q' && (i == 0 || text[i - 1] != '!')) {
            placedAt.push_back(out.size());
            out += "ab";
        } else {
            out += text[i];
        }
    }
    text = out;
}

constexpr std::array<Substitution, 6> kChainRows{{
    every("ab", "xa"),
    every("ax", ""),
    every("q", "ab"),  // ownRuleX
    {"?!", "a", ReplaceMode::Every},
    every("ba", "B"),
    every("Bxa", "?"),
}};

void chainRowByRow(std::string& text) {
    std::vector<std::size_t> unused;
    applySubstitutions(text, std::span(kChainRows).first(2));
    ownRuleX(text, unused);
    applySubstitutions(text, std::span(kChainRows).subspan(3));
}

TEST(SubstitutionAutomaton, AgreesWithTheRowsOneByOne) {
    constexpr std::array<SubstitutionAutomaton::OwnRule, 1> own{{{2, ownRuleX}}};
    const SubstitutionAutomaton rows(kChainRows, own);
    const std::string alphabet = "abxqABXQ?!\n ";
    std::mt19937 random(7);
    for (int round = 0; round < 4000; ++round) {
        const int length = round % 10 == 0 ? 3000 : 1 + round % 40;
        std::string text;
        for (int i = 0; i < length; ++i) text += alphabet[random() % alphabet.size()];
        std::string fast = text;
        rows.apply(fast);
        std::string plain = text;
        chainRowByRow(plain);
        ASSERT_EQ(fast, plain) << "input: " << text;
    }
}

TEST(SubstitutionAutomaton, RefusesRowsItCannotApplyExactly) {
    const std::array<Substitution, 1> refused[] = {
        {{{"a", "b", ReplaceMode::FirstIgnoreCase}}},
        {{{"a", "b", ReplaceMode::First}}},
        {{{"Ab", "b", ReplaceMode::Every}}},  // matched with case: the automaton folds it
        {{{"", "b", ReplaceMode::EveryIgnoreCase}}},
        {{{"a\nb", "b", ReplaceMode::EveryIgnoreCase}}},
        {{{"a", "b\n", ReplaceMode::EveryIgnoreCase}}},
    };
    for (const auto& table : refused) {
        EXPECT_THROW(SubstitutionAutomaton{table}, std::invalid_argument) << table[0].oldText;
    }
    std::vector<Substitution> tooMany(129, every("a", "b"));
    EXPECT_THROW(SubstitutionAutomaton{tooMany}, std::invalid_argument);
}

}  // namespace
}  // namespace porter
