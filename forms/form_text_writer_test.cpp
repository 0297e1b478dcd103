#include "forms/form_text_writer.h"

#include <gtest/gtest.h>

#include "forms/form_text_parser.h"
#include "forms/test_bytes.h"

namespace porter::forms {
namespace {

using test::textWithValue;
using namespace std::string_literals;

// A form "F: TF" whose one property P holds the value.
Form formWith(Value v) {
    Form f;
    f.components.push_back({});
    f.components[0].className = "TF";
    f.components[0].name = "F";
    f.components[0].properties.push_back({"P", f.addValue(std::move(v))});
    return f;
}

std::string wideBytes(std::u16string_view s) {
    std::string out;
    for (char16_t u : s) {
        out += static_cast<char>(u & 0xFF);
        out += static_cast<char>(u >> 8);
    }
    return out;
}

std::string repeat(std::string_view s, std::size_t n) {
    std::string out;
    for (std::size_t i = 0; i < n; ++i) out += s;
    return out;
}

// Quotes around runs of ASCII, #nnn for the rest (the quote itself as #39),
// and a string of more than 64 characters cut every 64, a #nnn counting as
// one, its pieces on lines of their own one level deeper.
TEST(FormTextWriter, Strings) {
    struct Case_ {
        const char* name;
        ValueType type;
        std::string bytes;
        std::string text;
    };
    const std::string x63(63, 'x');
    const std::string x64(64, 'x');
    const Case_ cases[] = {
        {"empty", ValueType::String, "", "''"},
        {"quote", ValueType::String, "it's", "'it'#39's'"},
        {"line ends", ValueType::String, "a\r\nb", "'a'#13#10'b'"},
        {"8-bit byte", ValueType::String, "caf\xE9", "'caf'#233"},
        {"only control characters", ValueType::String, "\t\t", "#9#9"},
        {"exactly one piece", ValueType::String, x64, "'" + x64 + "'"},
        {"one character more", ValueType::LString, x64 + "y", "\r\n    '" + x64 + "' +\r\n    'y'"},
        {"cut after a #nnn", ValueType::String, x63 + "\ry", "\r\n    '" + x63 + "'#13 +\r\n    'y'"},
        {"cut inside a run of #nnn", ValueType::String, std::string(70, '\t'),
         "\r\n    " + repeat("#9", 64) + " +\r\n    " + repeat("#9", 6)},
        {"wide", ValueType::WString, wideBytes(u"a'\u00E9\u4E2D"), "'a'#39#233#20013"},
        {"UTF-8", ValueType::Utf8String, "Impress\xC3\xA3o", "'Impress'#227'o'"},
        // Outside the basic plane: two UTF-16 units, as Delphi reads it.
        {"UTF-8 emoji", ValueType::Utf8String, "\xF0\x9F\x98\x80", "#55357#56832"},
        {"UTF-8 stray byte", ValueType::Utf8String, "a\xFF", "'a'#255"},
    };
    for (const auto& t : cases) {
        EXPECT_EQ(formToText(formWith({t.type, 0, t.bytes, {}})), textWithValue(t.text)) << t.name;
    }
}

// Less than 32 bytes on the property's line; from 32 on, lines of 32 bytes.
TEST(FormTextWriter, BinaryData) {
    struct Case_ {
        std::string bytes;
        std::string text;
    };
    const Case_ cases[] = {
        {"", "{}"},
        {"\x01\xAB\xFF", "{01ABFF}"},
        {std::string(31, '\x11'), "{" + repeat("11", 31) + "}"},
        {std::string(32, '\x11'), "{\r\n    " + repeat("11", 32) + "}"},
        {std::string(33, '\x11'), "{\r\n    " + repeat("11", 32) + "\r\n    11}"},
    };
    for (const auto& t : cases) {
        EXPECT_EQ(formToText(formWith({ValueType::Binary, 0, t.bytes, {}})), textWithValue(t.text)) << t.bytes.size();
    }
}

// Lists, collections and children nested in one another, laid out as Delphi
// lays them out: a long string in a list starts on a blank line of the
// list's indentation, an item's properties stand two levels below "item".
TEST(FormTextWriter, NestedLayout) {
    const std::string longSql = "'" + std::string(70, 's') + "'";
    const Form form = parseFormText(
        "object F: TF Tag = 1 "
        "Strings = ('a' " + longSql + " (1 ()) [] [x, y]) "
        "Columns = < item Title.Caption = 'T' Sub = <item [2] end> end item end > "
        "Empty = <> "
        "object P: TPanel [1] Data = {0102} inherited B: TB end end "
        "object TMenuItem end end",
        "F.dfm");
    const std::string s64(64, 's');
    EXPECT_EQ(formToText(form, "\n"),
              "object F: TF\n"
              "  Tag = 1\n"
              "  Strings = (\n"
              "    'a'\n"
              "    \n"
              "      '" + s64 + "' +\n"
              "      'ssssss'\n"
              "    (\n"
              "      1\n"
              "      ())\n"
              "    []\n"
              "    [x, y])\n"
              "  Columns = <\n"
              "    item\n"
              "      Title.Caption = 'T'\n"
              "      Sub = <\n"
              "        item [2]\n"
              "        end>\n"
              "    end\n"
              "    item\n"
              "    end>\n"
              "  Empty = <>\n"
              "  object P: TPanel [1]\n"
              "    Data = {0102}\n"
              "    inherited B: TB\n"
              "    end\n"
              "  end\n"
              "  object TMenuItem\n"
              "  end\n"
              "end\n");
}

// Indentation makes a deep form's text grow with the square of its depth;
// the writer stops at the bound it is given instead of exhausting memory.
TEST(FormTextWriter, SizeBound) {
    std::string text;
    for (int i = 0; i < 2000; ++i) text += "object A: TA ";
    for (int i = 0; i < 2000; ++i) text += "end ";
    const Form form = parseFormText(text, "F.dfm");
    EXPECT_EQ(formToText(form, "\n").size(), std::size_t{2000} * 2 * 1999 + 2000 * (13 + 4));
    EXPECT_THROW(formToText(form, "\n", 1'000'000), EngineError);
}

}  // namespace
}  // namespace porter::forms
