// Damaged and hostile forms: each ends in a FormError that names the file and
// the place, never in a crash, and nesting far deeper than any real form is
// read, written and freed without recursion.
#include <gtest/gtest.h>

#include "forms/binary_form.h"
#include "forms/form_files.h"
#include "forms/form_text_parser.h"
#include "forms/form_text_writer.h"
#include "forms/test_bytes.h"

namespace porter::forms {
namespace {

using test::Bytes;
using namespace std::string_literals;

// One call per nesting level would need 10 MB of stack at this depth even with frames of 100
// bytes, more than the usual 8 MB of a main thread. Work quadratic in the depth would show as some
// 10^10 steps.
constexpr int kDeep = 100'000;

// A form with every value type, components and a resource header.
std::string everything() {
    // Type codes 0 to 20 occur here at least once, so the cuts also fall inside their payloads.
    // The prefix 0xF3 announces a child position, itself a typed integer (2, then 1). In list A
    // the zero after the 64-bit integer ends the list. In collection L the first item has an order
    // value before its list byte 1 and the second has none; one zero ends an item's properties and
    // one more ends the collection.
    const std::string stream =
        Bytes()
            .raw("TPF0").u8(0xF3).u8(2).u8(1).str("TF").str("F")
            .str("A").u8(1).u8(2).u8(5).u8(3).le(300, 2).u8(4).le(70000, 4).u8(19).le(1, 8).u8(0).str("Z").u8(0)
            .str("B").u8(5).raw(std::string(10, '\x01'))
            .str("C").u8(6).str("abc").str("D").u8(7).str("clRed").str("E").u8(8).str("G").u8(9)
            .str("H").u8(10).le(2, 4).raw("\x01\x02").str("I").u8(11).str("x").str("y").u8(0)
            .str("J").u8(12).le(2, 4).raw("ab").str("K").u8(13)
            .str("L").u8(14).u8(2).u8(1).u8(1).str("M").u8(9).u8(0).u8(1).u8(0).u8(0)
            .str("N").u8(15).le(0, 4).str("O").u8(16).le(1, 8).str("Q").u8(17).le(0, 8)
            .str("R").u8(18).le(1, 4).raw("a\0"s).str("S").u8(20).le(1, 4).raw("z")
            .u8(0)
            .str("TB").str("B").u8(0).u8(0)
            .u8(0);
    // The header takes 12 bytes (1 + 2 + 3 + 2 + 4) and its size field counts the stream exactly.
    // Neither padding nor a trailer follows, and EveryTruncation relies on that: a form that lost
    // only trailing bytes would still be readable.
    return Bytes().u8(0xFF).le(10, 2).raw("TF").u8(0).le(0x1030, 2).le(stream.size(), 4).raw(stream);
}

// Cut anywhere, the stream gives a FormError at an offset inside it.
TEST(BadInput, EveryTruncation) {
    const std::string whole = everything();
    // The uncut bytes must survive a round trip first. Otherwise the errors expected below could
    // come from a mistake in the sample instead of from the cut.
    ASSERT_EQ(writeBinaryForm(readBinaryForm(whole, "F.dfm")), whole);
    for (std::size_t n = 0; n < whole.size(); ++n) {
        try {
            readBinaryForm(std::string_view(whole).substr(0, n), "F.dfm");
            ADD_FAILURE() << "read when cut at " << n;
        } catch (const FormError& e) {
            // An offset equal to n is allowed, because a read that finds nothing left reports the
            // end of the data: the case "no end markers" below gives octet 9 for a stream of 9
            // bytes.
            EXPECT_LE(e.offset(), n) << e.what();
            EXPECT_EQ(e.file(), "F.dfm");
        }
    }
}

TEST(BadInput, DamagedStreams) {
    struct Case_ {
        const char* name;
        std::string bytes;
        const char* error;
    };
    // 4 + 3 + 2 + 2 = 11 bytes, up to the name of property P. A value appended to it therefore has
    // its type code at octet 11 and its payload from octet 12, the two offsets most value cases
    // expect.
    const std::string head = Bytes().raw("TPF0").str("TF").str("F").str("P");
    // Literals such as "\x05" "ab" are split because a hexadecimal escape swallows following hex
    // digits. 2^31 wide characters make 2^32 bytes, which is 0 in 32-bit arithmetic, so a length
    // check done after such a multiplication would let them pass. In the last case the resource
    // holds 6 bytes, octets 12 to 17: after the signature come the length byte 2 at octet 16 and
    // one letter, hence 2 expected and 1 left, although the file itself goes on.
    const Case_ cases[] = {
        {"no signature", "TPF1", "F.dfm: octet 0 : signature « TPF0 » absente"},
        {"truncated value", head + "\x04\x01\x02",
         "F.dfm: octet 12 : flux tronqué : vaInt32 incomplet (4 octets attendus, 2 restants)"},
        {"truncated short string",
         head + "\x06\x05"
                "ab",
         "F.dfm: octet 12 : flux tronqué : vaString incomplet (5 octets attendus, 2 restants)"},
        {"length past the end", head + Bytes().u8(12).le(1000, 4).raw("abc").s,
         "F.dfm: octet 12 : longueur 1000 au-delà de la fin du flux (vaLString, 3 octets restants)"},
        {"2^31 wide characters", head + Bytes().u8(18).le(0x80000000u, 4).s,
         "F.dfm: octet 12 : longueur 2147483648 au-delà de la fin du flux (vaWString, 0 octets restants)"},
        {"4 GiB of binary data", head + Bytes().u8(10).le(0xFFFFFFFFu, 4).raw("xx").s,
         "F.dfm: octet 12 : longueur 4294967295 au-delà de la fin du flux (vaBinary, 2 octets restants)"},
        {"unknown value type", head + "\x15", "F.dfm: octet 11 : type de valeur inconnu (21)"},
        {"unknown value type 255", head + "\xFF", "F.dfm: octet 11 : type de valeur inconnu (255)"},
        {"collection item without its list", head + "\x0E\x02\x01\x06",
         "F.dfm: octet 14 : élément de collection : vaList attendu, vaString trouvé"},
        {"child position that is no integer", Bytes().raw("TPF0").u8(0xF2).u8(6).str("x").str("TF").s,
         "F.dfm: octet 5 : position d'enfant : un entier est attendu"},
        {"empty class name", Bytes().raw("TPF0").u8(0).s, "F.dfm: octet 4 : nom de classe vide"},
        {"no end markers", Bytes().raw("TPF0").str("TF").str("F").s,
         "F.dfm: octet 9 : flux tronqué : liste de propriétés incomplet (1 octets attendus, 0 restants)"},
        {"resource size past the end",
         Bytes().u8(0xFF).le(10, 2).raw("TF").u8(0).le(0x1030, 2).le(100, 4).raw("TPF0").s,
         "F.dfm: octet 8 : taille de ressource 100 au-delà de la fin du fichier (4 octets restants)"},
        {"resource smaller than the signature",
         Bytes().u8(0xFF).le(10, 2).raw("TF").u8(0).le(0x1030, 2).le(2, 4).raw("TPF0").s,
         "F.dfm: octet 12 : signature « TPF0 » absente"},
        {"resource name without its zero", "\xFF\x0A\x00TFORM1"s,
         "F.dfm: octet 3 : en-tête de ressource : nom sans zéro final"},
        // A stream may not run on into what follows its resource.
        {"stream longer than its resource",
         Bytes().u8(0xFF).le(10, 2).raw("TF").u8(0).le(0x1030, 2).le(6, 4).raw("TPF0").str("TF").str("F").u8(0).u8(0).s,
         "F.dfm: octet 16 : flux tronqué : nom de classe incomplet (2 octets attendus, 1 restants)"},
    };
    for (const auto& t : cases) {
        SCOPED_TRACE(t.name);
        try {
            binaryFormToText(t.bytes, "F.dfm");
            ADD_FAILURE() << "read";
        } catch (const FormError& e) {
            // The whole text is compared, so file, octet, wording and counts are all pinned;
            // rewording a message means changing it here too.
            EXPECT_EQ(std::string(e.what()), t.error);
        }
    }
}

// Deep nesting, read and written without recursion, in time linear in the input.
TEST(BadInput, DeepBinaryNesting) {
    // Each byte 1 opens a list as the first element of the one before, and each zero closes the
    // innermost. The last two zeros end the form's properties and its children.
    Bytes lists;
    lists.raw("TPF0").str("TF").str("F").str("P");
    for (int i = 0; i < kDeep; ++i) lists.u8(1);
    for (int i = 0; i < kDeep; ++i) lists.u8(0);
    lists.u8(0).u8(0);
    // Each component ends its properties at once and then holds the next one as its only child.
    // The zeros of the second loop end the child lists, from the innermost outwards.
    Bytes components;
    components.raw("TPF0");
    for (int i = 0; i < kDeep; ++i) components.str("TA").str("A").u8(0);
    for (int i = 0; i < kDeep; ++i) components.u8(0);
    // Each level is a property C whose collection has one item, and that item holds the next C.
    // This makes the reader alternate between property lists and collections on the way down.
    Bytes collections;
    collections.raw("TPF0").str("TF").str("F");
    for (int i = 0; i < kDeep; ++i) collections.str("C").u8(14).u8(1);
    for (int i = 0; i < kDeep; ++i) collections.u8(0).u8(0).u8(0);
    collections.u8(0).u8(0);
    for (const std::string& bytes : {lists.s, components.s, collections.s}) {
        const Form form = readBinaryForm(bytes, "F.dfm");
        EXPECT_EQ(writeBinaryForm(form), bytes);
        // Comparing the form with itself walks the full depth, so the comparison has to do without
        // recursion as well. The form is then freed at the end of each pass, which puts its
        // destruction to the same test.
        EXPECT_TRUE(sameForm(form, form));
        // The text of 100,000 levels would take some 10 GB of indentation.
        try {
            binaryFormToText(bytes, "F.dfm");
            ADD_FAILURE() << "written as text";
        } catch (const FormError& e) {
            // Only the start of the message is checked, so the limit it goes on to give can change
            // without touching this test.
            EXPECT_NE(std::string(e.what()).find("F.dfm: texte de la fiche de plus de"), std::string::npos) << e.what();
        }
    }
}

TEST(BadInput, DeepTextNesting) {
    std::string objects;
    for (int i = 0; i < kDeep; ++i) objects += "object A: TA\n";
    for (int i = 0; i < kDeep; ++i) objects += "end\n";
    std::string values = "object F: TF\n  P = ";
    // Lists and collection items alternate, so the parser has to keep track of which kind of block
    // each level is. The objects above cover nested components, without indentation, which the
    // parser does not need.
    for (int i = 0; i < kDeep; ++i) values += i % 2 == 0 ? "(" : "<item P = ";
    values += "1";
    // Runs backwards so that each closer meets its own opener: level 99,999 is odd and opened an
    // item, so " end>" comes first, and level 0 gets the last ")".
    for (int i = kDeep - 1; i >= 0; --i) values += i % 2 == 0 ? ")" : " end>";
    values += "\nend\n";
    for (const std::string& text : {objects, values}) {
        EXPECT_FALSE(findFormTextError(text, "F.dfm").has_value());
        const Form form = parseFormText(text, "F.dfm");
        // The round trip goes through the binary stream, because text this deep would run into the
        // size limit shown in DeepBinaryNesting.
        EXPECT_TRUE(sameForm(readBinaryForm(writeBinaryForm(form), "F.dfm"), form));
    }
    // Cut short, the deepest open block is named.
    const std::string cut = objects.substr(0, objects.size() - 4);
    const auto e = findFormTextError(cut, "F.dfm");
    ASSERT_TRUE(e.has_value());
    EXPECT_EQ(e->message(), "fin du texte : le bloc ouvert ligne 1 n'a pas de « end »");
}

}  // namespace
}  // namespace porter::forms
