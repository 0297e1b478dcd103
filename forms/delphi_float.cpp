#include "forms/delphi_float.h"

#include <locale.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace porter::forms {

static_assert(std::numeric_limits<long double>::digits == 64, "long double must be the x87 80-bit extended type");

namespace {

// The decimal digits of a value rounded to a number of significant digits:
// value = 0.d1d2d3... * 10^(exponent + 1), digits without trailing zeros.
struct Decimal {
    bool negative = false;
    std::string digits;
    int exponent = 0;  // of the first digit: 1.5 has exponent 0, 0.015 has -2
};

// printf's rounding is exact. Its decimal point follows the locale, so the
// digits are picked out instead of reading the text as a whole.
Decimal decimalOf(long double value, int significant) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*Le", significant - 1, value);
    Decimal d;
    const char* p = buf;
    if (*p == '-') {
        d.negative = true;
        ++p;
    }
    for (; *p != 'e' && *p != '\0'; ++p) {
        if (*p >= '0' && *p <= '9') d.digits += *p;
    }
    if (*p == 'e') d.exponent = std::atoi(p + 1);
    while (d.digits.size() > 1 && d.digits.back() == '0') d.digits.pop_back();
    return d;
}

std::optional<std::string> special(long double value) {
    if (std::isnan(value)) return "NAN";
    if (std::isinf(value)) return value > 0 ? "INF" : "-INF";
    return std::nullopt;
}

// "1E20", "1.5E-7": Delphi's scientific form of FloatToStr.
std::string scientific(const Decimal& d) {
    std::string out = d.negative ? "-" : "";
    out += d.digits[0];
    if (d.digits.size() > 1) out += "." + d.digits.substr(1);
    out += "E" + std::to_string(d.exponent);
    return out;
}

// The digits placed around the decimal point, with at least minDecimals
// decimals (zeros added) and no point when there are none.
std::string fixedPoint(const Decimal& d, std::size_t minDecimals) {
    std::string out = d.negative ? "-" : "";
    std::string integral;
    std::string fraction;
    if (d.exponent >= 0) {
        const std::size_t n = static_cast<std::size_t>(d.exponent) + 1;
        integral = d.digits.substr(0, std::min(n, d.digits.size()));
        integral.append(n > d.digits.size() ? n - d.digits.size() : 0, '0');
        fraction = n < d.digits.size() ? d.digits.substr(n) : "";
    } else {
        integral = "0";
        fraction = std::string(static_cast<std::size_t>(-d.exponent - 1), '0') + d.digits;
    }
    if (fraction.size() < minDecimals) fraction.append(minDecimals - fraction.size(), '0');
    out += integral;
    if (!fraction.empty()) out += "." + fraction;
    return out;
}

// Rounding the largest numbers of a type up could give a text beyond the
// type's range, which would read back as an overflow: such a text is rounded
// down instead, by its last digit.
void keepWithin(Decimal& d, long double largest) {
    const std::string text = "0." + d.digits + "e" + std::to_string(d.exponent + 1);
    const std::optional<long double> back = parseDecimal(text);
    if (back && std::fabs(*back) > largest && d.digits.back() != '0') --d.digits.back();
}

std::string generalFormat(long double value, int precision, long double largest) {
    if (auto s = special(value)) return *s;
    if (value == 0) return "0";
    Decimal d = decimalOf(value, precision);
    keepWithin(d, largest);
    if (d.exponent < -5 || d.exponent >= precision) return scientific(d);
    return fixedPoint(d, 0);
}

}  // namespace

long double extendedToLongDouble(std::string_view tenBytes) {
    long double value = 0;
    std::memset(&value, 0, sizeof value);
    std::memcpy(&value, tenBytes.data(), std::min<std::size_t>(tenBytes.size(), 10));
    return value;
}

std::string longDoubleToExtended(long double value) {
    char bytes[sizeof(long double)];
    std::memcpy(bytes, &value, sizeof value);
    return std::string(bytes, 10);
}

std::string delphiFloatToStr(long double value, long double largest) { return generalFormat(value, 15, largest); }

std::string delphiExtendedToText(long double value) {
    constexpr int kPrecision = 16;
    constexpr std::size_t kDecimals = 18;
    if (auto s = special(value)) return *s;
    if (value == 0) return "0." + std::string(kDecimals, '0');
    const Decimal d = decimalOf(value, kPrecision);
    if (d.exponent >= kPrecision) return generalFormat(value, kPrecision, std::numeric_limits<long double>::max());
    if (kPrecision - 1 - d.exponent > static_cast<int>(kDecimals)) {
        // Sixteen digits would reach past the 18th decimal: round there.
        char buf[80];
        std::snprintf(buf, sizeof buf, "%.18Lf", value);
        std::string out;
        bool nonzero = false;
        for (const char* p = buf; *p != '\0'; ++p) {
            if (*p >= '0' && *p <= '9') {
                out += *p;
                nonzero = nonzero || *p != '0';
            } else if (*p == '-') {
                out += '-';
            } else {
                out += '.';
            }
        }
        if (!nonzero && !out.empty() && out[0] == '-') out.erase(0, 1);
        return out;
    }
    return fixedPoint(d, kDecimals);
}

std::optional<long double> parseDecimal(std::string_view text) {
    static const locale_t c = ::newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    // strtold also takes blanks, "inf", "nan" and hexadecimal numbers.
    if (text.empty() || text.find_first_not_of("0123456789.eE+-") != std::string_view::npos) return std::nullopt;
    const std::string s(text);
    char* end = nullptr;
    const long double value = ::strtold_l(s.c_str(), &end, c);
    if (end != s.c_str() + s.size()) return std::nullopt;
    return value;
}

}  // namespace porter::forms
