// A check tool for binary forms of real projects, driven by
// scripts/realcheck/binary_forms.sh (not a test: it needs the forms of real
// projects, and Free Pascal as the other judge).
//
//   form_roundtrip FILE...
//       Each binary form read and written back; one line per FILE, fields
//       separated by a tab:
//         IDENTICAL<tab>FILE              the same bytes came back
//         DIFFERENT<tab>FILE<tab>DETAIL   other bytes came back (first difference)
//         DAMAGED<tab>FILE<tab>MESSAGE    the stream cannot be read
//         TEXT<tab>FILE                   not a binary form
//       Exit status 1 when any form came back different.
//
//   form_roundtrip --dump [--digits N] FILE
//       The form (binary, or text read by our parser) as one line per
//       component header, property, list element and collection item, each
//       with its full path and its value in a form that two descriptions of
//       the same form share whatever wrote them: integers by value whatever
//       their width, strings as their characters whatever their kind (8-bit
//       bytes taken as Latin-1, wide and UTF-8 strings decoded), floating-point
//       numbers to the last bit of their type. Two forms describe the same
//       form when their dumps are equal. With --digits, extended numbers are
//       shown rounded to N significant digits: Delphi writes them with 16 in a
//       text form, so a binary form and its text differ beyond that. Exit
//       status 2 when the file does not read as a form.

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "common/file_io.h"
#include "forms/binary_form.h"
#include "forms/delphi_float.h"
#include "forms/form_text_parser.h"

namespace {

using porter::forms::CollectionItem;
using porter::forms::Component;
using porter::forms::Form;
using porter::forms::Index;
using porter::forms::Value;
using porter::forms::ValueType;

// ------------------------------------------------------------ round trip

std::string roundTrip(const std::string& path, bool& different) {
    const std::string bytes = porter::readFile(path);
    if (!porter::forms::isBinaryForm(bytes)) return "TEXT\t" + path;
    std::string written;
    try {
        written = porter::forms::writeBinaryForm(porter::forms::readBinaryForm(bytes, path));
    } catch (const porter::forms::FormError& e) {
        return "DAMAGED\t" + path + "\t" + e.what();
    } catch (const std::exception& e) {
        different = true;
        return "DIFFERENT\t" + path + "\técriture impossible : " + e.what();
    }
    if (written == bytes) return "IDENTICAL\t" + path;
    different = true;
    std::size_t at = 0;
    while (at < bytes.size() && at < written.size() && bytes[at] == written[at]) ++at;
    return "DIFFERENT\t" + path + "\tpremière différence à l'octet " + std::to_string(at) + " (" +
           std::to_string(bytes.size()) + " octets lus, " + std::to_string(written.size()) + " écrits)";
}

// ------------------------------------------------------------ dump

// Characters as Delphi quotes them: printable ASCII between quotes, every
// other code point as #n.
std::string quoted(const std::vector<std::uint32_t>& codes) {
    std::string out;
    bool open = false;
    for (std::uint32_t c : codes) {
        if (c >= 0x20 && c < 0x7F) {
            if (!open) out += '\'';
            open = true;
            out += static_cast<char>(c);
            if (c == '\'') out += '\'';
        } else {
            if (open) out += '\'';
            open = false;
            out += '#' + std::to_string(c);
        }
    }
    if (open) out += '\'';
    return out.empty() ? "''" : out;
}

std::vector<std::uint32_t> latin1(std::string_view bytes) {
    std::vector<std::uint32_t> codes;
    for (char b : bytes) codes.push_back(static_cast<unsigned char>(b));
    return codes;
}

std::vector<std::uint32_t> utf16(std::string_view bytes) {
    std::vector<std::uint32_t> codes;
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
        std::uint32_t u = static_cast<unsigned char>(bytes[i]) | (static_cast<unsigned char>(bytes[i + 1]) << 8);
        if (u >= 0xD800 && u < 0xDC00 && i + 3 < bytes.size()) {
            const std::uint32_t low =
                static_cast<unsigned char>(bytes[i + 2]) | (static_cast<unsigned char>(bytes[i + 3]) << 8);
            if (low >= 0xDC00 && low < 0xE000) {
                u = 0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00);
                i += 2;
            }
        }
        codes.push_back(u);
    }
    return codes;
}

// Invalid sequences come out byte by byte, as 0x110000 plus the byte, so that
// they never equal a character.
std::vector<std::uint32_t> utf8(std::string_view bytes) {
    std::vector<std::uint32_t> codes;
    for (std::size_t i = 0; i < bytes.size();) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        const int n = b < 0x80 ? 0 : (b >> 5) == 6 ? 1 : (b >> 4) == 14 ? 2 : (b >> 3) == 30 ? 3 : -1;
        std::uint32_t c = n == 0 ? b : n == 1 ? (b & 0x1F) : n == 2 ? (b & 0x0F) : (b & 0x07);
        bool valid = n >= 0 && bytes.size() - i > static_cast<std::size_t>(n);
        for (int k = 1; valid && k <= n; ++k) {
            const auto t = static_cast<unsigned char>(bytes[i + static_cast<std::size_t>(k)]);
            if ((t >> 6) != 2) valid = false;
            c = (c << 6) | (t & 0x3F);
        }
        if (!valid) {
            codes.push_back(0x110000 + b);
            ++i;
            continue;
        }
        codes.push_back(c);
        i += static_cast<std::size_t>(n) + 1;
    }
    return codes;
}

std::string hex(std::string_view bytes) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string out;
    for (char b : bytes) {
        out += kDigits[static_cast<unsigned char>(b) >> 4];
        out += kDigits[static_cast<unsigned char>(b) & 0x0F];
    }
    return out;
}

class Dumper {
public:
    Dumper(const Form& form, int extendedDigits)
        : form_(form), extendedFormat_("%." + std::to_string(extendedDigits) + "Lg") {}

    void component(Index index, const std::string& parent) {
        const Component& c = form_.components[index];
        const std::string path =
            parent + (parent.empty() ? "" : ".") + (c.name.empty() ? "<" + c.className + ">" : c.name);
        std::string header = path + " : " + std::string(c.keyword()) + " " + c.className;
        if (c.childPos) header += " [" + std::to_string(form_.values[*c.childPos].number) + "]";
        line(header);
        for (const auto& p : c.properties) value(path + "." + p.name, p.value);
        for (Index child : c.children) component(child, path);
    }

private:
    void line(const std::string& s) {
        std::fwrite(s.data(), 1, s.size(), stdout);
        std::fputc('\n', stdout);
    }

    static std::string number(const char* format, long double x) {
        char buffer[64];
        std::snprintf(buffer, sizeof buffer, format, x);
        return buffer;
    }

    void value(const std::string& path, Index index) {
        const Value& v = form_.values[index];
        switch (v.type) {
            case ValueType::Null: line(path + " = Null"); return;
            case ValueType::False: line(path + " = False"); return;
            case ValueType::True: line(path + " = True"); return;
            case ValueType::Nil: line(path + " = nil"); return;
            case ValueType::Int8:
            case ValueType::Int16:
            case ValueType::Int32:
            case ValueType::Int64: line(path + " = " + std::to_string(v.number)); return;
            case ValueType::Currency: line(path + " = currency " + std::to_string(v.number)); return;
            case ValueType::Extended:
                line(path + " = extended " +
                     number(extendedFormat_.c_str(), porter::forms::extendedToLongDouble(v.bytes)));
                return;
            case ValueType::Single: {
                float f;
                const auto bits = static_cast<std::uint32_t>(v.number);
                std::memcpy(&f, &bits, sizeof f);
                line(path + " = single " + number("%.9Lg", f));
                return;
            }
            case ValueType::Date: {
                double d;
                std::memcpy(&d, &v.number, sizeof d);
                line(path + " = date " + number("%.17Lg", d));
                return;
            }
            case ValueType::String:
            case ValueType::LString: line(path + " = " + quoted(latin1(v.bytes))); return;
            case ValueType::WString: line(path + " = " + quoted(utf16(v.bytes))); return;
            case ValueType::Utf8String: line(path + " = " + quoted(utf8(v.bytes))); return;
            case ValueType::Ident: line(path + " = " + v.bytes); return;
            case ValueType::Binary: line(path + " = {" + hex(v.bytes) + "}"); return;
            case ValueType::Set: {
                std::string s;
                for (Index e : v.items) s += (s.empty() ? "" : ", ") + form_.values[e].bytes;
                line(path + " = [" + s + "]");
                return;
            }
            case ValueType::List:
                line(path + " = list of " + std::to_string(v.items.size()));
                for (std::size_t i = 0; i < v.items.size(); ++i)
                    value(path + "(" + std::to_string(i) + ")", v.items[i]);
                return;
            case ValueType::Collection:
                line(path + " = collection of " + std::to_string(v.items.size()));
                for (std::size_t i = 0; i < v.items.size(); ++i) {
                    const CollectionItem& item = form_.items[v.items[i]];
                    const std::string itemPath = path + "<" + std::to_string(i) + ">";
                    if (item.order) line(itemPath + " order " + std::to_string(form_.values[*item.order].number));
                    for (const auto& p : item.properties) value(itemPath + "." + p.name, p.value);
                }
                return;
        }
    }

    const Form& form_;
    std::string extendedFormat_;
};

// The dump recurses: it is meant for the forms of real projects, a few dozen
// levels deep at most, not for the hostile inputs the reader and parser take.
// 21 significant digits tell every extended number from its neighbours.
int dump(const std::string& path, int extendedDigits = 21) {
    Form form;
    try {
        const std::string bytes = porter::readFile(path);
        form = porter::forms::isBinaryForm(bytes) ? porter::forms::readBinaryForm(bytes, path)
                                                  : porter::forms::parseFormText(bytes, path);
    } catch (const std::exception& e) {
        std::cerr << e.what() << '\n';
        return 2;
    }
    Dumper(form, extendedDigits).component(0, "");
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "--dump") == 0) return dump(argv[2]);
    if (argc == 5 && std::strcmp(argv[1], "--dump") == 0 && std::strcmp(argv[2], "--digits") == 0) {
        const int digits = std::atoi(argv[3]);
        if (digits >= 1 && digits <= 21) return dump(argv[4], digits);
    }
    if (argc < 2 || argv[1][0] == '-') {
        std::cerr << "usage : form_roundtrip FICHIER...\n        form_roundtrip --dump [--digits N] FICHIER\n";
        return 2;
    }
    bool different = false;
    try {
        for (int i = 1; i < argc; ++i) std::cout << roundTrip(argv[i], different) << '\n';
    } catch (const std::exception& e) {
        std::cerr << e.what() << '\n';
        return 2;
    }
    return different ? 1 : 0;
}
