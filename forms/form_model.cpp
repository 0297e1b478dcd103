/*
 * Builds values into a form's flat arrays, compares two forms, and makes the errors that carry a
 * place in a text or a stream. Everything in a form refers to its parts by index, so the
 * comparison follows pairs of indices, one from each form, and does not compare the indices
 * themselves. It walks the component tree first, gathering the pairs of property values it meets,
 * then works through those values until none is left or a difference appears.
 */
#include "forms/form_model.h"

#include <array>
#include <limits>
#include <utility>

namespace porter::forms {

namespace {

// Indexed by the number of the ValueType, so the order must follow the enumeration. An entry left
// out at the end would still compile and give an empty name.
constexpr std::array<std::string_view, kValueTypeCount> kValueTypeNames = {
    "vaNull",   "vaList",     "vaInt8",   "vaInt16",  "vaInt32",    "vaExtended", "vaString",
    "vaIdent",  "vaFalse",    "vaTrue",   "vaBinary", "vaSet",      "vaLString",  "vaNil",
    "vaCollection", "vaSingle", "vaCurrency", "vaDate", "vaWString", "vaInt64",   "vaUTF8String",
};

// Compares what a value holds itself. Only the count of items is checked here, since equal forms
// may keep the same items at different indices; sameForm pairs the items afterwards.
// Floating-point numbers are held as bits, so 0 and -0 differ.
bool sameValueHead(const Value& a, const Value& b) {
    return a.type == b.type && a.number == b.number && a.bytes == b.bytes && a.items.size() == b.items.size();
}

}  // namespace

std::string_view valueTypeName(ValueType type) { return kValueTypeNames[static_cast<std::size_t>(type)]; }

// When both flags are set, "inherited" wins over "inline".
std::string_view Component::keyword() const {
    if (flags() & kFlagInherited) return "inherited";
    if (flags() & kFlagInline) return "inline";
    return "object";
}

// Hands back an index rather than a reference, because a later push_back may move the whole array.
Index Form::addValue(Value value) {
    values.push_back(std::move(value));
    return static_cast<Index>(values.size() - 1);
}

// The ranges are signed: 127 becomes an Int8, 128 an Int16, 40000 an Int32 and 2147483648 an
// Int64.
Index Form::addInteger(std::int64_t n) {
    Value v;
    v.number = n;
    if (n >= std::numeric_limits<std::int8_t>::min() && n <= std::numeric_limits<std::int8_t>::max()) {
        v.type = ValueType::Int8;
    } else if (n >= std::numeric_limits<std::int16_t>::min() && n <= std::numeric_limits<std::int16_t>::max()) {
        v.type = ValueType::Int16;
    } else if (n >= std::numeric_limits<std::int32_t>::min() && n <= std::numeric_limits<std::int32_t>::max()) {
        v.type = ValueType::Int32;
    } else {
        v.type = ValueType::Int64;
    }
    return addValue(std::move(v));
}

bool sameForm(const Form& a, const Form& b) {
    if (a.padding != b.padding || a.trailer != b.trailer || a.resource.has_value() != b.resource.has_value()) {
        return false;
    }
    if (a.resource) {
        const ResourceHeader& x = *a.resource;
        const ResourceHeader& y = *b.resource;
        if (x.type != y.type || x.name != y.name || x.nameIsNumber != y.nameIsNumber ||
            x.nameNumber != y.nameNumber || x.memoryFlags != y.memoryFlags) {
            return false;
        }
    }
    // The walk below starts at component 0 of both forms, so an empty form has to be settled
    // first.
    if (a.components.empty() || b.components.empty()) return a.components.empty() && b.components.empty();

    // Pairs still to compare, walked with explicit stacks.
    std::vector<std::pair<Index, Index>> values;
    // Names must match in the same order. The values are only queued, so a mismatch inside them is
    // found by the second loop.
    auto sameProperties = [&](const std::vector<Property>& p, const std::vector<Property>& q) {
        if (p.size() != q.size()) return false;
        for (std::size_t i = 0; i < p.size(); ++i) {
            if (p[i].name != q[i].name) return false;
            values.emplace_back(p[i].value, q[i].value);
        }
        return true;
    };
    auto sameOptional = [&](const std::optional<Index>& p, const std::optional<Index>& q) {
        if (p.has_value() != q.has_value()) return false;
        if (p) values.emplace_back(*p, *q);
        return true;
    };

    std::vector<std::pair<Index, Index>> components{{0, 0}};
    while (!components.empty()) {
        // The pair is copied before pop_back destroys it.
        const auto [i, j] = components.back();
        components.pop_back();
        const Component& x = a.components[i];
        const Component& y = b.components[j];
        // Equal child counts are established here, which lets the loop below index both lists with
        // the same k.
        if (x.prefix != y.prefix || x.className != y.className || x.name != y.name ||
            x.children.size() != y.children.size() || !sameOptional(x.childPos, y.childPos) ||
            !sameProperties(x.properties, y.properties)) {
            return false;
        }
        for (std::size_t k = 0; k < x.children.size(); ++k) components.emplace_back(x.children[k], y.children[k]);
    }
    while (!values.empty()) {
        const auto [i, j] = values.back();
        values.pop_back();
        const Value& x = a.values[i];
        const Value& y = b.values[j];
        if (!sameValueHead(x, y)) return false;
        // The items of a collection index Form::items, while those of a list or set index
        // Form::values, so the two cases must stay apart.
        if (x.type == ValueType::Collection) {
            for (std::size_t k = 0; k < x.items.size(); ++k) {
                const CollectionItem& p = a.items[x.items[k]];
                const CollectionItem& q = b.items[y.items[k]];
                if (!sameOptional(p.order, q.order) || !sameProperties(p.properties, q.properties)) return false;
            }
        } else {
            for (std::size_t k = 0; k < x.items.size(); ++k) values.emplace_back(x.items[k], y.items[k]);
        }
    }
    return true;
}

FormError::FormError(const std::string& file, long line, long column, std::uint64_t offset,
                     const std::string& placed, std::string message)
    : FileError(file, line, placed, column), offset_(offset), message_(std::move(message)) {}

FormError FormError::atText(const std::string& file, long line, long column, const std::string& message) {
    return FormError(file, line, column, 0, message, message);
}

// The place goes into the text handed to FileError, while message_ keeps the bare message.
FormError FormError::atByte(const std::string& file, std::uint64_t offset, const std::string& message) {
    return FormError(file, 0, 0, offset, "octet " + std::to_string(offset) + " : " + message, message);
}

FormError FormError::inFile(const std::string& file, const std::string& message) {
    return FormError(file, 0, 0, 0, message, message);
}

}  // namespace porter::forms
