#include "encoding.h"

#include <iconv.h>

#include <cerrno>

#include "errors.h"

namespace porter {
namespace {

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

}  // namespace porter
