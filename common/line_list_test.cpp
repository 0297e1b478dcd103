/*
 * Checks the line list from loading to editing: how text is split, how it is written back, and
 * whether edits land at the right index. Two tests compare the list with a simpler model, a
 * byte-by-byte splitter and a plain vector, on generated input that is the same on every run. The
 * others use small tables or hand-worked lists.
 */
#include "common/line_list.h"

#include <gtest/gtest.h>

#include "common/errors.h"

namespace porter {
namespace {

using Lines = std::vector<std::string>;

TEST(LineList, LoadingSplitsAtEveryLineEnd) {
    struct Case_ { const char* name; std::string text; Lines want; };
    // A CR directly followed by an LF is one line end, while an LF followed by a CR is two, hence
    // the empty line in the middle of "a\n\rb". The NUL case passes its length explicitly because
    // a bare literal would be cut at the NUL.
    const Case_ cases[] = {
        {"crlf", "a\r\nb\r\n", {"a", "b"}},
        {"lf", "a\nb\n", {"a", "b"}},
        {"cr", "a\rb\r", {"a", "b"}},
        {"mixed", "a\r\nb\rc\nd", {"a", "b", "c", "d"}},
        {"no final end", "a\nb", {"a", "b"}},
        {"empty", "", {}},
        {"one lf", "\n", {""}},
        {"lf cr is two ends", "a\n\rb", {"a", "", "b"}},
        {"high bytes", "\xE9t\xE9\n\xFF", {"\xE9t\xE9", "\xFF"}},
        {"nul", std::string("a\0b\n", 4), {std::string("a\0b", 3)}},
        {"cr last byte", "a\nb\r", {"a", "b"}},
        {"cr cr lf", "a\r\r\nb", {"a", "", "b"}},
        {"lf lf after crlf", "a\r\n\n\nb", {"a", "", "", "b"}},
        {"only ends", "\r\n\r\r\n", {"", "", ""}},
    };
    for (const auto& t : cases) {
        TStringList l;
        l.setText(t.text);
        EXPECT_EQ(l.lines(), t.want) << t.name;
    }
}

// Splitting byte by byte, the plain reading of the rule, against the list's own
// split on long texts where the line ends of each kind come at every distance
// from each other (a fault in how far ahead the next CR or LF is known shows
// only there).
TEST(LineList, SplitAgreesWithAByteByByteReading) {
    const auto plain = [](std::string_view text) {
        Lines lines;
        std::string line;
        for (std::size_t i = 0; i < text.size(); ++i) {
            if (text[i] == '\r' || text[i] == '\n') {
                lines.push_back(line);
                line.clear();
                if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
            } else {
                line += text[i];
            }
        }
        // Text after the last line end counts as a line only if it holds a byte, as in split.
        if (!line.empty()) lines.push_back(line);
        return lines;
    };
    unsigned seed = 12345;
    // The fixed seed makes a failure repeatable. The shift drops the low bits, which in a
    // generator of this kind repeat after short periods.
    const auto next = [&seed] { return (seed = seed * 1103515245u + 12345u) >> 16; };
    // On average one step in endsIn writes a line end, so the three texts range from crowded line
    // ends to lines of about 2000 bytes.
    for (const int endsIn : {3, 40, 2000}) {
        std::string text;
        for (int i = 0; i < 200000; ++i) {
            const unsigned r = next();
            if (r % static_cast<unsigned>(endsIn) == 0) {
                text += "\r\n\r"[r / 7 % 3];  // CR, LF or CR
                // The extra LF turns a CR into a CR LF pair, but after an LF it makes an empty
                // line.
                if (r / 5 % 4 == 0) text += '\n';
            } else {
                text += static_cast<char>('a' + r % 26);
            }
        }
        EXPECT_EQ(TStringList::split(text), plain(text)) << "a line end in " << endsIn;
    }
}

TEST(LineList, TextIsEveryLineFollowedByLf) {
    struct Case_ { std::string in; std::string want; };
    const Case_ cases[] = {
        {"a\r\nb\r\n", "a\nb\n"}, {"a\nb", "a\nb\n"}, {"", ""}, {"\n", "\n"}, {"a\r\rb", "a\n\nb\n"},
    };
    for (const auto& t : cases) {
        TStringList l;
        l.setText(t.in);
        EXPECT_EQ(l.text(), t.want);
        // Loading the written text again must give the same lines, whatever line ends the input
        // had.
        TStringList again;
        again.setText(l.text());
        EXPECT_EQ(again.lines(), l.lines());
    }
}

TEST(LineList, EditsByIndex) {
    TStringList l(Lines{"0", "1", "2", "3", "4", "5"});
    l.erase(1);
    l.insert(1, "x");
    // The list is 0, x, 2, 3, 4, 5 at this point, so indexes 3 and 4 do hold "3" and "4".
    l.eraseRange(3, 2);          // removes "3" and "4"
    l.insert(0, "first");
    l.append("last");
    l.put(2, "X");
    EXPECT_EQ(l.lines(), (Lines{"first", "0", "X", "2", "5", "last"}));
    l.insertRange(3, {"a", "b"});
    EXPECT_EQ(l.lines(), (Lines{"first", "0", "X", "a", "b", "2", "5", "last"}));
    EXPECT_EQ(l.count(), 8);
    l.eraseRange(0, 8);
    EXPECT_TRUE(l.empty());
}

TEST(LineList, ManyEditsAtMovingCursorKeepOrder) {
    // Interleaved inserts and deletes while walking forward and back, checked
    // against a plain vector doing the same edits.
    TStringList l;
    Lines ref;
    for (int i = 0; i < 200; ++i) {
        l.append(std::to_string(i));
        ref.push_back(std::to_string(i));
    }
    for (int i = 0, at = 0; i < 500; ++i) {
        // The remainder keeps the index on an existing line, valid for both erasing and inserting,
        // and makes it jump around: 13, then 104, then 141. One erase to two inserts means the
        // list never runs empty, so the divisor is never zero.
        at = (at * 7 + 13) % l.count();
        if (i % 3 == 0) {
            l.erase(at);
            ref.erase(ref.begin() + at);
        } else {
            l.insert(at, "n" + std::to_string(i));
            ref.insert(ref.begin() + at, "n" + std::to_string(i));
        }
    }
    EXPECT_EQ(l.lines(), ref);
}

TEST(LineList, OutOfRangeRaisesIndexError) {
    TStringList l(Lines{"a", "b"});
    try {
        (void)l.get(12);
        FAIL() << "no error";
    } catch (const ListIndexError& e) {
        EXPECT_STREQ(e.what(), "List index (12) out of bounds");
    }
    EXPECT_THROW((void)l.get(-1), ListIndexError);
    EXPECT_THROW(l.put(2, "x"), ListIndexError);
    EXPECT_THROW(l.insert(3, "x"), ListIndexError);
    // Starts on a valid line but runs one past the end, so the whole call must be refused.
    EXPECT_THROW(l.eraseRange(1, 2), ListIndexError);
    EXPECT_NO_THROW(l.insert(2, "c"));
    // Two lines plus the one appended at count(): the refused calls before it added and removed
    // nothing.
    EXPECT_EQ(l.count(), 3);
}

}  // namespace
}  // namespace porter
