#pragma once
// Binary forms built byte by byte for the tests, so that the reader is
// checked against the stream format itself rather than against the writer.

#include <cstdint>
#include <string>
#include <string_view>

namespace porter::forms::test {

struct Bytes {
    std::string s;

    Bytes& raw(std::string_view b) {
        s += b;
        return *this;
    }
    Bytes& u8(unsigned v) {
        s += static_cast<char>(v & 0xFF);
        return *this;
    }
    Bytes& le(std::uint64_t v, int n) {
        for (int i = 0; i < n; ++i) s += static_cast<char>((v >> (8 * i)) & 0xFF);
        return *this;
    }
    // A short string: its length in one byte, then its bytes.
    Bytes& str(std::string_view t) {
        u8(static_cast<unsigned>(t.size()));
        return raw(t);
    }
    operator std::string() const { return s; }
};

// "TPF0", a form "F: TF" with one property P holding the given value bytes
// (type code and payload), no children.
inline std::string formWithValue(std::string_view value) {
    return Bytes().raw("TPF0").str("TF").str("F").str("P").raw(value).u8(0).u8(0);
}

// The text Delphi writes for that form.
inline std::string textWithValue(std::string_view value) {
    return "object F: TF\r\n  P = " + std::string(value) + "\r\nend\r\n";
}

}  // namespace porter::forms::test
