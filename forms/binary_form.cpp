/*
 * Turns the bytes of a binary form into a Form and back. A Form keeps components, values and items
 * in flat arrays that refer to each other by index, and both directions walk this tree with a
 * stack of open levels instead of recursion, so depth costs heap and not call stack. Reader takes
 * an optional resource header, the signature and the root component, then loops until the stack is
 * empty; Writer mirrors these steps and fills in the resource size last. Bytes past the tree are
 * kept and written back. Bad input throws FormError with an offset, a Form that cannot be encoded
 * throws EngineError.
 */
#include "forms/binary_form.h"

#include <cstdint>
#include <cstring>
#include <limits>
#include <utility>

namespace porter::forms {
namespace {

constexpr std::string_view kSignature = "TPF0";
// Has two uses: as the first byte it announces a resource header, and in place of the resource
// name it says that a 16-bit number follows.
constexpr std::uint8_t kResourceMark = 0xFF;

// Used for child positions, which may be Int64. The order value of a collection item may not, so
// its checks are spelled out separately.
bool isInteger(ValueType t) {
    return t == ValueType::Int8 || t == ValueType::Int16 || t == ValueType::Int32 || t == ValueType::Int64;
}

// What is still to read, or still to write, at one level of the tree.
enum class Level { Properties, Children, List, Collection, ItemProperties };

// Holds an index and not a pointer, because the arrays of the form grow while it is being read and
// their elements may move.
struct Open {
    Level level;
    Index index;        // component, value or item, depending on the level
    std::size_t next;   // writer: the next property, child or element to write
};

// ---------------------------------------------------------------- reading

class Reader {
public:
    // Keeps a view of the input and a reference to the file name, so both must outlive the Reader.
    Reader(std::string_view in, const std::string& file) : in_(in), end_(in.size()), file_(file) {}

    Form read() {
        if (byteAt(0) == kResourceMark) readResourceHeader();
        // The first substr stops at end_, so a resource that declares 2 bytes is compared as "TP"
        // and refused even when the file goes on with the rest of the signature.
        if (in_.substr(pos_, end_ - pos_).substr(0, kSignature.size()) != kSignature) {
            fail(pos_, "signature « TPF0 » absente");
        }
        pos_ += kSignature.size();
        // The root becomes component 0, which is where Writer starts, and its open level gives
        // readTree something to work on.
        readComponent();
        readTree();
        if (form_.resource) {
            // Inside a resource, bytes between the end of the tree and the declared size are
            // padding, and those after the size are the trailer. With a size of 30 and a tree that
            // ends after 28 bytes, the padding is 2 bytes. They are kept apart because Writer
            // counts the padding in the size but not the trailer.
            form_.padding = std::string(in_.substr(pos_, end_ - pos_));
            form_.trailer = std::string(in_.substr(end_));
        } else {
            form_.trailer = std::string(in_.substr(pos_));
        }
        // form_ is a member, so without the move the whole tree would be copied. The Reader is
        // used up afterwards.
        return std::move(form_);
    }

private:
    [[noreturn]] void fail(std::size_t at, const std::string& message) const {
        throw FormError::atByte(file_, at, message);
    }

    // Gives -1 at the end of the stream, which no byte can equal. The cast matters: where char is
    // signed, 0xFF would also come out as -1 and look like the end.
    int byteAt(std::size_t at) const { return at < end_ ? static_cast<unsigned char>(in_[at]) : -1; }

    // The stream's bytes end at end_: the resource's own size when there is a
    // resource header, so a stream never runs into what follows the resource.
    void need(std::size_t n, std::size_t at, const char* what) const {
        // Written as a subtraction so that a huge n cannot overflow; it cannot go below zero
        // because pos_ stays at or under end_. The offset is passed separately so that an error
        // can point at a length byte already consumed.
        if (end_ - pos_ < n) {
            fail(at, std::string("flux tronqué : ") + what + " incomplet (" + std::to_string(n) + " octets attendus, " +
                         std::to_string(end_ - pos_) + " restants)");
        }
    }

    // Lowest byte first, whatever the byte order of the machine: 2C 01 gives 0x2C + 0x01 * 256 =
    // 300. Each byte is widened to 64 bits before the shift, since shifts of up to 56 would not
    // fit an int. n may be at most 8.
    std::uint64_t little(std::size_t n, const char* what) {
        need(n, pos_, what);
        std::uint64_t v = 0;
        for (std::size_t i = 0; i < n; ++i) v |= std::uint64_t{static_cast<unsigned char>(in_[pos_ + i])} << (8 * i);
        pos_ += n;
        return v;
    }

    std::uint8_t byte(const char* what) { return static_cast<std::uint8_t>(little(1, what)); }

    // Checks nothing: the caller must have made sure that n bytes are left before end_. Otherwise
    // substr could run into the trailer or come back short while pos_ still moved on by n.
    std::string take(std::size_t n) {
        std::string s(in_.substr(pos_, n));
        pos_ += n;
        return s;
    }

    // One length byte, then up to 255 bytes. The result may be empty; callers decide whether that
    // is an error or, in a set, the end. An error points at the length byte, not at the text.
    std::string shortString(const char* what) {
        const std::size_t at = pos_;
        const std::size_t n = byte(what);
        need(n, at, what);
        return take(n);
    }

    // A 32-bit length, checked against what is left before anything is taken.
    std::string counted(std::uint64_t unitSize, const char* what) {
        const std::size_t at = pos_;
        const std::uint64_t count = little(4, what);
        // The product is taken in 64 bits. 2147483648 wide characters make 4294967296 bytes, which
        // in 32 bits would wrap to 0 and pass the check below.
        const std::uint64_t size = count * unitSize;
        if (size > end_ - pos_) {
            fail(at, std::string("longueur ") + std::to_string(count) + " au-delà de la fin du flux (" + what + ", " +
                         std::to_string(end_ - pos_) + " octets restants)");
        }
        return take(static_cast<std::size_t>(size));
    }

    // Must run before anything else is read, as it starts at offset 1 and sets the limit for all
    // later reads. The type is stored as found and not checked.
    void readResourceHeader() {
        ResourceHeader h;
        pos_ = 1;
        h.type = static_cast<std::uint16_t>(little(2, "type de ressource"));
        if (byteAt(pos_) == kResourceMark) {
            ++pos_;
            h.nameIsNumber = true;
            h.nameNumber = static_cast<std::uint16_t>(little(2, "numéro de ressource"));
        } else {
            const std::size_t zero = in_.find('\0', pos_);
            if (zero == std::string_view::npos) fail(pos_, "en-tête de ressource : nom sans zéro final");
            h.name = take(zero - pos_);
            // Steps over the zero that ends the name; take stopped just before it.
            ++pos_;
        }
        h.memoryFlags = static_cast<std::uint16_t>(little(2, "en-tête de ressource"));
        const std::size_t at = pos_;
        const std::uint64_t size = little(4, "en-tête de ressource");
        if (size > end_ - pos_) {
            fail(at, "taille de ressource " + std::to_string(size) + " au-delà de la fin du fichier (" +
                         std::to_string(end_ - pos_) + " octets restants)");
        }
        // Until here the limit was the end of the file; from here it is the end of the resource.
        // With the size field ending at offset 12 and a size of 6, end_ becomes 18 and a read that
        // needs byte 18 fails, even if the file has one.
        end_ = pos_ + static_cast<std::size_t>(size);
        form_.resource = std::move(h);
    }

    // A component header; its property list is then read by readTree.
    Index readComponent() {
        Component c;
        const int first = byteAt(pos_);
        // One byte decides: with its four high bits set it is a prefix, otherwise it is the length
        // of the class name. 0xF3 is a prefix, 0x02 a two-letter name. The test for first >= 0 is
        // needed because -1 has all bits set and would pass for a prefix at the end of the stream.
        if (first >= 0 && (first & kPrefixMark) == kPrefixMark) {
            c.prefix = byte("en-tête de composant");
            if (c.prefix & kFlagChildPos) {
                const std::size_t at = pos_;
                const Index v = readValue();
                // A list or collection here would have opened a level of its own, but the throw
                // ends the reading before that level is used.
                if (!isInteger(form_.values[v].type)) fail(at, "position d'enfant : un entier est attendu");
                c.childPos = v;
            }
        }
        const std::size_t at = pos_;
        c.className = shortString("nom de classe");
        if (c.className.empty()) fail(at, "nom de classe vide");
        c.name = shortString("nom de composant");
        form_.components.push_back(std::move(c));
        const auto index = static_cast<Index>(form_.components.size() - 1);
        // Puts the new component on top of the stack, so its properties and children are read
        // before the parent's next child. Linking it to the parent is left to the caller.
        open_.push_back({Level::Properties, index, 0});
        return index;
    }

    // One value; a list or a collection is opened here and its elements are
    // read by readTree.
    Index readValue() {
        const std::size_t at = pos_;
        const std::uint8_t code = byte("type de valeur");
        // Must precede the cast, so that the switch only meets known types. The offset was noted
        // before the byte was consumed, so the error points at the code itself.
        if (code >= kValueTypeCount) fail(at, "type de valeur inconnu (" + std::to_string(code) + ")");
        Value v;
        v.type = static_cast<ValueType>(code);
        switch (v.type) {
            case ValueType::Null:
            case ValueType::False:
            case ValueType::True:
            case ValueType::Nil:
                break;
            // The narrow signed cast restores the sign before the number is widened: the byte 0xFF
            // arrives as 255 and is stored as -1.
            case ValueType::Int8: v.number = static_cast<std::int8_t>(little(1, "vaInt8")); break;
            case ValueType::Int16: v.number = static_cast<std::int16_t>(little(2, "vaInt16")); break;
            case ValueType::Int32: v.number = static_cast<std::int32_t>(little(4, "vaInt32")); break;
            case ValueType::Int64: v.number = static_cast<std::int64_t>(little(8, "vaInt64")); break;
            // The bits are stored as they are, not converted to a floating-point number, so any
            // pattern is written back unchanged. A single 1.0 is kept as 0x3F800000, that is
            // 1065353216.
            case ValueType::Single: v.number = static_cast<std::int64_t>(little(4, "vaSingle")); break;
            case ValueType::Currency: v.number = static_cast<std::int64_t>(little(8, "vaCurrency")); break;
            case ValueType::Date: v.number = static_cast<std::int64_t>(little(8, "vaDate")); break;
            case ValueType::Extended:
                need(10, pos_, "vaExtended");
                v.bytes = take(10);
                break;
            case ValueType::String: v.bytes = shortString("vaString"); break;
            case ValueType::Ident: v.bytes = shortString("vaIdent"); break;
            case ValueType::Binary: v.bytes = counted(1, "vaBinary"); break;
            case ValueType::LString: v.bytes = counted(1, "vaLString"); break;
            case ValueType::Utf8String: v.bytes = counted(1, "vaUTF8String"); break;
            case ValueType::WString: v.bytes = counted(2, "vaWString"); break;
            case ValueType::Set: {
                // The set is added before its names, and each name becomes an Ident value of its
                // own. An empty name, a lone zero byte, ends the set. Sets hold nothing but names,
                // so this loop needs no level on the stack.
                const Index set = form_.addValue(std::move(v));
                for (;;) {
                    std::string name = shortString("vaSet");
                    if (name.empty()) return set;
                    Value element;
                    element.type = ValueType::Ident;
                    element.bytes = std::move(name);
                    const Index e = form_.addValue(std::move(element));
                    // The set is looked up again by index each time, since addValue may have moved
                    // the values.
                    form_.values[set].items.push_back(e);
                }
            }
            case ValueType::List:
            case ValueType::Collection: {
                const bool list = v.type == ValueType::List;
                const Index index = form_.addValue(std::move(v));
                open_.push_back({list ? Level::List : Level::Collection, index, 0});
                // The value returned is still empty. Callers may store its index at once, because
                // the elements are added to the same value in later turns of readTree.
                return index;
            }
        }
        return form_.addValue(std::move(v));
    }

    // A zero byte ends property lists, children and lists.
    bool atEndMarker(const char* what) {
        need(1, pos_, what);
        // A byte that is not zero stays unread, for it begins the next thing: the length of a
        // property name, a type code or a component header. This is why a property name cannot be
        // empty and Null cannot stand in a list.
        if (in_[pos_] != 0) return false;
        ++pos_;
        return true;
    }

    // Each turn reads one thing of the innermost open level, or its end marker. A list or child
    // opened in a turn is finished before the level below goes on, and the loop stops once the
    // root's children have ended.
    void readTree() {
        while (!open_.empty()) {
            // A copy, because readValue and readComponent push onto open_ and could leave a
            // reference dangling.
            const Open top = open_.back();
            switch (top.level) {
                case Level::Properties:
                case Level::ItemProperties: {
                    if (atEndMarker("liste de propriétés")) {
                        if (top.level == Level::Properties) {
                            // The entry is changed in place and not popped: the same component now
                            // waits for its children.
                            open_.back().level = Level::Children;
                        } else {
                            open_.pop_back();
                        }
                        break;
                    }
                    Property p;
                    p.name = shortString("nom de propriété");
                    p.value = readValue();
                    auto& properties = top.level == Level::Properties ? form_.components[top.index].properties
                                                                      : form_.items[top.index].properties;
                    properties.push_back(std::move(p));
                    break;
                }
                case Level::Children:
                    if (atEndMarker("liste des composants enfants")) {
                        open_.pop_back();
                    } else {
                        // The child is read before its parent is looked up, since readComponent
                        // grows the component array and may move the parent. The list case below
                        // keeps the same order for values.
                        const Index child = readComponent();
                        form_.components[top.index].children.push_back(child);
                    }
                    break;
                case Level::List:
                    if (atEndMarker("vaList")) {
                        open_.pop_back();
                    } else {
                        const Index element = readValue();
                        form_.values[top.index].items.push_back(element);
                    }
                    break;
                case Level::Collection:
                    if (atEndMarker("vaCollection")) {
                        open_.pop_back();
                    } else {
                        readCollectionItem(top.index);
                    }
                    break;
            }
        }
    }

    // An item: an optional order value (an 8-, 16- or 32-bit integer, as
    // Delphi reads it), then a property list opened by vaList.
    void readCollectionItem(Index collection) {
        CollectionItem item;
        // Only a peek. At the end of the stream it gives -1, no order is read, and the byte call
        // below reports the truncation. In 02 01 01 the first two bytes are an Int8 order of 1 and
        // the third is the list mark.
        const int next = byteAt(pos_);
        if (next == static_cast<int>(ValueType::Int8) || next == static_cast<int>(ValueType::Int16) ||
            next == static_cast<int>(ValueType::Int32)) {
            item.order = readValue();
        }
        const std::size_t at = pos_;
        const std::uint8_t mark = byte("élément de collection");
        if (mark != static_cast<std::uint8_t>(ValueType::List)) {
            fail(at, "élément de collection : vaList attendu, " +
                         (mark < kValueTypeCount ? std::string(valueTypeName(static_cast<ValueType>(mark)))
                                                 : "code " + std::to_string(mark)) +
                         " trouvé");
        }
        form_.items.push_back(std::move(item));
        const auto index = static_cast<Index>(form_.items.size() - 1);
        // For a collection, items holds indexes into form_.items; for a list or a set the same
        // field holds indexes into form_.values. Code that follows them must look at the type of
        // the value first.
        form_.values[collection].items.push_back(index);
        open_.push_back({Level::ItemProperties, index, 0});
    }

    std::string_view in_;
    // One past the last byte that may be read. pos_ <= end_ <= in_.size() holds throughout, and
    // the subtractions above depend on it.
    std::size_t end_;
    const std::string& file_;
    std::size_t pos_ = 0;
    Form form_;
    std::vector<Open> open_;
};

// ---------------------------------------------------------------- writing

class Writer {
public:
    // Only refers to the form, which must stay alive and unchanged until write returns. One Writer
    // serves for one write, as the output is moved out at the end.
    explicit Writer(const Form& form) : form_(form) {}

    std::string write() {
        if (form_.components.empty()) invalid("aucun composant");
        std::size_t sizeAt = 0;
        if (const auto& h = form_.resource) {
            out_ += static_cast<char>(kResourceMark);
            little(h->type, 2);
            if (h->nameIsNumber) {
                out_ += static_cast<char>(kResourceMark);
                little(h->nameNumber, 2);
            } else {
                // A zero inside the name would end it early when read back, and the rest would be
                // taken for the flags and the size.
                if (h->name.find('\0') != std::string::npos) invalid("nom de ressource contenant un zéro");
                out_ += h->name;
                out_ += '\0';
            }
            little(h->memoryFlags, 2);
            sizeAt = out_.size();
            // Holds the place of the size, which is known only once the tree and the padding are
            // written.
            little(0, 4);
        }
        const std::size_t streamAt = out_.size();
        out_ += kSignature;
        writeComponent(0);
        writeTree();
        out_ += form_.padding;
        if (form_.resource) {
            const std::uint64_t size = out_.size() - streamAt;
            if (size > std::numeric_limits<std::uint32_t>::max()) invalid("ressource de plus de 4 Go");
            // Overwrites the four reserved bytes, lowest first. The count starts at the signature
            // and includes the padding; the trailer is added afterwards so as to stay outside it.
            for (std::size_t i = 0; i < 4; ++i) out_[sizeAt + i] = static_cast<char>((size >> (8 * i)) & 0xFF);
        }
        out_ += form_.trailer;
        return std::move(out_);
    }

private:
    [[noreturn]] static void invalid(const std::string& what) {
        throw EngineError("fiche impossible à écrire en binaire : " + what);
    }

    // Keeps the n low bytes and drops the rest without a word, so callers check the range first
    // where it matters. A negative number arrives in two's complement: -2 in one byte is FE.
    void little(std::uint64_t v, std::size_t n) {
        for (std::size_t i = 0; i < n; ++i) out_ += static_cast<char>((v >> (8 * i)) & 0xFF);
    }

    void shortString(const std::string& s, const char* what) {
        if (s.size() > 255) invalid(std::string(what) + " de plus de 255 octets");
        out_ += static_cast<char>(s.size());
        out_ += s;
    }

    void counted(const std::string& s, std::size_t unitSize) {
        // The length counts units, not bytes: 4 bytes of wide text are stored with a count of 2.
        // The caller must rule out an odd size, which the division would round down.
        const std::uint64_t count = s.size() / unitSize;
        if (count > std::numeric_limits<std::uint32_t>::max()) invalid("valeur de plus de 4 Go");
        little(count, 4);
        out_ += s;
    }

    void checkRange(const Value& v, std::int64_t low, std::int64_t high) {
        if (v.number < low || v.number > high) {
            invalid(std::to_string(v.number) + " hors limites pour " + std::string(valueTypeName(v.type)));
        }
    }

    void writeComponent(Index index) {
        const Component& c = form_.components[index];
        if (c.prefix != 0) {
            // Without the four high bits, Reader would take this byte for the length of the class
            // name and misread everything after it.
            if ((c.prefix & kPrefixMark) != kPrefixMark) invalid("octet d'indicateurs sans ses quatre bits hauts");
            out_ += static_cast<char>(c.prefix);
            if (c.prefix & kFlagChildPos) {
                if (!c.childPos) invalid("position d'enfant absente");
                writeValue(*c.childPos);
            }
        }
        if (c.className.empty()) invalid("nom de classe vide");
        // A length of 240 is 0xF0, which Reader takes for a prefix. With a real prefix in front,
        // the next byte is always read as a length, so names of up to 255 bytes fit there.
        if (c.prefix == 0 && c.className.size() >= kPrefixMark) {
            invalid("nom de classe de 240 octets ou plus sans octet d'indicateurs avant lui");
        }
        shortString(c.className, "nom de classe");
        shortString(c.name, "nom de composant");
        open_.push_back({Level::Properties, index, 0});
    }

    void writeProperty(const Property& p) {
        // The length byte of an empty name is zero, which would end the property list in its
        // place.
        if (p.name.empty()) invalid("nom de propriété vide");
        shortString(p.name, "nom de propriété");
        writeValue(p.value);
    }

    // Writes the type byte and the payload, except that a list or collection only opens a level
    // here; writeTree adds its elements and closing zero later. The caller must therefore write
    // nothing more that belongs after this value.
    void writeValue(Index index) {
        const Value& v = form_.values[index];
        out_ += static_cast<char>(v.type);
        switch (v.type) {
            case ValueType::Null:
            case ValueType::False:
            case ValueType::True:
            case ValueType::Nil:
                break;
            case ValueType::Int8:
                checkRange(v, std::numeric_limits<std::int8_t>::min(), std::numeric_limits<std::int8_t>::max());
                little(static_cast<std::uint64_t>(v.number), 1);
                break;
            case ValueType::Int16:
                checkRange(v, std::numeric_limits<std::int16_t>::min(), std::numeric_limits<std::int16_t>::max());
                little(static_cast<std::uint64_t>(v.number), 2);
                break;
            case ValueType::Int32:
                checkRange(v, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max());
                little(static_cast<std::uint64_t>(v.number), 4);
                break;
            // The number holds raw bits and not an integer value, so there is no range check; the
            // low four bytes go out as they came in.
            case ValueType::Single: little(static_cast<std::uint64_t>(v.number), 4); break;
            case ValueType::Int64:
            case ValueType::Currency:
            case ValueType::Date:
                little(static_cast<std::uint64_t>(v.number), 8);
                break;
            case ValueType::Extended:
                if (v.bytes.size() != 10) invalid("vaExtended qui n'a pas 10 octets");
                out_ += v.bytes;
                break;
            case ValueType::String:
            case ValueType::Ident:
                shortString(v.bytes, valueTypeName(v.type).data());
                break;
            case ValueType::Binary:
            case ValueType::LString:
            case ValueType::Utf8String:
                counted(v.bytes, 1);
                break;
            case ValueType::WString:
                if (v.bytes.size() % 2 != 0) invalid("vaWString d'un nombre impair d'octets");
                counted(v.bytes, 2);
                break;
            case ValueType::Set:
                // Only the text of each element is used, not its type. An empty one would read
                // back as the end of the set.
                for (Index e : v.items) {
                    const std::string& name = form_.values[e].bytes;
                    if (name.empty()) invalid("élément d'ensemble vide");
                    shortString(name, "élément d'ensemble");
                }
                out_ += '\0';
                break;
            case ValueType::List: open_.push_back({Level::List, index, 0}); break;
            case ValueType::Collection: open_.push_back({Level::Collection, index, 0}); break;
        }
    }

    // How many things a level holds: properties, children, elements or items.
    std::size_t count(const Open& o) const {
        switch (o.level) {
            case Level::Properties: return form_.components[o.index].properties.size();
            case Level::ItemProperties: return form_.items[o.index].properties.size();
            case Level::Children: return form_.components[o.index].children.size();
            case Level::List:
            case Level::Collection: return form_.values[o.index].items.size();
        }
        return 0;
    }

    // Each turn writes one thing of the innermost open level, or its end: a
    // zero byte for every level; a component's children follow its properties.
    void writeTree() {
        while (!open_.empty()) {
            const std::size_t at = open_.size() - 1;
            // Copied before next is raised, so top.next still names the element to write now. It
            // also stays valid when writeElement pushes a level and open_ is reallocated.
            const Open top = open_[at];
            if (top.next == count(top)) {
                out_ += '\0';
                if (top.level == Level::Properties) {
                    // Starts again at 0 for the children. A component with one property and no
                    // children takes three turns: the property, a zero that switches to Children,
                    // and a zero that pops the entry.
                    open_[at] = {Level::Children, top.index, 0};
                } else {
                    open_.pop_back();
                }
                continue;
            }
            ++open_[at].next;  // before writing: a list or a child opens a level above this one
            writeElement(top);
        }
    }

    void writeElement(const Open& top) {
        switch (top.level) {
            case Level::Properties: writeProperty(form_.components[top.index].properties[top.next]); break;
            case Level::ItemProperties: writeProperty(form_.items[top.index].properties[top.next]); break;
            case Level::Children: writeComponent(form_.components[top.index].children[top.next]); break;
            case Level::List: {
                const Index element = form_.values[top.index].items[top.next];
                // Null has code 0, the same byte as the end of the list, so the elements after it
                // would be read as something else. As the value of a property it is allowed,
                // because a value is always expected there.
                if (form_.values[element].type == ValueType::Null) invalid("vaNull dans une liste");
                writeValue(element);
                break;
            }
            case Level::Collection: {
                const Index itemIndex = form_.values[top.index].items[top.next];
                const CollectionItem& item = form_.items[itemIndex];
                if (item.order) {
                    // Only these widths are read back as an order value.
                    const ValueType t = form_.values[*item.order].type;
                    if (t != ValueType::Int8 && t != ValueType::Int16 && t != ValueType::Int32) {
                        invalid("ordre d'élément qui n'est pas un entier de 8, 16 ou 32 bits");
                    }
                    writeValue(*item.order);
                }
                // Each item is marked as a list, the mark readCollectionItem insists on after the
                // optional order. The properties follow in later turns, and the zero that ends
                // them also ends the item.
                out_ += static_cast<char>(ValueType::List);
                open_.push_back({Level::ItemProperties, itemIndex, 0});
                break;
            }
        }
    }

    const Form& form_;
    std::string out_;
    std::vector<Open> open_;
};

}  // namespace

// Looks at the first bytes only: the signature, or the resource mark followed by 0x0A, the low
// byte of the type field. A true result does not promise that readBinaryForm will succeed.
bool isBinaryForm(std::string_view bytes) {
    return bytes.starts_with(kSignature) ||
           (bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == kResourceMark && bytes[1] == 0x0A);
}

// The Reader lives until the end of this statement, so its view and reference stay valid. The
// strings in the returned Form are copies, and the caller may drop the bytes afterwards.
Form readBinaryForm(std::string_view bytes, const std::string& file) { return Reader(bytes, file).read(); }

std::string writeBinaryForm(const Form& form) { return Writer(form).write(); }

}  // namespace porter::forms
