/*
 * Turns a form model into form text, one small step at a time. TextWriter keeps a stack of what is
 * still open (components, lists, collections, items), and each step writes the next part of the
 * innermost one or closes it, so nesting uses no recursion. Simple values are written in full at
 * once; lists and collections are only opened, and later steps fill them. Output goes to a single
 * string whose size is checked as it grows, and an EngineError stops the work when it passes the
 * limit or when the form has no component.
 */
#include "forms/form_text_writer.h"

#include <bit>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include "forms/delphi_float.h"

namespace porter::forms {
namespace {

// Delphi cuts a string into pieces of this many characters, and binary data
// into lines of this many bytes.
constexpr std::size_t kStringPiece = 64;
constexpr std::size_t kBinaryLine = 32;

// The characters written inside quotes; every other one is written "#nnn",
// the quote included ("#39").
bool quotable(std::uint32_t c) { return c >= ' ' && c != '\'' && c <= 127; }

// A UTF-8 string as the UTF-16 units Delphi reads it into. A byte that starts
// no valid sequence stands for itself (its Latin-1 character), so nothing is lost.
std::u16string utf16OfUtf8(std::string_view s) {
    std::u16string out;
    out.reserve(s.size());
    std::size_t i = 0;
    while (i < s.size()) {
        const auto c = static_cast<unsigned char>(s[i]);
        // Stays 0 for a byte that can't start a sequence, such as a lone continuation byte, and so
        // marks it invalid below.
        std::size_t n = 0;
        std::uint32_t cp = 0;
        if (c < 0x80) {
            n = 1;
            cp = c;
        } else if ((c >> 5) == 0x6) {
            n = 2;
            cp = c & 0x1F;
        } else if ((c >> 4) == 0xE) {
            n = 3;
            cp = c & 0x0F;
        } else if ((c >> 3) == 0x1E) {
            n = 4;
            cp = c & 0x07;
        }
        // The length is tested before the loop reads ahead, so a sequence cut off by the end of
        // the string is invalid and not read past.
        bool valid = n > 0 && i + n <= s.size();
        for (std::size_t k = 1; valid && k < n; ++k) {
            const auto d = static_cast<unsigned char>(s[i + k]);
            valid = (d & 0xC0) == 0x80;
            cp = (cp << 6) | (d & 0x3F);
        }
        // Smallest code point for each sequence length. It refuses overlong forms: C0 80 decodes
        // to 0, below the $80 a two-byte sequence must reach. Surrogates and values above $10FFFF
        // are refused on the next line.
        constexpr std::uint32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
        valid = valid && cp >= kSmallest[n] && cp <= 0x10FFFF && (cp < 0xD800 || cp > 0xDFFF);
        if (!valid) {
            out += static_cast<char16_t>(c);
            // Only one byte is passed over, so the bytes after it get their own chance: E2 41
            // gives $00E2 and then "A".
            ++i;
            continue;
        }
        if (cp >= 0x10000) {
            // Surrogate pair. For $1F600 the rest is $F600: its top ten bits, $3D, give D83D and
            // its low ten bits, $200, give DE00.
            cp -= 0x10000;
            out += static_cast<char16_t>(0xD800 + (cp >> 10));
            out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
        } else {
            out += static_cast<char16_t>(cp);
        }
        i += n;
    }
    return out;
}

// Units are stored low byte first whatever the machine, so AC 20 is $20AC. The casts to unsigned
// char keep bytes above 127 from being sign-extended into the high half.
std::u16string utf16OfWString(std::string_view bytes) {
    std::u16string out(bytes.size() / 2, u'\0');
    for (std::size_t i = 0; i < out.size(); ++i) {
        out[i] = static_cast<char16_t>(static_cast<unsigned char>(bytes[2 * i]) |
                                       (static_cast<unsigned char>(bytes[2 * i + 1]) << 8));
    }
    return out;
}

// A component passes through two levels: Object while its properties are written, then Children
// for its child components and its "end".
enum class Level { Object, Children, List, Collection, Item };

struct Open {
    Level level;
    // Points into components for Object and Children, into values for List and Collection, and
    // into items for Item.
    Index index;
    std::size_t next;
    int depth;      // Object, Children: the header's; List, Collection: the elements'; Item: its properties'
    bool endsLine;  // List, Collection: the value of a property, whose line it ends
};

// Keeps a reference to the form and a view of the line end, so both must outlive it. One writer
// serves one call of write(), which moves the text out.
class TextWriter {
public:
    TextWriter(const Form& form, std::string_view lineEnd, std::size_t maxBytes)
        : form_(form), lineEnd_(lineEnd), maxBytes_(maxBytes) {}

    std::string write() {
        if (form_.components.empty()) throw EngineError("fiche sans composant : rien à écrire en texte");
        // Component 0 is the root. Its header opens the first level, without which the loop would
        // not start.
        header(0, 0);
        while (!open_.empty()) {
            step();
            checkSize();
        }
        return std::move(out_);
    }

private:
    // Depth alone can make the text huge, since each line is indented by twice its depth: 10,000
    // lists nested in one another need about 100 million bytes of blanks.
    void checkSize() const {
        if (out_.size() > maxBytes_) {
            throw EngineError("texte de la fiche de plus de " + std::to_string(maxBytes_) +
                              " octets : imbrication trop profonde pour être écrite en texte");
        }
    }

    void indent(int depth) { out_.append(2 * static_cast<std::size_t>(depth), ' '); }
    // Checked at every line, so that a long string or binary data at a great
    // depth stops as soon as the text is too large.
    void newLine(int depth) {
        checkSize();
        out_ += lineEnd_;
        indent(depth);
    }

    void header(Index index, int depth) {
        const Component& c = form_.components[index];
        indent(depth);
        out_ += c.keyword();
        out_ += ' ';
        if (!c.name.empty()) {
            out_ += c.name;
            out_ += ": ";
        }
        out_ += c.className;
        if ((c.flags() & kFlagChildPos) && c.childPos) {
            out_ += " [" + std::to_string(form_.values[*c.childPos].number) + "]";
        }
        out_ += lineEnd_;
        // Only the header is written here; the properties and children follow in later steps.
        open_.push_back({Level::Object, index, 0, depth, false});
    }

    void property(const Property& p, int depth) {
        indent(depth);
        out_ += p.name;
        out_ += " = ";
        value(p.value, depth, true);
    }

    // A value written at a nesting depth: its continuation lines go one level
    // deeper. A list or a collection is opened here and written by step().
    void value(Index index, int depth, bool endsLine) {
        const Value& v = form_.values[index];
        switch (v.type) {
            case ValueType::List:
                out_ += '(';
                // Returns without ending the line, since the closing bracket is still to come.
                // endsLine is kept in the level so that close() can end the line then.
                open_.push_back({Level::List, index, 0, depth + 1, endsLine});
                return;
            case ValueType::Collection:
                out_ += '<';
                open_.push_back({Level::Collection, index, 0, depth + 1, endsLine});
                return;
            case ValueType::Null: out_ += "Null"; break;
            case ValueType::Nil: out_ += "nil"; break;
            case ValueType::False: out_ += "False"; break;
            case ValueType::True: out_ += "True"; break;
            case ValueType::Int8:
            case ValueType::Int16:
            case ValueType::Int32:
            case ValueType::Int64:
                out_ += std::to_string(v.number);
                break;
            case ValueType::Extended: out_ += delphiExtendedToText(extendedToLongDouble(v.bytes)); break;
            case ValueType::Single:
                // The number holds the bits of the float, not its value. It is narrowed to 32 bits
                // first because bit_cast needs both sides to have the same size.
                out_ += delphiFloatToStr(std::bit_cast<float>(static_cast<std::uint32_t>(v.number)),
                                         std::numeric_limits<float>::max()) +
                        "s";
                break;
            case ValueType::Currency:
                out_ += delphiFloatToStr(static_cast<long double>(v.number),
                                         static_cast<long double>(std::numeric_limits<std::int64_t>::max())) +
                        "c";
                break;
            case ValueType::Date:
                out_ += delphiFloatToStr(std::bit_cast<double>(v.number), std::numeric_limits<double>::max()) + "d";
                break;
            case ValueType::Ident: out_ += v.bytes; break;
            case ValueType::String:
            case ValueType::LString:
                string(std::string_view(v.bytes), depth + 1);
                break;
            case ValueType::WString: string(utf16OfWString(v.bytes), depth + 1); break;
            case ValueType::Utf8String: string(utf16OfUtf8(v.bytes), depth + 1); break;
            case ValueType::Binary: binary(v.bytes, depth + 1); break;
            case ValueType::Set:
                out_ += '[';
                for (std::size_t i = 0; i < v.items.size(); ++i) {
                    if (i > 0) out_ += ", ";
                    // Set elements are written from their bytes, as names are, even when the
                    // element is a number as in [0, 3].
                    out_ += form_.values[v.items[i]].bytes;
                }
                out_ += ']';
                break;
        }
        if (endsLine) out_ += lineEnd_;
    }

    // Gives the string template one way to read both kinds of string. Without the cast a signed
    // char would turn byte E7 into a negative number instead of 231.
    static std::uint32_t unit(std::string_view s, std::size_t i) { return static_cast<unsigned char>(s[i]); }
    static std::uint32_t unit(const std::u16string& s, std::size_t i) { return s[i]; }

    // Runs of quotable characters in quotes, every other character as #nnn;
    // a string longer than one piece starts on a line of its own and is cut
    // every 64 characters (a #nnn counts as one), the pieces joined by " +".
    template <typename Units>
    void string(const Units& s, int depth) {
        const std::size_t length = s.size();
        // The loop below reads a character before it tests the length, so an empty string must
        // leave here.
        if (length == 0) {
            out_ += "''";
            return;
        }
        if (length > kStringPiece) newLine(depth);
        std::size_t i = 0;
        std::size_t lineStart = 0;
        do {
            if (quotable(unit(s, i))) {
                out_ += '\'';
                do {
                    out_ += static_cast<char>(unit(s, i));
                    // A quoted run ends at the piece limit too, not only at a character that needs
                    // #nnn.
                    ++i;
                } while (i < length && quotable(unit(s, i)) && i - lineStart < kStringPiece);
                out_ += '\'';
            } else {
                out_ += '#';
                out_ += std::to_string(unit(s, i));
                ++i;
            }
            // The second test keeps a " +" from ending the string: 128 characters give two pieces
            // and one " +", and 65 give a piece of 64, " +" and a piece of 1.
            if (i - lineStart >= kStringPiece && i < length) {
                out_ += " +";
                newLine(depth);
                lineStart = i;
            }
        } while (i < length);
    }

    void binary(std::string_view data, int depth) {
        static constexpr char kHex[] = "0123456789ABCDEF";
        out_ += '{';
        // 31 bytes stay on the property's line, 32 go on a line of their own and 33 take two.
        // Empty data never enters the loop and gives "{}".
        const bool multiLine = data.size() >= kBinaryLine;
        for (std::size_t at = 0; at < data.size(); at += kBinaryLine) {
            if (multiLine) newLine(depth);
            for (std::size_t i = at; i < data.size() && i < at + kBinaryLine; ++i) {
                const auto b = static_cast<unsigned char>(data[i]);
                out_ += kHex[b >> 4];
                out_ += kHex[b & 0x0F];
            }
        }
        out_ += '}';
    }

    // Writes one thing of the innermost open level, or closes it.
    void step() {
        const std::size_t at = open_.size() - 1;
        // A copy, and an index instead of a reference, because the calls below push onto open_ and
        // may move its elements. next is advanced before them, so the level goes on with its next
        // part when it is innermost again.
        const Open top = open_[at];
        ++open_[at].next;
        switch (top.level) {
            case Level::Object: {
                const auto& properties = form_.components[top.index].properties;
                if (top.next < properties.size()) {
                    property(properties[top.next], top.depth + 1);
                } else {
                    // Replaces the level in place and counts from 0 again, which puts all
                    // properties before the first child, the order the parser demands.
                    open_[at] = {Level::Children, top.index, 0, top.depth, false};
                }
                return;
            }
            case Level::Children: {
                const auto& children = form_.components[top.index].children;
                if (top.next < children.size()) {
                    header(children[top.next], top.depth + 1);
                } else {
                    indent(top.depth);
                    out_ += "end";
                    out_ += lineEnd_;
                    open_.pop_back();
                }
                return;
            }
            case Level::List: {
                const auto& items = form_.values[top.index].items;
                if (top.next < items.size()) {
                    newLine(top.depth);
                    // An element doesn't end its own line: the next element starts a new one, or
                    // the bracket follows directly, as in "3))".
                    value(items[top.next], top.depth, false);
                } else {
                    close(')', top.endsLine);
                }
                return;
            }
            case Level::Collection: {
                const auto& items = form_.values[top.index].items;
                if (top.next < items.size()) {
                    const CollectionItem& item = form_.items[items[top.next]];
                    newLine(top.depth);
                    out_ += "item";
                    if (item.order) out_ += " [" + std::to_string(form_.values[*item.order].number) + "]";
                    out_ += lineEnd_;
                    // The item's properties go one level deeper than "item". Its line is already
                    // ended above because property() starts with the indent and no line end.
                    open_.push_back({Level::Item, items[top.next], 0, top.depth + 1, false});
                } else {
                    close('>', top.endsLine);
                }
                return;
            }
            case Level::Item: {
                const auto& properties = form_.items[top.index].properties;
                if (top.next < properties.size()) {
                    property(properties[top.next], top.depth);
                } else {
                    // The depth is that of the properties, so "end" steps back one to line up with
                    // "item". No line end follows: the next item starts its own line, and after
                    // the last one comes "end>".
                    indent(top.depth - 1);
                    out_ += "end";
                    open_.pop_back();
                }
                return;
            }
        }
    }

    void close(char bracket, bool endsLine) {
        out_ += bracket;
        if (endsLine) out_ += lineEnd_;
        open_.pop_back();
    }

    const Form& form_;
    std::string_view lineEnd_;
    std::size_t maxBytes_;
    std::string out_;
    // Outermost level first; the last element is the one step() works on, and the text is complete
    // when the stack is empty.
    std::vector<Open> open_;
};

}  // namespace

std::string formToText(const Form& form, std::string_view lineEnd, std::size_t maxBytes) {
    return TextWriter(form, lineEnd, maxBytes).write();
}

}  // namespace porter::forms
