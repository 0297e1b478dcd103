#pragma once
// Floating-point numbers the way Delphi's form files hold them: the 10-byte
// extended type of the binary stream, and the decimal text Delphi writes for
// each floating-point value type in a text form.

#include <limits>
#include <optional>
#include <string>
#include <string_view>

namespace porter::forms {

// The x87 80-bit number of a 10-byte extended value (little-endian), and back.
// The machine's long double is that type on x86, which is all this program
// targets.
long double extendedToLongDouble(std::string_view tenBytes);
std::string longDoubleToExtended(long double value);

// Delphi's FloatToStr: the shortest text of the value rounded to 15
// significant digits, fixed-point when the value is at least 0.00001 and has
// at most 15 digits before the point, else scientific ("1E20", "1.5E-7");
// "NAN", "INF", "-INF" for the special values. Singles, currencies and dates
// are written so, each followed by its suffix letter. A value that would round
// beyond `largest` (the largest of its type) is rounded down instead, so that
// its text reads back.
std::string delphiFloatToStr(long double value,
                             long double largest = std::numeric_limits<long double>::max());

// How Delphi writes an extended value in a text form: rounded to 16
// significant digits and shown with 18 decimals ("0.750000000000000000",
// "44.979166666666670000"); values of 1E16 and more in scientific notation.
std::string delphiExtendedToText(long double value);

// The number of a float token of a text form ("1.5", "-2.5E-3", "1."), read in
// the C locale; too large a number gives an infinity, as the reader it must
// agree with does. Empty when the text is not a number.
std::optional<long double> parseDecimal(std::string_view text);

}  // namespace porter::forms
