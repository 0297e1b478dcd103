/*
 * Runs both functions over tables of byte strings, a failure being reported with the row's name or
 * its charset and input. An unknown charset, which must raise EngineError, is checked apart from
 * the tables.
 */
#include "common/encoding.h"

#include <gtest/gtest.h>

#include "common/errors.h"

namespace porter {
namespace {

TEST(Encoding, SingleByteCodePagesToUtf8) {
    struct Case_ { const char* charset; std::string in; std::string want; };
    const Case_ cases[] = {
        {"ISO-8859-1", "caf\xE9", "caf\xC3\xA9"},
        {"ISO-8859-1", "ascii only", "ascii only"},
        {"WINDOWS-1252", "\x80 \xE9", "\xE2\x82\xAC \xC3\xA9"},
        {"WINDOWS-1252", "a\x81z", "a\xC2\x81z"},  // undefined in the code page: kept as Latin-1
        {"ISO-8859-1", "", ""},
    };
    for (const auto& t : cases) EXPECT_EQ(toUtf8(t.in, t.charset), t.want) << t.charset << " " << t.in;
    EXPECT_THROW(toUtf8("x", "NO-SUCH-CHARSET"), EngineError);
}

TEST(Encoding, TextAlreadyInUtf8) {
    struct Case_ { const char* name; std::string text; bool utf8; };
    // In the ISO-8859-1 word, 0xE7 reads as the lead of a three-byte sequence, but the 0xE3 after
    // it is no continuation byte, so the text is refused. The literal "a\xA9" "b" is split because
    // the b would otherwise be taken as one more hexadecimal digit of the escape.
    const Case_ cases[] = {
        {"two-byte letters", "Observa\xC3\xA7\xC3\xA3o", true},
        {"three- and four-byte characters", "\xE2\x82\xAC \xF0\x9F\x98\x80", true},
        {"byte order mark alone", "\xEF\xBB\xBFunit A;", true},
        {"same word in ISO-8859-1", "Observa\xE7\xE3o", false},
        {"pure ASCII", "unit A;", false},
        {"empty", "", false},
        {"valid sequence beside a stray byte", "\xC3\xA9 Modifi\xE9", false},
        {"sequence cut by the end", "caf\xC3", false},
        {"continuation byte alone", "a\xA9" "b", false},
        {"overlong slash", "\xC0\xAF", false},
        {"overlong three-byte form", "\xE0\x80\xAF", false},
        {"surrogate", "\xED\xA0\x80", false},
        {"past U+10FFFF", "\xF4\x90\x80\x80", false},
        {"third byte not a continuation", "\xE2\x82" "A", false},
    };
    for (const auto& t : cases) EXPECT_EQ(isMultiByteUtf8(t.text), t.utf8) << t.name;
}

}  // namespace
}  // namespace porter
