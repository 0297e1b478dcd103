/*
 * Runs the parser over tables of small form texts and compares results exactly. An accepted text
 * goes through parseFormText to a model, which is then written as text, sent through the binary
 * writer and reader, and compared again; findFormTextError must stay silent on it. A rejected text
 * must give the same message from both entry points, so a change to the grammar or to a message
 * has to reach the two together. Further checks pin the value type chosen for a literal and the
 * separate parts of an error. The tests share no state, and their rows are independent of one
 * another.
 */
#include "forms/form_text_parser.h"

#include <gtest/gtest.h>

#include "forms/binary_form.h"
#include "forms/form_text_writer.h"

namespace porter::forms {
namespace {

using namespace std::string_literals;

// What real form files hold, and the text Delphi writes for it. Each is also
// written as a binary form and read back to the same model, and the checker
// that builds no model accepts it too.
TEST(FormTextParser, AcceptedForms) {
    struct Case_ {
        const char* name;
        std::string input;
        std::string canonical;
    };
    // Input and output differ wherever the model drops spelling. A doubled quote comes back as
    // #39, a # without digits is character 0, and $FFFFFFFFFFFFFFFF fills all 64 bits and so reads
    // as -1. -2.5E-05s prints as the nearest single, -0.0000249999993684469s. In these literals a
    // \x escape runs on as long as hexadecimal digits follow: the blank after \x01 ends it, and a
    // digit or a letter from a to f put right behind such an escape would change the byte.
    const Case_ cases[] = {
        {"LF", "object F: TF\n  Left = 8\nend\n", "object F: TF\n  Left = 8\nend\n"},
        {"CR LF", "object F: TF\r\n  Left = 8\r\nend\r\n", "object F: TF\n  Left = 8\nend\n"},
        {"CR", "object F: TF\r  Left = 8\rend", "object F: TF\n  Left = 8\nend\n"},
        {"byte-order mark and blank lines", "\xEF\xBB\xBF\n\n  object F: TF\nend", "object F: TF\nend\n"},
        {"keywords in any case, no line ends", "OBJECT F :TF Left=8 END", "object F: TF\n  Left = 8\nend\n"},
        {"tabs and control characters are blanks", "object F: TF\n\tLeft =\x01 8\nend",
         "object F: TF\n  Left = 8\nend\n"},
        {"text after the last end is ignored", "object F: TF\nend\n<<<<<<< .mine\n", "object F: TF\nend\n"},
        {"strings", "object F: TF\n  A = 'it''s'\n  B = #13#10'x'#9\n  C = ''\n  D = #'a'\nend",
         "object F: TF\n  A = 'it'#39's'\n  B = #13#10'x'#9\n  C = ''\n  D = #0'a'\nend\n"},
        {"concatenation across lines and a value on its own line",
         "object F: TF\n  Text = \n    'ab' +\n    'cd'#13\n    + 'ef'\nend",
         "object F: TF\n  Text = 'abcd'#13'ef'\nend\n"},
        {"8-bit bytes are kept", "object F: TF\n  Caption = 'Confirma\xE7\xE3o'\nend",
         "object F: TF\n  Caption = 'Confirma'#231#227'o'\nend\n"},
        {"wide characters", "object F: TF\n  Caption = #24341#25806' '#233\nend",
         "object F: TF\n  Caption = #24341#25806' '#233\nend\n"},
        {"dotted names, blanks allowed around the dots of a property name",
         "object F: TF\n  Font.Name = 'Arial'\n  Font . Size = 8\n  DataSource = Form1.ds\nend",
         "object F: TF\n  Font.Name = 'Arial'\n  Font.Size = 8\n  DataSource = Form1.ds\nend\n"},
        {"integers", "object F: TF\n  A = -11\n  B = $FF\n  C = $FFFFFFFFFFFFFFFF\n  D = -9223372036854775808\nend",
         "object F: TF\n  A = -11\n  B = 255\n  C = -1\n  D = -9223372036854775808\nend\n"},
        {"floats", "object F: TF\n  A = 1.5e+3\n  B = 1.\n  C = -2.5E-05s\n  D = 15000c\n  E = 36526.5d\n  G = 5D\nend",
         "object F: TF\n  A = 1500.000000000000000000\n  B = 1.000000000000000000\n  C = -0.0000249999993684469s\n"
         "  D = 15000c\n  E = 36526.5d\n  G = 5d\nend\n"},
        {"special identifiers in any case",
         "object F: TF\n  A = TRUE\n  B = false\n  C = NIL\n  D = null\n  E = clRed\nend",
         "object F: TF\n  A = True\n  B = False\n  C = nil\n  D = Null\n  E = clRed\nend\n"},
        {"sets", "object F: TF\n  A = []\n  B = [ akLeft , akTop ]\n  C = [0, 3]\nend",
         "object F: TF\n  A = []\n  B = [akLeft, akTop]\n  C = [0, 3]\nend\n"},
        {"binary data over lines, either case", "object F: TF\n  Data = {\n    0a0B\n    0C}\nend",
         "object F: TF\n  Data = {0A0B0C}\nend\n"},
        {"nested lists", "object F: TF\n  L = (1 (2 (3)) <item end> [a] {00} ())\nend",
         "object F: TF\n  L = (\n    1\n    (\n      2\n      (\n        3))\n    <\n      item\n      end>\n    [a]\n"
         "    {00}\n    ())\nend\n"},
        {"collections with order values",
         "object F: TF\n  C = <\n    item [3]\n      A = 1\n    end\n    ITEM\n    end >\nend",
         "object F: TF\n  C = <\n    item [3]\n      A = 1\n    end\n    item\n    end>\nend\n"},
        {"headers", "inherited F: TF [2]\n  inline B: TB [0]\n  end\n  object TMenuItem\n  end\nend",
         "inherited F: TF [2]\n  inline B: TB [0]\n  end\n  object TMenuItem\n  end\nend\n"},
        {"names that are keywords elsewhere", "object F: TF\n  item = 1\n  Inline2 = 2\nend",
         "object F: TF\n  item = 1\n  Inline2 = 2\nend\n"},
    };
    for (const auto& t : cases) {
        // The rows share the same assertion lines, so a failure can be traced to its row only
        // through this name.
        SCOPED_TRACE(t.name);
        const Form form = parseFormText(t.input, "F.dfm");
        // The line end is passed because formToText defaults to CR LF, while the canonical column
        // is written with LF.
        EXPECT_EQ(formToText(form, "\n"), t.canonical);
        // Compares models rather than bytes: the form is written as binary, read back and set
        // against the parsed one. This covers values such as wide strings and order numbers on a
        // path that the text comparison does not touch.
        EXPECT_TRUE(sameForm(readBinaryForm(writeBinaryForm(form), "F.dfm"), form));
        EXPECT_FALSE(findFormTextError(t.input, "F.dfm").has_value());
    }
}

// The value type a text gives, as Delphi's own conversion to binary gives it:
// the smallest integer, an 8-bit string up to 255 bytes, a wide string as
// soon as a character needs more than 8 bits.
TEST(FormTextParser, ValueTypes) {
    struct Case_ {
        std::string text;
        ValueType type;
    };
    // The rows sit on the edges where the type changes. 127 and -128 still fit 8 bits and 128
    // needs 16; -32769 is one below the 16-bit range and 2147483648 one above the 32-bit range.
    // The pieces of 200 and 56 characters make 256 together, so the length that counts is that of
    // the joined string, not of a piece. #255 keeps an 8-bit string and #256 turns the whole
    // string wide. For numbers with a fraction or suffix, the suffix decides: none gives Extended,
    // and 1d is a Date though it has no decimal point.
    const Case_ cases[] = {
        {"127", ValueType::Int8},
        {"-128", ValueType::Int8},
        {"128", ValueType::Int16},
        {"-32769", ValueType::Int32},
        {"2147483648", ValueType::Int64},
        {"'" + std::string(255, 'x') + "'", ValueType::String},
        {"'" + std::string(200, 'x') + "' + '" + std::string(56, 'x') + "'", ValueType::LString},
        {"'a'#255", ValueType::String},
        {"'a'#256", ValueType::WString},
        {"1.5", ValueType::Extended},
        {"1.5s", ValueType::Single},
        {"1c", ValueType::Currency},
        {"1d", ValueType::Date},
        {"(1)", ValueType::List},
        {"<>", ValueType::Collection},
        {"[]", ValueType::Set},
        {"{}", ValueType::Binary},
        {"x", ValueType::Ident},
    };
    for (const auto& t : cases) {
        const Form form = parseFormText("object F: TF\n  P = " + t.text + "\nend", "F.dfm");
        // A property holds an index into form.values, not the value itself, hence the double
        // lookup. The types are compared by name so that a mismatch prints readable names instead
        // of enum values.
        EXPECT_EQ(valueTypeName(form.values[form.components[0].properties[0].value].type), valueTypeName(t.type))
            << t.text;
    }
    // Raw bytes of a wide string stand for their Latin-1 characters.
    const Form wide = parseFormText("object F: TF\n  P = '\xE9'#8364\nend", "F.dfm");
    // Two bytes per character, low byte first: \xE9 becomes E9 00, and 8364, which is 0x20AC,
    // becomes AC 20. The s suffix is needed because of the zero byte: a plain literal would be
    // compared only up to it, as the single byte E9. Index 0 is right because P's value is the
    // only one in this form.
    EXPECT_EQ(wide.values[0].bytes, "\xE9\x00\xAC\x20"s);
}

// Each error names the file, the line and column (1-based) and what is wrong.
TEST(FormTextParser, Errors) {
    // The input is a std::string so that the row with a NUL byte can carry it; a const char
    // pointer would cut the text there.
    struct Case_ {
        const char* name;
        std::string input;
        const char* error;
    };
    // The expected position depends on the kind of error. A bad number is reported at its first
    // character, and an unclosed string at the opening quote of the piece left open: in 'x'#13'abc
    // that is column 13, not 7. A missing "end" is reported where the text stops, with the line of
    // the open block in the message. After "Left =" a following "end" is taken as the value, so
    // the complaint is the missing "end" at 3:4. Limits are tested one step outside: 1114112 is
    // 0x110000, just past the last Unicode code point. CR LF counts as one line end and a lone CR
    // as another.
    const Case_ cases[] = {
        {"empty", "", "F.dfm:1:1: « object », « inherited » ou « inline » attendu"},
        {"no header", "\n  Left = 8\n", "F.dfm:2:3: « object », « inherited » ou « inline » attendu"},
        // As Delphi and Free Pascal read it: "end" is taken for the class name.
        {"no class", "object F:\nend", "F.dfm:2:4: fin du texte : le bloc ouvert ligne 1 n'a pas de « end »"},
        {"dotted class", "object F: Vcl.TF\nend",
         "F.dfm:1:14: nom de propriété, « object » ou « end » attendu, « . » trouvé"},
        {"missing end", "object F: TF\n  object B: TB\n  end\n",
         "F.dfm:4:1: fin du texte : le bloc ouvert ligne 1 n'a pas de « end »"},
        {"missing end of a child", "object F: TF\n  object B: TB\n    Left = 1",
         "F.dfm:3:13: fin du texte : le bloc ouvert ligne 2 n'a pas de « end »"},
        {"unclosed string", "object F: TF\n  Caption = 'abc\nend", "F.dfm:2:13: chaîne non terminée"},
        {"unclosed string at the end", "object F: TF\n  A = 'x'#13'abc", "F.dfm:2:13: chaîne non terminée"},
        {"blank between pieces", "object F: TF\n  A = 'a' #65\nend",
         "F.dfm:2:11: nom de propriété, « object » ou « end » attendu, « # » trouvé"},
        {"plus without a string", "object F: TF\n  A = 'a' +\nend",
         "F.dfm:3:1: chaîne attendue après « + », « end » trouvé"},
        {"character code too large", "object F: TF\n  A = 'a'#1114112\nend",
         "F.dfm:2:10: code de caractère trop grand"},
        {"no equals sign", "object F: TF\n  Left 8\nend",
         "F.dfm:2:8: « = » attendu après le nom de propriété, « 8 » trouvé"},
        {"no value", "object F: TF\n  Left =\nend",
         "F.dfm:3:4: fin du texte : le bloc ouvert ligne 1 n'a pas de « end »"},
        {"no value at the end", "object F: TF\n  Left =", "F.dfm:2:9: valeur attendue, fin du texte trouvée"},
        {"value that is no value", "object F: TF\n  Left = ;\nend", "F.dfm:2:10: valeur attendue, « ; » trouvé"},
        {"property after the children", "object F: TF\n  object B: TB\n  end\n  Left = 1\nend",
         "F.dfm:4:3: propriété après les composants enfants : « object » ou « end » attendu"},
        {"integer out of range", "object F: TF\n  A = 9223372036854775808\nend", "F.dfm:2:7: entier hors limites"},
        {"negative out of range", "object F: TF\n  A = -9223372036854775809\nend", "F.dfm:2:7: entier hors limites"},
        {"hexadecimal out of range", "object F: TF\n  A = $10000000000000000\nend",
         "F.dfm:2:7: entier hexadécimal hors limites"},
        {"lone minus", "object F: TF\n  A = -\nend", "F.dfm:2:8: chiffre attendu après « - », fin de ligne trouvée"},
        {"lone dollar", "object F: TF\n  A = $\nend",
         "F.dfm:2:8: chiffre hexadécimal attendu après « $ », fin de ligne trouvée"},
        {"exponent without digits", "object F: TF\n  A = 1.5e\nend", "F.dfm:2:7: nombre réel mal formé : « 1.5e »"},
        {"float out of range", "object F: TF\n  A = 1e5000\nend", "F.dfm:2:7: nombre réel hors limites : « 1e5000 »"},
        {"single out of range", "object F: TF\n  A = 1e39s\nend", "F.dfm:2:7: nombre réel hors limites : « 1e39 »"},
        {"set with a trailing comma", "object F: TF\n  A = [a,]\nend",
         "F.dfm:2:10: élément d'ensemble attendu, « ] » trouvé"},
        {"unclosed set", "object F: TF\n  A = [a b]\nend", "F.dfm:2:10: « , » ou « ] » attendu, « b » trouvé"},
        {"odd hexadecimal digits", "object F: TF\n  A = {012}\nend",
         "F.dfm:2:11: second chiffre hexadécimal de l'octet attendu, « } » trouvé"},
        {"not hexadecimal", "object F: TF\n  A = {0G}\nend",
         "F.dfm:2:9: second chiffre hexadécimal de l'octet attendu, « G » trouvé"},
        {"unclosed binary data", "object F: TF\n  A = {00\n",
         "F.dfm:3:1: fin du texte : les données ouvertes ligne 2 n'ont pas de « } »"},
        {"unclosed list", "object F: TF\n  A = (1\n    2\n",
         "F.dfm:4:1: fin du texte : la liste ouverte ligne 2 n'a pas de « ) »"},
        {"unclosed collection", "object F: TF\n  A = <\n    item\n    end\n",
         "F.dfm:5:1: fin du texte : la collection ouverte ligne 2 n'a pas de « > »"},
        {"unclosed item", "object F: TF\n  A = <\n    item\n      B = 1\n",
         "F.dfm:5:1: fin du texte : l'élément ouvert ligne 3 n'a pas de « end »"},
        {"collection without item", "object F: TF\n  A = <\n    B = 1\n  >\nend",
         "F.dfm:3:5: « item » ou « > » attendu, « B » trouvé"},
        {"object inside an item", "object F: TF\n  A = <\n    item\n      object B: TB\n      end\n    end>\nend",
         "F.dfm:4:14: « = » attendu après le nom de propriété, « B » trouvé"},
        {"item order out of range", "object F: TF\n  A = <\n    item [2147483648]\n    end>\nend",
         "F.dfm:3:11: ordre d'élément hors limites"},
        {"item order that is no integer", "object F: TF\n  A = <\n    item [a]\n    end>\nend",
         "F.dfm:3:11: ordre entier attendu après « [ », « a » trouvé"},
        {"position that is a float", "object F: TF [1.5]\nend", "F.dfm:1:15: position entière attendue après « [ »"},
        {"unclosed position", "object F: TF [1\nend", "F.dfm:2:1: « ] » attendu, « end » trouvé"},
        // A binary list ends at its first vaNull.
        {"Null in a list", "object F: TF\n  A = (1 Null)\nend",
         "F.dfm:2:10: Null ne peut pas être un élément de liste"},
        // Names are ASCII, as for Free Pascal's reader, which Lazarus loads forms
        // with: it refuses "object strng\xE7\xA1\xAE: TStringField" too, UTF-8
        // byte-order mark or not.
        {"non-ASCII name", "object F\xE9: TF\nend",
         "F.dfm:1:9: nom de propriété, « object » ou « end » attendu, octet 233 trouvé"},
        {"NUL byte", "object F: TF\n  A = 1\0\nend"s,
         "F.dfm:2:8: nom de propriété, « object » ou « end » attendu, octet nul trouvé"},
        {"name too long", "object F: TF\n  " + std::string(256, 'A') + " = 1\nend",
         "F.dfm:2:3: nom de propriété de plus de 255 caractères"},
        {"line numbers after CR LF and lone CR", "object F: TF\r\n  A = 1\r  B = \r\n",
         "F.dfm:4:1: valeur attendue, fin du texte trouvée"},
    };
    for (const auto& t : cases) {
        SCOPED_TRACE(t.name);
        try {
            parseFormText(t.input, "F.dfm");
            // Reached when parseFormText did not throw; without it, a wrongly accepted text would
            // pass this half of the check unnoticed. The failure is not fatal, so the checker
            // below still runs on the same text.
            ADD_FAILURE() << "parsed";
        } catch (const FormError& e) {
            EXPECT_EQ(std::string(e.what()), t.error);
        }
        const auto found = findFormTextError(t.input, "F.dfm");
        // Fatal on purpose of the next line: found is dereferenced there, which is undefined for
        // an empty optional. A failure here leaves the test, and the remaining rows are not run.
        ASSERT_TRUE(found.has_value());
        EXPECT_EQ(std::string(found->what()), t.error);
    }
}

// The same unclosed string as in the error table, read through the accessors. The file name
// differs from the other tests, which shows that the name passed in is the one carried by the
// error.
TEST(FormTextParser, ErrorParts) {
    const auto e = findFormTextError("object F: TF\n  Caption = 'abc\nend", "Form1.dfm");
    ASSERT_TRUE(e.has_value());
    EXPECT_EQ(e->file(), "Form1.dfm");
    EXPECT_EQ(e->line(), 2);
    EXPECT_EQ(e->column(), 13);
    // message() holds the bare text, whereas what() puts the file, line and column in front of it.
    EXPECT_EQ(e->message(), "chaîne non terminée");
}

}  // namespace
}  // namespace porter::forms
