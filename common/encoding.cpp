/*
 * Converts single-byte text to UTF-8 through iconv, and recognises text that is UTF-8 already. The
 * two public functions share no state: toUtf8 opens its own iconv descriptor on each call and
 * turns to appendLatin1 for a byte iconv refuses, while isMultiByteUtf8 checks the bytes by hand.
 */
#include "encoding.h"

#include <iconv.h>

#include <cerrno>

#include "errors.h"

namespace porter {
namespace {

// 0xE9 gives 0xC3 (0xC0 | 3) then 0xA9 (0x80 | 0x29).
void appendLatin1(std::string& out, unsigned char c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

}  // namespace

std::string toUtf8(std::string_view text, const char* fromCharset) {
    iconv_t cd = ::iconv_open("UTF-8", fromCharset);
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        throw EngineError(std::string("codage inconnu : ") + fromCharset);
    }
    std::string out;
    out.reserve(text.size() + text.size() / 8 + 16);
    char* in = const_cast<char*>(text.data());
    std::size_t inLeft = text.size();
    char buf[8192];
    while (inLeft > 0) {
        char* o = buf;
        std::size_t oLeft = sizeof buf;
        const std::size_t r = ::iconv(cd, &in, &inLeft, &o, &oLeft);
        out.append(buf, sizeof buf - oLeft);
        if (r == static_cast<std::size_t>(-1)) {
            // A full buffer is no failure: iconv has moved in and inLeft past what it converted,
            // and that part is already appended, so the loop just goes on.
            if (errno == E2BIG) continue;
            // An undefined byte of the code page: kept as its Latin-1 character.
            appendLatin1(out, static_cast<unsigned char>(*in));
            ++in;
            --inLeft;
            ::iconv(cd, nullptr, nullptr, nullptr, nullptr);
        }
    }
    ::iconv_close(cd);
    return out;
}

bool isMultiByteUtf8(std::string_view text) {
    bool multiByte = false;
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t n = text.size();
    for (std::size_t i = 0; i < n;) {
        const unsigned char c = s[i];
        if (c < 0x80) {
            ++i;
            continue;
        }
        // The lead byte gives the length and the range of the second byte,
        // which is where overlong forms, surrogates and values past U+10FFFF
        // show.
        std::size_t length = 0;
        unsigned char low = 0x80;
        unsigned char high = 0xBF;
        // 0xC0 and 0xC1 are left out because they could only start overlong forms of ASCII.
        if (c >= 0xC2 && c <= 0xDF) {
            length = 2;
        } else if (c >= 0xE0 && c <= 0xEF) {
            length = 3;
            if (c == 0xE0) low = 0xA0;
            if (c == 0xED) high = 0x9F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            length = 4;
            if (c == 0xF0) low = 0x90;
            if (c == 0xF4) high = 0x8F;
        } else {
            return false;
        }
        // The length is tested first, so a sequence cut by the end is never read past it:
        // "caf\xC3" has one byte left where two are needed.
        if (n - i < length || s[i + 1] < low || s[i + 1] > high) return false;
        for (std::size_t k = 2; k < length; ++k) {
            if (s[i + k] < 0x80 || s[i + k] > 0xBF) return false;
        }
        multiByte = true;
        i += length;
    }
    return multiByte;
}

}  // namespace porter
