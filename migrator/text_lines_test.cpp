#include "migrator/text_lines.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "common/line_list.h"

namespace porter::migrator {
namespace {

// What linesHolding stands for: the word searched on every line.
std::vector<int> searchedLineByLine(std::string_view text, std::string_view word, Case c) {
    std::vector<int> lines;
    const std::vector<std::string> split = TStringList::split(text);
    for (std::size_t i = 0; i < split.size(); ++i) {
        if (contains(split[i], word, c)) lines.push_back(static_cast<int>(i));
    }
    return lines;
}

struct Search {
    std::string_view word;
    Case c;
    std::size_t anchor;
};

const Search kSearches[] = {
    {"TJvXPButton", Case::Ignore, 1},
    {"TJvXPButton", Case::Ignore, 0},
    {"TJvXPButton", Case::Ignore, 10},
    {"PanelToReplace", Case::Sensitive, 0},
    {"PanelToReplace", Case::Sensitive, 5},
};

TEST(LinesHolding, AgreesWithASearchOfEveryLine) {
    const std::vector<std::string> texts = {
        "",
        "TJvXPButton",
        "JvXPButton\nTJvXPButto\nn",
        "x TJvXPButton y tjvxpbutton\n\nTJVXPBUTTON\n",
        "TTJvXPButtonn\nJJJ\njjj TJvXPButton",
        "PanelToReplace\npaneltoreplace\n  PanelToReplaceToReplace = A\nPanelToRepl",
        "\n\n\nTJvXPButton\n\n",
        "a\nJ\nTJ\nTJvXPButtonPanelToReplace\n",
        // Line feeds counted in long runs, empty lines and a long line.
        std::string(9000, '\n') + "TJvXPButton PanelToReplace\n" + std::string(7000, 'j') + "\nj\n" +
            std::string(300, '\n') + "PanelToReplace tjvxpbutton",
    };
    for (const Search& search : kSearches) {
        for (const std::string& text : texts) {
            EXPECT_EQ(linesHolding(text, search.word, search.c, search.anchor),
                      searchedLineByLine(text, search.word, search.c))
                << search.word << " anchored at " << search.anchor << " in \"" << text << "\"";
        }
    }
}

// Texts made of the words, their parts and line ends in random case: the
// anchor byte appears without its word, words touch each other and the text's
// ends, several stand on one line.
TEST(LinesHolding, AgreesOnRandomTexts) {
    const std::vector<std::string> parts = {"TJvXPButton", "PanelToReplace", "TJv", "XPButton", "Panel",
                                            "ToReplace", "J", "j", "P", "T", "\n", "\n\n", " "};
    std::mt19937 random(5);
    for (int round = 0; round < 2000; ++round) {
        std::string text;
        const int count = 1 + round % 25;
        for (int i = 0; i < count; ++i) {
            std::string part = parts[random() % parts.size()];
            for (char& ch : part) {
                if (random() % 4 == 0) ch = lowerAscii(ch) == ch ? upperAscii(ch) : lowerAscii(ch);
            }
            text += part;
        }
        for (const Search& search : kSearches) {
            ASSERT_EQ(linesHolding(text, search.word, search.c, search.anchor),
                      searchedLineByLine(text, search.word, search.c))
                << search.word << " anchored at " << search.anchor << " in \"" << text << "\"";
        }
    }
}

}  // namespace
}  // namespace porter::migrator
