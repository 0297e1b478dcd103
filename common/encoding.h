#pragma once
// Re-encoding of 8-bit text to UTF-8 through iconv.

#include <string>
#include <string_view>

namespace porter {

// Converts text from the single-byte code page `fromCharset` (an iconv name
// such as "ISO-8859-1" or "WINDOWS-1252") to UTF-8. A byte the code page leaves
// undefined is taken as the ISO-8859-1 character of the same code, so no byte is
// ever lost. Raises EngineError when iconv does not know the code page.
std::string toUtf8(std::string_view text, const char* fromCharset);

}  // namespace porter
