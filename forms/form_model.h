#pragma once
// A Delphi form as data: the component tree with every kind of property value
// that the binary and text form formats carry, kept precisely enough that a
// binary form read and written back gives the same bytes (integer widths,
// string kinds, the 10 bytes of an extended number, the resource header).
//
// The tree is stored flat. Components, values and collection items live in
// three arrays of the Form and refer to one another by index, so a form nested
// 100,000 levels deep is built, compared, written and freed without recursion
// (a tree of owning pointers would free itself recursively and overflow the
// stack). Readers fill the arrays in document order, parents before children.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/errors.h"

namespace porter::forms {

// The value-type codes of Delphi's binary form stream, in their order.
enum class ValueType : std::uint8_t {
    Null,        // 0
    List,        // 1: values up to a Null end marker
    Int8,        // 2
    Int16,       // 3
    Int32,       // 4
    Extended,    // 5: 10-byte floating-point number
    String,      // 6: up to 255 bytes
    Ident,       // 7: identifier (enumeration value, colour name, event handler...)
    False,       // 8
    True,        // 9
    Binary,      // 10: 32-bit length and bytes (pictures, custom data)
    Set,         // 11: element names up to an empty name
    LString,     // 12: 32-bit length and bytes
    Nil,         // 13
    Collection,  // 14: items, each an optional order value and a property list
    Single,      // 15: 4-byte floating-point number
    Currency,    // 16: 64-bit integer, the amount times 10,000
    Date,        // 17: 8-byte floating-point number, days since 30/12/1899
    WString,     // 18: 32-bit count and UTF-16 units
    Int64,       // 19
    Utf8String,  // 20: 32-bit length and UTF-8 bytes
};
inline constexpr int kValueTypeCount = 21;

// The name Delphi gives a value type ("vaInt8"), for messages and tests.
std::string_view valueTypeName(ValueType type);

using Index = std::uint32_t;

// One property value. Which members are used depends on the type:
//   Int8, Int16, Int32, Int64   number: the integer
//   Currency                    number: the stored integer (amount times 10,000)
//   Single, Date                number: the bits of the IEEE number (4 or 8 bytes)
//   Extended                    bytes: its 10 bytes, little-endian as stored
//   String, LString, Utf8String bytes: the characters as stored
//   Ident                       bytes: the identifier
//   Binary                      bytes: the data
//   WString                     bytes: the UTF-16 units, 2 bytes each, little-endian
//   List                        items: indices into Form::values
//   Set                         items: indices into Form::values, Ident values (the names)
//   Collection                  items: indices into Form::items
//   Null, False, True, Nil      nothing
struct Value {
    ValueType type = ValueType::Null;
    std::int64_t number = 0;
    std::string bytes;
    std::vector<Index> items;
};

struct Property {
    std::string name;  // "Font.Name": dotted paths are one name
    Index value = 0;   // into Form::values
};

struct CollectionItem {
    std::optional<Index> order;  // an integer value ("item [2]"), into Form::values
    std::vector<Property> properties;
};

// Filer flags of a component header, the low bits of its prefix byte.
inline constexpr std::uint8_t kFlagInherited = 1;
inline constexpr std::uint8_t kFlagChildPos = 2;
inline constexpr std::uint8_t kFlagInline = 4;
inline constexpr std::uint8_t kPrefixMark = 0xF0;

struct Component {
    // The byte before the class name when there is one (0xF0 plus the flags),
    // 0 when there is none. Delphi writes one only when a flag is set.
    std::uint8_t prefix = 0;
    std::optional<Index> childPos;  // the integer after the prefix when kFlagChildPos is set
    std::string className;
    std::string name;  // empty for an unnamed component ("object TMenuItem")
    std::vector<Property> properties;
    std::vector<Index> children;  // into Form::components

    std::uint8_t flags() const { return prefix == 0 ? 0 : static_cast<std::uint8_t>(prefix & 0x0F); }
    // The keyword of the component's text header.
    std::string_view keyword() const;
};

// The 16-bit resource header Delphi puts before a binary form in a .dfm file.
struct ResourceHeader {
    std::uint16_t type = 10;  // RT_RCDATA
    // The resource name: a zero-terminated string (the class name in upper
    // case), or a 16-bit number when nameIsNumber.
    std::string name;
    bool nameIsNumber = false;
    std::uint16_t nameNumber = 0;
    std::uint16_t memoryFlags = 0x1030;
};

struct Form {
    std::optional<ResourceHeader> resource;
    std::vector<Component> components;  // components[0] is the form itself
    std::vector<Value> values;
    std::vector<CollectionItem> items;
    // Bytes after the stream's last end marker: still inside the resource
    // (its size counts them), then after the resource or the bare stream.
    std::string padding;
    std::string trailer;

    Index addValue(Value value);
    Index addInteger(std::int64_t n);  // the smallest integer type that holds n, as Delphi writes it
};

// Whether two forms hold the same tree with the same values, value types and
// bytes included; the order in which their arrays were filled does not matter.
bool sameForm(const Form& a, const Form& b);

// A form that cannot be read: a FileError, written as every error of the
// tools is. Text errors name the line and column (1-based): "Form1.dfm:812:7:
// message"; binary errors name the byte offset (0-based): "Form1.dfm: octet
// 1234 : message".
class FormError : public FileError {
public:
    static FormError atText(const std::string& file, long line, long column, const std::string& message);
    static FormError atByte(const std::string& file, std::uint64_t offset, const std::string& message);
    // A fault of the whole form, with no place: "Form1.dfm: message".
    static FormError inFile(const std::string& file, const std::string& message);

    const std::string& file() const { return path(); }
    std::uint64_t offset() const { return offset_; }  // 0 for a text error
    // The message alone, without the place (nor the byte offset).
    const std::string& message() const { return message_; }

private:
    FormError(const std::string& file, long line, long column, std::uint64_t offset, const std::string& placed,
              std::string message);
    std::uint64_t offset_;
    std::string message_;
};

}  // namespace porter::forms
