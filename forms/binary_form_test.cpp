/*
 * Checks the binary reader and writer against each other and against the text form. Most tests
 * build a stream by hand, read it into a Form, and expect the writer to give the same bytes back;
 * several then write the model as text and parse that text, to see whether it leads to the same
 * model. Other tests start from a parsed or hand-built model, to check computed sizes, refusals by
 * the writer and the comparison of forms. A Form keeps its values in one pool, and properties,
 * lists and items refer to them by index, which is how the tests reach in and change them. The
 * tests share no state and can run in any order.
 */
#include "forms/binary_form.h"

#include <gtest/gtest.h>

#include <bit>

#include "forms/form_files.h"
#include "forms/form_text_parser.h"
#include "forms/form_text_writer.h"
#include "forms/test_bytes.h"

namespace porter::forms {
namespace {

using test::Bytes;
using test::formWithValue;
using test::textWithValue;
using namespace std::string_literals;

// The property holds an index into the form's values, not the value itself. The at() calls throw
// if the form has no component or the component no property. The result refers into f, so f must
// outlive it.
const Value& propertyValue(const Form& f) { return f.values[f.components.at(0).properties.at(0).value]; }

// One binary form per value type: read, written back byte for byte, written
// as text, and that text parsed back to the same model (when the text decides
// the type: a UTF-8 string comes back as an 8-bit string of the same text).
TEST(BinaryForm, EveryValueType) {
    struct Case_ {
        ValueType type;
        std::string value;  // type code and payload
        std::string text;
        // False where the text loses the type, which sameForm then reports as a difference; the
        // text written from the parsed model must still be the same.
        bool sameModelFromText;
    };
    // Four pieces of 64 make the 256 characters of the long string case: the text writer breaks
    // strings into lines of 64. 256 is also the first length a vaString cannot hold, so the parser
    // has to choose vaLString again.
    const std::string x64(64, 'x');
    // The integers 5, 256, 65536 and 2^32 each need a wider type than the one before, and the
    // parser picks the narrowest that fits; 256 stored as vaInt32 would not come back as the same
    // model. The letters s, c and d keep the type of singles, currencies and dates in the text.
    // The wide string holds 0x00E9 and 0x4E2D, low byte first, so #233#20013. Literals containing
    // a zero byte need the s suffix, or the string would end at that byte.
    const Case_ cases[] = {
        {ValueType::Null, "\x00"s, "Null", true},
        {ValueType::List, Bytes().u8(1).u8(2).u8(5).u8(6).str("a").u8(0), "(\r\n    5\r\n    'a')", true},
        {ValueType::Int8, "\x02\xFB", "-5", true},
        {ValueType::Int16, "\x03\x00\x01"s, "256", true},
        {ValueType::Int32, "\x04\x00\x00\x01\x00"s, "65536", true},
        {ValueType::Extended, "\x05\0\0\0\0\0\0\0\xC0\xFE\x3F"s, "0.750000000000000000", true},
        {ValueType::String, Bytes().u8(6).str("abc"), "'abc'", true},
        {ValueType::Ident, Bytes().u8(7).str("clBtnFace"), "clBtnFace", true},
        {ValueType::False, "\x08", "False", true},
        {ValueType::True, "\x09", "True", true},
        {ValueType::Binary, Bytes().u8(10).le(3, 4).raw("\x01\xAB\xFF"), "{01ABFF}", true},
        {ValueType::Set, Bytes().u8(11).str("akLeft").str("akTop").u8(0), "[akLeft, akTop]", true},
        {ValueType::LString, Bytes().u8(12).le(256, 4).raw(std::string(256, 'x')),
         "\r\n    '" + x64 + "' +\r\n    '" + x64 + "' +\r\n    '" + x64 + "' +\r\n    '" + x64 + "'", true},
        {ValueType::Nil, "\x0D", "nil", true},
        {ValueType::Collection,
         Bytes().u8(14).u8(1).str("Name").u8(6).str("a").u8(0).u8(2).u8(3).u8(1).u8(0).u8(0),
         "<\r\n    item\r\n      Name = 'a'\r\n    end\r\n    item [3]\r\n    end>", true},
        {ValueType::Single, Bytes().u8(15).le(std::bit_cast<std::uint32_t>(1.5f), 4), "1.5s", true},
        {ValueType::Currency, Bytes().u8(16).le(15000, 8), "15000c", true},
        {ValueType::Date, Bytes().u8(17).le(std::bit_cast<std::uint64_t>(36526.5), 8), "36526.5d", true},
        {ValueType::WString, Bytes().u8(18).le(2, 4).raw("\xE9\x00\x2D\x4E"s), "#233#20013", true},
        {ValueType::Int64, Bytes().u8(19).le(std::uint64_t{1} << 32, 8), "4294967296", true},
        {ValueType::Utf8String, Bytes().u8(20).le(10, 4).raw("Impress\xC3\xA3o"), "'Impress'#227'o'", false},
    };
    for (const auto& t : cases) {
        SCOPED_TRACE(std::string(valueTypeName(t.type)));
        const std::string bytes = formWithValue(t.value);
        const Form form = readBinaryForm(bytes, "F.dfm");
        EXPECT_EQ(propertyValue(form).type, t.type);
        EXPECT_EQ(writeBinaryForm(form), bytes);
        // Without a second argument the lines end in CR LF, as the expected texts do; the tests
        // below pass "\n" to keep theirs short.
        const std::string text = formToText(form);
        EXPECT_EQ(text, textWithValue(t.text));
        // The direct conversion has to agree with reading and writing in two steps.
        EXPECT_EQ(binaryFormToText(bytes, "F.dfm"), text);
        const Form parsed = parseFormText(text, "F.dfm");
        EXPECT_EQ(sameForm(parsed, form), t.sameModelFromText);
        // Holds for the UTF-8 string too: its type changes on parsing, but its text is stable from
        // then on.
        EXPECT_EQ(formToText(parsed), text);
    }
}

TEST(BinaryForm, ComponentHeaders) {
    struct Case_ {
        const char* name;
        std::string header;  // prefix, class and name
        std::string text;
        // False for headers whose difference is lost in the text, so that parsing it gives another
        // prefix.
        bool canonical;      // what the text gives back when parsed
    };
    // In the low bits of the prefix, 1 stands for inherited, 2 for a child position that follows
    // and 4 for inline, so 0xF3 is inherited with a position. With both 1 and 4 set the text says
    // only "inherited", and the inline bit is lost. The position 256 is stored as a 16-bit
    // integer, the narrowest that holds it, which is what the parser chooses as well. The length
    // byte of a 240-byte name is 0xF0, the same as an empty prefix.
    const Case_ cases[] = {
        {"inherited", Bytes().u8(0xF1).str("TA").str("A"), "inherited A: TA", true},
        {"child position", Bytes().u8(0xF3).u8(2).u8(5).str("TA").str("A"), "inherited A: TA [5]", true},
        {"16-bit position", Bytes().u8(0xF2).u8(3).le(256, 2).str("TA").str("A"), "object A: TA [256]", true},
        {"inline", Bytes().u8(0xF4).str("TA").str("A"), "inline A: TA", true},
        {"unnamed", Bytes().str("TMenuItem").str(""), "object TMenuItem", true},
        // Kept for the bytes, though the text cannot tell them apart.
        {"prefix without flags", Bytes().u8(0xF0).str("TA").str("A"), "object A: TA", false},
        {"inherited and inline", Bytes().u8(0xF5).str("TA").str("A"), "inherited A: TA", false},
        // Its length byte would read as a prefix: the prefix is written even
        // with no flag, and the parser puts it back.
        {"class name of 240 bytes", Bytes().u8(0xF0).str(std::string(240, 'T')).str("A"),
         "object A: " + std::string(240, 'T'), true},
    };
    for (const auto& t : cases) {
        SCOPED_TRACE(t.name);
        // The two zeros end the component's properties and its children, both empty.
        const std::string bytes = Bytes().raw("TPF0").raw(t.header).u8(0).u8(0);
        const Form form = readBinaryForm(bytes, "F.dfm");
        // Checked for the cases that are not canonical too: the model keeps the prefix as read,
        // even where the text cannot show it.
        EXPECT_EQ(writeBinaryForm(form), bytes);
        const std::string text = formToText(form, "\n");
        EXPECT_EQ(text, t.text + "\nend\n");
        EXPECT_EQ(sameForm(parseFormText(text, "F.dfm"), form), t.canonical);
    }
}

TEST(BinaryForm, TreeOfComponents) {
    // Each component needs two zeros, one after its properties and one after its children. The
    // panel's second zero therefore comes only after the whole button, and the form's after the
    // label; one zero missing or too many would move L into the panel or end the form early.
    const std::string bytes = Bytes()
                                  .raw("TPF0")
                                  .str("TF").str("F").str("Left").u8(2).u8(8).u8(0)
                                  .str("TPanel").str("P").u8(0)
                                  .str("TButton").str("B").str("Caption").u8(6).str("Ok").u8(0).u8(0)
                                  .u8(0)
                                  .str("TLabel").str("L").u8(0).u8(0)
                                  .u8(0);
    const Form form = readBinaryForm(bytes, "F.dfm");
    EXPECT_EQ(writeBinaryForm(form), bytes);
    EXPECT_EQ(formToText(form, "\n"),
              "object F: TF\n"
              "  Left = 8\n"
              "  object P: TPanel\n"
              "    object B: TButton\n"
              "      Caption = 'Ok'\n"
              "    end\n"
              "  end\n"
              "  object L: TLabel\n"
              "  end\n"
              "end\n");
}

// The resource header, the padding its size counts and what follows the
// resource come back as they were.
TEST(BinaryForm, ResourceHeader) {
    const std::string stream = Bytes().raw("TPF0").str("TF").str("F").u8(0).u8(0);
    // The length is given because a plain "\0\0" would convert to an empty string.
    const std::string padding("\0\0", 2);
    // The stream has 11 bytes and the size field says 13, so the two zeros belong to the resource
    // and become padding, while "after" lies beyond it and becomes the trailer.
    const std::string named = Bytes()
                                  .u8(0xFF).le(10, 2).raw("TFORM1").u8(0).le(0x1030, 2)
                                  .le(stream.size() + padding.size(), 4)
                                  .raw(stream).raw(padding).raw("after");
    Form form = readBinaryForm(named, "F.dfm");
    // An assertion that stops the test, since the lines below dereference the optional.
    ASSERT_TRUE(form.resource.has_value());
    EXPECT_EQ(form.resource->type, 10);
    EXPECT_EQ(form.resource->name, "TFORM1");
    EXPECT_EQ(form.resource->memoryFlags, 0x1030);
    EXPECT_EQ(form.padding, padding);
    EXPECT_EQ(form.trailer, "after");
    EXPECT_EQ(writeBinaryForm(form), named);

    // Here the name is a number: 0xFF and 16 bits take the place of the zero-terminated text, the
    // same encoding as the resource type before it.
    const std::string numbered =
        Bytes().u8(0xFF).le(10, 2).u8(0xFF).le(7, 2).le(0x1030, 2).le(stream.size(), 4).raw(stream);
    form = readBinaryForm(numbered, "F.dfm");
    ASSERT_TRUE(form.resource.has_value());
    EXPECT_TRUE(form.resource->nameIsNumber);
    EXPECT_EQ(form.resource->nameNumber, 7);
    EXPECT_EQ(writeBinaryForm(form), numbered);
}

// A form parsed from text and given a resource header is written with the
// size of its stream in the header.
TEST(BinaryForm, ResourceSizeOfAParsedForm) {
    Form form = parseFormText("object F: TF\n  Caption = 'Hello'\nend\n", "F.dfm");
    const std::string bare = writeBinaryForm(form);
    // Only the name is set, so the type 10 and the flags 0x1030 expected below are the defaults of
    // ResourceHeader.
    ResourceHeader h;
    h.name = "TF";
    form.resource = h;
    const std::string withHeader = writeBinaryForm(form);
    const std::string expectedHead = Bytes().u8(0xFF).le(10, 2).raw("TF").u8(0).le(0x1030, 2).le(bare.size(), 4);
    EXPECT_EQ(withHeader, expectedHead + bare);
    EXPECT_TRUE(sameForm(readBinaryForm(withHeader, "F.dfm"), form));
}

TEST(BinaryForm, Signature) {
    struct Case_ {
        std::string bytes;
        bool binary;
    };
    // The bytes 0xFF 0x0A are enough for a yes, whatever the third byte is. 0xFF alone is not,
    // because a UTF-16 byte order mark starts with it too. Inputs shorter than the signature
    // answer no.
    const Case_ cases[] = {
        {"TPF0\x02TF", true},
        {"\xFF\x0A\x00TF\x00"s, true},
        {"\xFF\x0A<<<<<<< .mine", true},  // damaged, but its reading must say where
        {"object F: TF", false},
        {"\xFF\xFEo\0", false},  // UTF-16 text
        {"TPF", false},
        {"", false},
    };
    for (const auto& t : cases) EXPECT_EQ(isBinaryForm(t.bytes), t.binary) << t.bytes;
}

// What the stream cannot hold is refused with a message, never written wrong.
TEST(BinaryForm, ModelsTheStreamCannotHold) {
    struct Case_ {
        const char* name;
        // A plain function pointer is enough because the lambdas capture nothing; each gets a
        // freshly parsed form and damages one thing in it.
        void (*spoil)(Form&);
        const char* message;
    };
    // The limits are crossed by as little as possible where there is a length: 256 bytes where the
    // length byte ends at 255, 9 bytes for an extended, 3 for a string of 2-byte characters. The
    // 240-byte class name is refused here because the form has no prefix; with one,
    // ComponentHeaders shows that it can be written.
    const Case_ cases[] = {
        {"long short string", [](Form& f) { f.values[0].bytes = std::string(256, 'x'); },
         "vaString de plus de 255 octets"},
        {"integer too wide", [](Form& f) { f.values[0] = {ValueType::Int8, 200, {}, {}}; },
         "200 hors limites pour vaInt8"},
        {"short extended", [](Form& f) { f.values[0] = {ValueType::Extended, 0, "123456789", {}}; },
         "vaExtended qui n'a pas 10 octets"},
        {"odd wide string", [](Form& f) { f.values[0] = {ValueType::WString, 0, "abc", {}}; }, "nombre impair"},
        {"empty property name", [](Form& f) { f.components[0].properties[0].name.clear(); }, "nom de propriété vide"},
        {"empty class name", [](Form& f) { f.components[0].className.clear(); }, "nom de classe vide"},
        {"position flag without position", [](Form& f) { f.components[0].prefix = 0xF2; }, "position d'enfant absente"},
        {"class name a reader takes for a prefix", [](Form& f) { f.components[0].className = std::string(240, 'T'); },
         "240 octets ou plus"},
        {"64-bit item order",
         [](Form& f) {
             // The order value is added to the pool before values[0] becomes the collection, whose
             // last member {0} is the index of the item just added, the form's only one.
             Value order{ValueType::Int64, 1, {}, {}};
             const Index o = f.addValue(order);
             f.items.push_back({o, {}});
             f.values[0] = {ValueType::Collection, 0, {}, {0}};
         },
         "ordre d'élément"},
    };
    for (const auto& t : cases) {
        SCOPED_TRACE(t.name);
        // This form has a single value, the string at index 0, which the cases overwrite or make
        // too long.
        Form form = parseFormText("object F: TF\n  P = 'abc'\nend\n", "F.dfm");
        t.spoil(form);
        try {
            writeBinaryForm(form);
            ADD_FAILURE() << "written";
        } catch (const EngineError& e) {
            EXPECT_NE(std::string(e.what()).find(t.message), std::string::npos) << e.what();
        }
    }
}

// Two models built in different orders are the same form; a different width
// or a different element deep inside is not.
TEST(BinaryForm, SameForm) {
    const Form parsed = parseFormText("object F: TF\n  L = (1 (2 'x'))\nend\n", "F.dfm");
    Form built;
    built.components.push_back({});
    built.components[0].className = "TF";
    built.components[0].name = "F";
    // Inner values come first, because a list can only be built from indexes that already exist.
    // The string is added before the 2 but listed after it: the place in the pool does not count,
    // the order of the indexes in a list does.
    Value x{ValueType::String, 0, "x", {}};
    const Index xi = built.addValue(x);
    const Index two = built.addInteger(2);
    const Index inner = built.addValue({ValueType::List, 0, {}, {two, xi}});
    const Index one = built.addInteger(1);
    const Index outer = built.addValue({ValueType::List, 0, {}, {one, inner}});
    built.components[0].properties.push_back({"L", outer});
    EXPECT_TRUE(sameForm(parsed, built));

    // The indexes are positions in the pool, so they stay valid in a copy, and built remains
    // unchanged for the next comparison. The number is still 1; only its type differs.
    Form wider = built;
    wider.values[one].type = ValueType::Int16;
    EXPECT_FALSE(sameForm(parsed, wider));
    Form deeper = built;
    // The changed string sits in the inner list, so a comparison that stopped at the outer
    // elements would miss it.
    deeper.values[xi].bytes = "y";
    EXPECT_FALSE(sameForm(parsed, deeper));
}

}  // namespace
}  // namespace porter::forms
