// Delphi's binary form stream on arbitrary bytes. A stream that reads must
// write back byte for byte. Its text must parse and describe the same form
// whenever the stream holds nothing that no text can carry (names with blanks
// or line ends, infinities...), and the checker that builds no model must
// give the parser's verdict.
#include <bit>
#include <cmath>
#include <string>

#include "forms/binary_form.h"
#include "forms/delphi_float.h"
#include "forms/form_files.h"
#include "forms/form_text_parser.h"
#include "forms/form_text_writer.h"
#include "fuzz/fuzz_support.h"

using namespace porter;
using namespace porter::forms;

namespace {

bool isIdentifier(std::string_view s, bool dotted) {
    if (s.empty()) return false;
    bool start = true;
    for (char c : s) {
        const bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
        const bool digit = c >= '0' && c <= '9';
        if (dotted && c == '.' && !start) {
            start = true;
        } else if (letter || (digit && !start)) {
            start = false;
        } else {
            return false;
        }
    }
    return !start;
}

bool isKeyword(std::string_view s) {
    std::string lower(s);
    for (char& c : lower) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return lower == "end" || lower == "object" || lower == "inherited" || lower == "inline";
}

bool textSafeValue(const Value& v) {
    switch (v.type) {
        case ValueType::Ident: return isIdentifier(v.bytes, true);
        case ValueType::Extended: return std::isfinite(extendedToLongDouble(v.bytes));
        case ValueType::Single: return std::isfinite(std::bit_cast<float>(static_cast<std::uint32_t>(v.number)));
        case ValueType::Date: return std::isfinite(std::bit_cast<double>(v.number));
        default: return true;
    }
}

// Whether the text of the form can be read back: every name an identifier,
// no property named like a keyword, every value one that has a text.
bool textSafe(const Form& f) {
    auto safeProperties = [&](const std::vector<Property>& ps) {
        for (const Property& p : ps) {
            if (!isIdentifier(p.name, true) || isKeyword(p.name)) return false;
        }
        return true;
    };
    for (const Component& c : f.components) {
        if (!isIdentifier(c.className, false) || (!c.name.empty() && !isIdentifier(c.name, false))) return false;
        if (!safeProperties(c.properties)) return false;
    }
    for (const CollectionItem& i : f.items) {
        if (!safeProperties(i.properties)) return false;
    }
    for (const Value& v : f.values) {
        if (!textSafeValue(v)) return false;
    }
    for (const Value& v : f.values) {
        if (v.type != ValueType::Set) continue;
        for (Index e : v.items) {
            const std::string& name = f.values[e].bytes;
            const bool digits = name.find_first_not_of("0123456789") == std::string::npos;
            if (!digits && !isIdentifier(name, false)) return false;
        }
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes = fuzz::asText(data, size);
    Form form;
    if (!fuzz::guarded([&] { form = readBinaryForm(bytes, "F.dfm"); })) return 0;
    if (writeBinaryForm(form) != bytes) fuzz::fail("binary form", "written back, the bytes differ");

    std::string text;
    if (!fuzz::guarded([&] { text = binaryFormToText(bytes, "F.dfm"); })) return 0;
    const auto problem = findFormTextError(text, "T.dfm");
    Form parsed;
    std::string parseError;
    bool parses = true;
    try {
        parsed = parseFormText(text, "T.dfm");
    } catch (const FormError& e) {
        parses = false;
        parseError = e.what();
    }
    if (parses == problem.has_value() || (problem && parseError != problem->what())) {
        fuzz::fail("form text check", "the checker and the parser disagree on:\n" + text);
    }
    if (!textSafe(form)) return 0;
    if (!parses) fuzz::fail("binary form text", parseError + "\n" + text);
    if (formToText(parsed) != text) fuzz::fail("binary form text", "read back, it describes another form:\n" + text);
    return 0;
}
