// The first and last day of a month folder, across the century and in leap years.
#include "state/period.h"

#include <gtest/gtest.h>

namespace vq5::state {
namespace {

struct PeriodCase {
    const char* period;
    const char* first;
    const char* last;
};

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

}  // namespace
}  // namespace vq5::state
