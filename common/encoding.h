#pragma once
// Re-encoding of 8-bit text to UTF-8 through iconv, and the test that tells
// text already in UTF-8.

#include <string>
#include <string_view>

namespace porter {

// Converts text from the single-byte code page `fromCharset` (an iconv name
// such as "ISO-8859-1" or "WINDOWS-1252") to UTF-8. A byte the code page leaves
// undefined is taken as the ISO-8859-1 character of the same code, so no byte is
// ever lost. Raises EngineError when iconv does not know the code page.
std::string toUtf8(std::string_view text, const char* fromCharset);

// Whether text is already UTF-8: every byte above 127 belongs to a well-formed
// sequence (shortest form, no surrogate, at most U+10FFFF) and there is at least
// one such sequence. A single-byte text practically never passes: its accented
// letters would have to be followed by just the right symbols. Pure ASCII does
// not pass either; re-encoding it changes nothing.
bool isMultiByteUtf8(std::string_view text);

}  // namespace porter
