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

}  // namespace
}  // namespace porter
