// VAL, the one reading of a number from the system's texts. Before it there were five readings
// that disagreed on leading blanks, signs and decimals; each row says which way this one goes.
#include <gtest/gtest.h>

#include "platform/runtime/val.h"

namespace vq5 {
namespace {

struct ValCase {
    const char* text;
    double number;
    int decimals;
};

TEST(Val, ReadsTheNumberATextBeginsWith) {
    const ValCase cases[] = {
        {"22", 22, 0},
        {"  22", 22, 0},  // a right-aligned VAT rate (blanks were not passed over by one copy)
        {" 22 ", 22, 0},  // blanks after the number end it
        {"-5", -5, 0},    // a sign counts (one copy read only digits)
        {"+5", 5, 0},
        {"  -12.50", -12.5, 2},  // decimals as written (two copies dropped them)
        {"1.25", 1.25, 2},
        {".5", 0.5, 1},
        {"5.", 5, 0},
        {"007", 7, 0},
        {"30SZT", 30, 0},  // the pack size before its unit
        {"12abc", 12, 0},
        {"1.2.3", 1.2, 1},
        {"ZW", 0, 0},  // a rate that is not a number
        {"", 0, 0},
        {"   ", 0, 0},
        {"-", 0, 0},
        {"- 5", 0, 0},  // a blank between sign and digits ends the number before it
        {".", 0, 0},
        {"\t7", 0, 0},      // a tab is not a blank (strtol took it as one)
        {"9100", 9100, 0},  // a printer port given in a configuration file
        {"12345678901", 12345678901.0, 0},
        {"      12", 12, 0},  // a carried document number
        {"12A", 12, 0},
        {"A12", 0, 0},
        {" -3.5x", -3.5, 1},
    };
    for (const ValCase& c : cases) {
        const Value v = VAL(c.text);
        ASSERT_TRUE(v.is_number()) << '"' << c.text << '"';
        EXPECT_DOUBLE_EQ(v.as_number(), c.number) << '"' << c.text << '"';
        EXPECT_EQ(v.decimals(), c.decimals) << '"' << c.text << '"';
    }
}

}  // namespace
}  // namespace vq5
