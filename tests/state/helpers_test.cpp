// The period and rounding helpers and the rights test, directly and as the procedures the
// system calls by name.
#include <cmath>

#include <gtest/gtest.h>

#include "platform/runtime/errors.h"

#include "state/period.h"
#include "state/register.h"
#include "state/rights.h"
#include "state/rounding.h"
#include "state_test_station.h"

namespace vq5::state {
namespace {

using testing::TestStation;

// A month folder written as YY\MM, with the expected first and last day as DD.MM.YYYY text.
struct PeriodCase {
    const char* period;
    const char* first;
    const char* last;
};

// These cases put 90 to 99 in the 1900s and 00 to 24 in the 2000s. Februaries follow leap years,
// including 2000.
TEST(Period, FirstAndLastDayOfAMonthFolder) {
    const PeriodCase cases[] = {
        {"24\\02", "01.02.2024", "29.02.2024"},
        {"23\\02", "01.02.2023", "28.02.2023"},
        {"99\\12", "01.12.1999", "31.12.1999"},
        {"05\\11", "01.11.2005", "30.11.2005"},
        {"00\\02", "01.02.2000", "29.02.2000"},
        {"90\\01", "01.01.1990", "31.01.1990"},
        {"96\\02", "01.02.1996", "29.02.1996"},
        {"21\\04", "01.04.2021", "30.04.2021"},
        {"21\\06", "01.06.2021", "30.06.2021"},
        {"21\\09", "01.09.2021", "30.09.2021"},
        {"21\\03", "01.03.2021", "31.03.2021"},
        {"21\\05", "01.05.2021", "31.05.2021"},
        {"21\\07", "01.07.2021", "31.07.2021"},
        {"21\\08", "01.08.2021", "31.08.2021"},
        {"21\\10", "01.10.2021", "31.10.2021"},
        // A month outside the lists counts as February; nothing else is checked.
        {"21\\13", "01.13.2021", "28.13.2021"},
        {"24\\1", "01.1.2024", "29.1.2024"},
        {"", "01..20", "29..20"},
    };
    for (const PeriodCase& c : cases) {
        SCOPED_TRACE(c.period);
        EXPECT_EQ(P_MIES(c.period), c.first);
        EXPECT_EQ(K_MIES_FK(c.period), c.last);
    }
}

// The expected results for NEWROUND and for plain_round from the same input.
struct RoundCase {
    double x;
    int decimals;
    double newround;
    double plain;
};

// plain_round rounds a half away from zero, so -2.5 becomes -3. NEWROUND adds a hair first, so a
// value like 1.005, stored just below the half, still rounds up. Exact negative halves move
// towards zero instead: -0.125 becomes -0.12 and -1250 at -2 places becomes -1200.
TEST(Rounding, AmountsRoundHalvesUpAfterTheHair) {
    const RoundCase cases[] = {
        {1.005, 2, 1.01, 1.0},  // stored as 1.00499999...
        {2.5, 0, 3, 3},
        {-2.5, 0, -2, -3},  // the hair makes an exact negative half round towards zero
        {-2.51, 0, -3, -3},
        {1.15 * 100, 0, 115, 115},
        {0.125, 2, 0.13, 0.13},
        {-0.125, 2, -0.12, -0.13},
        {-0.004, 2, 0, 0},
        {1234.5678, 4, 1234.5678, 1234.5678},
        {1250, -2, 1300, 1300},
        {-1250, -2, -1200, -1300},
        {1e300, 2, 1e300, 1e300},
    };
    for (const RoundCase& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.x) + " to " + std::to_string(c.decimals));
        EXPECT_DOUBLE_EQ(NEWROUND(c.x, c.decimals), c.newround);
        EXPECT_DOUBLE_EQ(plain_round(c.x, c.decimals), c.plain);
    }
    // Rounding -0.004 to two places must give positive zero, not a signed negative zero.
    EXPECT_FALSE(std::signbit(NEWROUND(-0.004, 2)));
    EXPECT_EQ(round_money(1.005), 1.01);
}

// PRAWA(v, n) is false only when the n-th character of M_PRAWA is a capital N. A place past the
// end of the text, such as 4 in "TNT", or place 0, grants the right.
TEST(Rights, EveryRightIsGrantedUnlessItsPlaceHoldsN) {
    Vars v;
    v.set("M_PRAWA", Value::text(std::string(20, ' ')));
    EXPECT_TRUE(PRAWA(v, 1));
    EXPECT_TRUE(PRAWA(v, 20));
    v.set("M_PRAWA", Value::text("TNT"));
    EXPECT_TRUE(PRAWA(v, 1));
    EXPECT_FALSE(PRAWA(v, 2));
    EXPECT_TRUE(PRAWA(v, 3));
    EXPECT_TRUE(PRAWA(v, 4));
    EXPECT_TRUE(PRAWA(v, 0));
    v.set("M_PRAWA", Value::text("n"));  // only a capital N withholds
    EXPECT_TRUE(PRAWA(v, 1));
}

TEST(StateProcedures, TheSystemCallsTheHelpersByName) {
    TestStation st;
    register_procedures(st.session.procedures());
    st.tree.file("x.txt", " a b\r\n");
    // Names are matched whatever their letter case: slownik, CZYT_TXT and k_mies_fk all resolve.
    auto call = [&](const char* name, Args args) { return st.session.call(name, args); };

    EXPECT_TRUE(call("slownik", {}).as_logical());
    EXPECT_EQ(st.session.vars().get("ESC").as_number(), 27);
    EXPECT_EQ(call("Czyt_txt", {Value::text("X.TXT")}).as_text(), "ab");
    // Called without a file name, the procedure gives empty text.
    EXPECT_EQ(call("CZYT_TXT", {}).as_text(), "");
    EXPECT_EQ(call("P_MIES", {Value::text("05\\11")}).as_text(), "01.11.2005");
    EXPECT_EQ(call("k_mies_fk", {Value::text("24\\02")}).as_text(), "29.02.2024");

    // The result takes the requested two decimals, not the three of its argument.
    Value rounded = call("NEWROUND", {Value::number(1.005, 3), Value::number(2)});
    EXPECT_EQ(rounded.as_number(), 1.01);
    EXPECT_EQ(rounded.decimals(), 2);
    // With no decimals given it rounds to whole numbers, and the hair sends -2.5 to -2.
    EXPECT_EQ(call("NEWROUND", {Value::number(-2.5, 1)}).as_number(), -2);
    // A call with no arguments at all raises RuntimeError.
    EXPECT_THROW(call("NEWROUND", {}), RuntimeError);

    st.session.vars().set("M_PRAWA", Value::text("TN"));
    EXPECT_FALSE(call("PRAWA", {Value::number(2)}).as_logical());
    EXPECT_TRUE(call("PRAWA", {Value::number(1)}).as_logical());
}

}  // namespace
}  // namespace vq5::state
