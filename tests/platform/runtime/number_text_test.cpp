// Numbers as fixed-width texts: alignment, rounding half away from zero despite binary
// fractions, the sign of values that round to zero, overflow into '*', and reading numeric
// field texts back.
#include "platform/runtime/number_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace vq5 {
namespace {

TEST(NumberText, LaysOutRoundsAndOverflows) {
    struct Case {
        double value;
        int width, decimals;
        std::string expected;
    };
    const Case cases[] = {
        // layout
        {12.3, 7, 2, "  12.30"},
        {-12.3, 7, 2, " -12.30"},
        {5, 6, 0, "     5"},
        {0.05, 4, 2, "0.05"},
        {-0.5, 5, 1, " -0.5"},
        {0, 4, 1, " 0.0"},
        {1234567.891, 15, 2, "     1234567.89"},
        {123456789012.0, 12, 0, "123456789012"},
        // half away from zero, also where the binary value lies just below the half
        {2.675, 6, 2, "  2.68"},
        {1.005, 4, 2, "1.01"},
        {-2.675, 6, 2, " -2.68"},
        {-1.005, 5, 2, "-1.01"},
        {0.125, 4, 2, "0.13"},
        {0.5, 1, 0, "1"},
        {1.5, 1, 0, "2"},
        {2.5, 1, 0, "3"},  // not to even
        {-2.5, 2, 0, "-3"},
        {0.45, 3, 1, "0.5"},
        {8.345, 5, 2, " 8.35"},
        {1.15 * 100, 4, 0, " 115"},  // 114.99999999999999 in binary
        {0.1 + 0.2, 4, 2, "0.30"},
        {2.674999, 4, 2, "2.67"},
        {99.994, 5, 2, "99.99"},
        {0.00000001, 10, 8, "0.00000001"},
        // a carry that adds a digit
        {9.995, 5, 2, "10.00"},
        {-9.5, 3, 0, "-10"},
        // values that round to zero show no sign
        {-0.0, 4, 1, " 0.0"},
        {-0.004, 5, 2, " 0.00"},
        {-0.4, 2, 0, " 0"},
        {-1e-300, 3, 0, "  0"},
        // overflow fills the whole field
        {123.456, 5, 2, "*****"},
        {99.995, 5, 2, "*****"},
        {-12.5, 3, 1, "***"},
        {-1, 1, 0, "*"},
        {1e20, 10, 0, "**********"},
        {1e300, 6, 2, "******"},
        {1, 3, 5, "***"},
        {std::numeric_limits<double>::infinity(), 4, 0, "****"},
        {-std::numeric_limits<double>::infinity(), 4, 0, "****"},
        {std::numeric_limits<double>::quiet_NaN(), 4, 0, "****"},
        // odd arguments
        {5, 0, 0, ""},
        {5, 3, -2, "  5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.value) + " width " + std::to_string(c.width) + " decimals " +
                     std::to_string(c.decimals));
        EXPECT_EQ(number_text(c.value, c.width, c.decimals), c.expected);
    }
}

TEST(NumberText, KeysOfWholeNumbersAreExact) {
    // STR(RECNO(), 6) and friends: every whole number of the width shows digit for digit.
    for (double n : {0.0, 1.0, 7.0, 99999.0, 999999.0, 123456789012345.0}) {
        const std::string text = number_text(n, 15, 0);
        EXPECT_EQ(std::stod(text), n) << text;
        EXPECT_EQ(text.size(), 15u);
    }
    EXPECT_EQ(number_text(999999, 6, 0), "999999");
    EXPECT_EQ(number_text(1000000, 6, 0), "******");
}

TEST(ParseNumberText, ReadsFieldTexts) {
    struct Case {
        std::string text;
        std::optional<double> expected;
    };
    const Case cases[] = {
        {"   12.50", 12.5},
        {"12.50   ", 12.5},
        {"-0.5", -0.5},
        {".5", 0.5},
        {"-.5", -0.5},
        {"5.", 5.0},
        {"  -3  ", -3.0},
        {"0012", 12.0},
        {"", 0.0},
        {"      ", 0.0},
        {"1 2", std::nullopt},
        {"- 5", std::nullopt},
        {"1,5", std::nullopt},
        {"+1", std::nullopt},
        {"1e5", std::nullopt},
        {"****", std::nullopt},
        {"--1", std::nullopt},
        {"1-", std::nullopt},
        {"1.2.3", std::nullopt},
        {"-", std::nullopt},
        {".", std::nullopt},
        {"-.", std::nullopt},
        {"\t1", std::nullopt},
        {std::string("1\0", 2), std::nullopt},
        {"nan", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("'" + c.text + "'");
        EXPECT_EQ(parse_number_text(c.text), c.expected);
    }
    const std::optional<double> zero = parse_number_text("-0");
    ASSERT_TRUE(zero.has_value());
    EXPECT_FALSE(std::signbit(*zero));
}

// What a numeric field writes, it reads back as the rounded value.
TEST(ParseNumberText, ReadsBackWhatNumberTextWrote) {
    for (double v : {0.0, 1.0, -1.0, 2.675, -2.675, 12345.678, -0.004, 0.1 + 0.2, 7.5e-3}) {
        for (int decimals : {0, 2, 3}) {
            const std::string text = number_text(v, 12, decimals);
            const std::optional<double> back = parse_number_text(text);
            ASSERT_TRUE(back.has_value()) << text;
            EXPECT_EQ(number_text(*back, 12, decimals), text);
            EXPECT_NEAR(*back, v, 0.5 * std::pow(10.0, -decimals) + 1e-12) << text;
        }
    }
}

}  // namespace
}  // namespace vq5
