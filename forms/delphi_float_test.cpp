#include "forms/delphi_float.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace porter::forms {
namespace {

// Both texts Delphi writes for a number: FloatToStr (singles, currencies and
// dates) and the extended form of a text form file.
TEST(DelphiFloat, TextsOfNumbers) {
    struct Case_ {
        long double value;
        const char* floatToStr;
        const char* extended;
    };
    const long double inf = std::numeric_limits<long double>::infinity();
    const Case_ cases[] = {
        {0.0L, "0", "0.000000000000000000"},
        {0.75L, "0.75", "0.750000000000000000"},
        {1.0L, "1", "1.000000000000000000"},
        {-0.5L, "-0.5", "-0.500000000000000000"},
        {-700000.0L, "-700000", "-700000.000000000000000000"},
        // 15 and 16 significant digits of the same number.
        {44.979166666666666667L, "44.9791666666667", "44.979166666666670000"},
        {41500.333333333333333L, "41500.3333333333", "41500.333333333330000000"},
        // Rounding to 15 digits carries into a new digit: scientific from 1E15 on.
        {999999999999999.9L, "1E15", "999999999999999.900000000000000000"},
        {123456789012345678.0L, "1.23456789012346E17", "1.234567890123457E17"},
        {1e20L, "1E20", "1E20"},
        // Below 0.00001 FloatToStr turns scientific; the extended text rounds
        // at its 18th decimal and drops the sign of what rounds to zero.
        {0.00001L, "0.00001", "0.000010000000000000"},
        {1.5e-7L, "1.5E-7", "0.000000150000000000"},
        {1e-20L, "1E-20", "0.000000000000000000"},
        {-1e-20L, "-1E-20", "0.000000000000000000"},
        {std::numeric_limits<long double>::quiet_NaN(), "NAN", "NAN"},
        {inf, "INF", "INF"},
        {-inf, "-INF", "-INF"},
    };
    for (const auto& t : cases) {
        EXPECT_EQ(delphiFloatToStr(t.value), t.floatToStr) << t.extended;
        EXPECT_EQ(delphiExtendedToText(t.value), t.extended) << t.floatToStr;
    }
}

// The largest numbers of a type, rounded up, would read back as overflows.
TEST(DelphiFloat, LargestNumbersStayInRange) {
    EXPECT_EQ(delphiFloatToStr(std::numeric_limits<double>::max(), std::numeric_limits<double>::max()),
              "1.79769313486231E308");
    EXPECT_EQ(delphiFloatToStr(-9223372036854775807.0L - 1, 9223372036854775807.0L), "-9.22337203685477E18");
    EXPECT_EQ(delphiFloatToStr(std::numeric_limits<double>::max()), "1.79769313486232E308");
    EXPECT_EQ(delphiExtendedToText(std::numeric_limits<long double>::max()), "1.189731495357231E4932");
}

TEST(DelphiFloat, ExtendedBytes) {
    struct Case_ {
        long double value;
        std::string bytes;
    };
    const Case_ cases[] = {
        {1.0L, std::string("\0\0\0\0\0\0\0\x80\xFF\x3F", 10)},
        {-2.0L, std::string("\0\0\0\0\0\0\0\x80\x00\xC0", 10)},
        {0.75L, std::string("\0\0\0\0\0\0\0\xC0\xFE\x3F", 10)},
        {0.0L, std::string(10, '\0')},
    };
    for (const auto& t : cases) {
        EXPECT_EQ(longDoubleToExtended(t.value), t.bytes) << static_cast<double>(t.value);
        EXPECT_EQ(extendedToLongDouble(t.bytes), t.value);
    }
}

TEST(DelphiFloat, DecimalTokens) {
    EXPECT_EQ(parseDecimal("1.5"), 1.5L);
    EXPECT_EQ(parseDecimal("1."), 1.0L);
    EXPECT_EQ(parseDecimal("-2.5E-3"), -2.5E-3L);
    EXPECT_EQ(parseDecimal("18.897650000000000000"), 18.89765L);
    const auto huge = parseDecimal("1e5000");
    ASSERT_TRUE(huge.has_value());
    EXPECT_TRUE(std::isinf(*huge));
    for (const char* bad : {"", "abc", "1.5x", " 1"}) EXPECT_FALSE(parseDecimal(bad).has_value()) << bad;
}

}  // namespace
}  // namespace porter::forms
