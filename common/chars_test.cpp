#include "common/chars.h"

#include <gtest/gtest.h>

#include <string>

namespace porter {
namespace {

// skipBlanks counts spaces eight bytes at a time where it can: it must stop
// where a byte-by-byte walk stops, whatever the length of the run, where in
// it a tab stands, and where the run starts and the line ends.
TEST(SkipBlanks, StopsWhereAByteByByteWalkStops) {
    const auto walked = [](std::string_view s, std::size_t i) {
        while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
        return i;
    };
    const std::string tails[] = {"", "x", "\t", "\tx", " \xa0", std::string(1, '\0')};
    for (std::size_t spaces = 0; spaces <= 20; ++spaces) {
        for (std::size_t tab = 0; tab <= spaces + 1; ++tab) {
            for (const std::string& tail : tails) {
                std::string line(spaces, ' ');
                if (tab < spaces) line[tab] = '\t';
                line += tail;
                for (std::size_t from = 0; from <= line.size() + 1; ++from) {
                    ASSERT_EQ(skipBlanks(line, from), walked(line, from))
                        << spaces << " spaces, tab at " << tab << ", from " << from;
                }
            }
        }
    }
    static_assert(skipBlanks("  \t x", 0) == 4);
}

}  // namespace
}  // namespace porter
