// The egg report's small rules: eggs per sales unit read from the pack size before "SZT",
// the remark kept only when it looks like an invoice number, and the last day of a month with
// the full leap-year rule.
#include "tasks/egg_rules.h"

#include <gtest/gtest.h>

namespace vq5::tasks {
namespace {

TEST(EggRules, EggsArePackSizeTimesQuantity) {
    struct Case {
        const char* name;
        double quantity;
        double eggs;
    };
    const Case cases[] = {
        {"JAJA L 30SZT", 2, 60},         // the number right before SZT
        {"JAJA M 10 SZT", 3, 30},        // blanks between number and SZT are passed over
        {"JAJA LUZEM", 7, 7},            // no SZT: every unit is one egg
        {"JAJA M 10 szt", 3, 3},         // SZT must be upper case as stored
        {"JAJA 30SZT 10SZT", 1, 30},     // the first SZT counts
        {"JAJA XL/SZT", 4, 4},           // no digit before SZT
        {"JAJA 12 x  SZT", 2, 24},       // any non-digits are passed over to the number
        {"JAJA 12      SZT", 2, 2},      // the number stands more than six places back
        {"JAJA 1234567SZT", 1, 234567},  // at most six places are read
        {"SZT JAJA", 5, 5},              // nothing before SZT
        {"5SZT", 1.5, 7.5},              // the name may start with the number
        {"JAJA 2 30SZT", 1, 30},         // the first non-digit after the number stops it
    };
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(ILE_SZT(c.name, c.quantity), c.eggs) << c.name;
    }
}

TEST(EggRules, RemarkIsKeptOnlyWithADigit) {
    EXPECT_EQ(NUMER_FV("FV 12/2026"), "FV 12/2026");
    EXPECT_EQ(NUMER_FV("  7 "), "  7 ");
    EXPECT_EQ(NUMER_FV("GOTOWKA"), "");
    EXPECT_EQ(NUMER_FV(""), "");
}

TEST(EggRules, LastDayOfTheMonthOfADate) {
    struct Case {
        const char* date;
        const char* last;
    };
    const Case cases[] = {
        {"15.01.2026", "31.01.2026"}, {"01.04.2026", "30.04.2026"}, {"10.02.2026", "28.02.2026"},
        {"10.02.2024", "29.02.2024"}, {"10.02.1900", "28.02.1900"}, {"29.02.2000", "29.02.2000"},
        {"31.12.1999", "31.12.1999"}, {"05.11.2005", "30.11.2005"},
    };
    for (const Case& c : cases) EXPECT_EQ(K_MIES_XX(c.date), c.last) << c.date;
}

}  // namespace
}  // namespace vq5::tasks
