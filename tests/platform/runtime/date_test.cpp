// Dates as day numbers: calendar validity around leap years and centuries, the fixed points
// of the day numbering, the screen text dd.mm.yyyy and the key text yyyymmdd including the
// empty date both ways, weekdays and month ends.
#include "platform/runtime/date.h"

#include <gtest/gtest.h>

#include <string>

namespace vq5 {
namespace {

// Builds a day number for a calendar date that must be valid. If make_date refuses it, the triple
// is reported as a test failure and kEmptyDate comes back, so the test goes on instead of throwing
// from value().
JulianDay date(int year, int month, int day) {
    const std::optional<JulianDay> d = make_date(year, month, day);
    EXPECT_TRUE(d.has_value()) << year << "-" << month << "-" << day;
    return d.value_or(kEmptyDate);
}

TEST(Calendar, ValidityAroundLeapYearsAndBounds) {
    struct Case {
        int year, month, day;
        bool valid;
    };
    // Century rule: 1900 and 2100 are not leap years, 1600 and 2000 are. Years outside 1..9999 are
    // refused, even year 0 and -4, which divide by four.
    const Case cases[] = {
        {1900, 2, 29, false}, {2000, 2, 29, true},  {2024, 2, 29, true},  {2023, 2, 29, false},
        {2100, 2, 29, false}, {1600, 2, 29, true},  {2024, 2, 30, false}, {1900, 2, 28, true},
        {2024, 4, 30, true},  {2024, 4, 31, false}, {2024, 12, 31, true}, {2024, 13, 1, false},
        {2024, 0, 1, false},  {2024, 1, 0, false},  {2024, 1, 32, false}, {1, 1, 1, true},
        {9999, 12, 31, true}, {0, 12, 31, false},   {10000, 1, 1, false}, {-4, 2, 29, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.year) + "-" + std::to_string(c.month) + "-" +
                     std::to_string(c.day));
        EXPECT_EQ(is_valid_date(c.year, c.month, c.day), c.valid);
        // The checking function and the constructing one must agree on every row.
        EXPECT_EQ(make_date(c.year, c.month, c.day).has_value(), c.valid);
    }
}

TEST(Calendar, DayNumbersOfKnownDays) {
    // These are the usual Julian day numbers, so the numbering counts whole days from the same
    // origin as astronomy.
    EXPECT_EQ(date(2000, 1, 1), 2451545);
    EXPECT_EQ(date(1970, 1, 1), 2440588);
    EXPECT_EQ(date(1858, 11, 17), 2400001);  // the day the modified day number 0 begins on
    EXPECT_EQ(date(1900, 1, 1), 2415021);
    EXPECT_EQ(date(1, 1, 1), kFirstDate);
    EXPECT_EQ(date(9999, 12, 31), kLastDate);
    // 2000 is a leap year, so 28 February to 1 March is two days. In 1900 it is one. The year 2000
    // itself spans 366 days.
    EXPECT_EQ(date(2000, 3, 1) - date(2000, 2, 28), 2);
    EXPECT_EQ(date(1900, 3, 1) - date(1900, 2, 28), 1);
    EXPECT_EQ(date(2001, 1, 1) - date(2000, 1, 1), 366);
    EXPECT_EQ(date(2000, 1, 1) - date(1999, 12, 31), 1);
}

// Every day of three centuries: the day after each date is the next calendar day, and each
// text form reads back as the same day.
TEST(Calendar, ConsecutiveDaysRoundTripThroughEveryForm) {
    // The expected date is advanced by hand from days_in_month, apart from split_date. The range
    // takes in 1800, 1900 and 2100, which are not leap years, and 2000, which is.
    Ymd expected{1799, 12, 31};
    for (JulianDay d = date(1799, 12, 31); d <= date(2101, 1, 1); ++d) {
        const Ymd ymd = split_date(d);
        ASSERT_EQ(ymd, expected) << d;
        ASSERT_EQ(make_date(ymd.year, ymd.month, ymd.day), d);
        ASSERT_EQ(parse_dmy(format_dmy(d)), d) << format_dmy(d);
        ASSERT_EQ(parse_yyyymmdd(format_yyyymmdd(d)), d) << format_yyyymmdd(d);
        // On the last pass d + 1 is 2101-01-02, one day past the range, and that is still a valid
        // date.
        ASSERT_LT(format_yyyymmdd(d), format_yyyymmdd(d + 1));  // keys sort by date
        // Roll-over example: 1899-12-31 becomes day 32, which is more than 31, so day 1. Month 13
        // is more than 12, so it gives 1900-01-01.
        if (++expected.day > days_in_month(expected.year, expected.month)) {
            expected.day = 1;
            if (++expected.month > 12) {
                expected.month = 1;
                ++expected.year;
            }
        }
    }
}

// The empty date has blank text in both forms and splits into zeros. Its weekday is 0, and its
// month end is again the empty date.
TEST(EmptyDate, ShowsBlankAndReadsBackEmpty) {
    EXPECT_EQ(format_dmy(kEmptyDate), "  .  .    ");
    EXPECT_EQ(format_yyyymmdd(kEmptyDate), "        ");
    EXPECT_EQ(split_date(kEmptyDate), (Ymd{0, 0, 0}));
    EXPECT_EQ(parse_dmy("  .  .    "), kEmptyDate);
    EXPECT_EQ(parse_dmy("          "), kEmptyDate);
    EXPECT_EQ(parse_dmy(""), kEmptyDate);
    EXPECT_EQ(parse_yyyymmdd("        "), kEmptyDate);
    EXPECT_EQ(parse_yyyymmdd(""), kEmptyDate);
    EXPECT_EQ(day_of_week(kEmptyDate), 0);
    EXPECT_EQ(last_day_of_month(kEmptyDate), kEmptyDate);
    // The empty key sorts before every real date.
    EXPECT_LT(format_yyyymmdd(kEmptyDate), format_yyyymmdd(kFirstDate));
    // Numbers outside the four-digit years show as the empty date rather than as garbage.
    EXPECT_EQ(format_dmy(kLastDate + 1), "  .  .    ");
    // A negative number is out of range in the same way as kLastDate + 1.
    EXPECT_EQ(format_yyyymmdd(-5), "        ");
}

TEST(ScreenText, FormatsAndReadsDdMmYyyy) {
    EXPECT_EQ(format_dmy(date(2024, 2, 29)), "29.02.2024");
    EXPECT_EQ(format_dmy(date(1, 1, 1)), "01.01.0001");
    EXPECT_EQ(format_dmy(date(1999, 12, 31)), "31.12.1999");

    struct Case {
        std::string text;
        std::optional<JulianDay> expected;
    };
    // Wrong text gives nullopt, while blank text such as ".." gives kEmptyDate. A day or month
    // without a leading zero is read. An inner blank, a sign, a two-digit year or trailing
    // characters are refused.
    const Case cases[] = {
        {"29.02.2000", date(2000, 2, 29)},
        {"29.02.2024", date(2024, 2, 29)},
        {"29.02.1900", std::nullopt},
        {"31.12.1999", date(1999, 12, 31)},
        {"01.01.2000", date(2000, 1, 1)},
        {" 01.01.2000  ", date(2000, 1, 1)},  // a padded line of a file
        {"1.2.2024", date(2024, 2, 1)},
        {"00.00.0000", std::nullopt},
        {"31.04.2024", std::nullopt},
        {"01.13.2024", std::nullopt},
        {"01.02.24", std::nullopt},  // a two-digit year is never guessed
        {"01-02-2024", std::nullopt},
        {"01.02.2024x", std::nullopt},
        {"01.02.2024.", std::nullopt},
        {"0 1.02.2024", std::nullopt},
        {"+1.02.2024", std::nullopt},
        {"..", kEmptyDate},
        {"abc", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("'" + c.text + "'");
        EXPECT_EQ(parse_dmy(c.text), c.expected);
    }
}

TEST(KeyText, FormatsAndReadsYyyymmdd) {
    EXPECT_EQ(format_yyyymmdd(date(2024, 2, 29)), "20240229");
    // Years below 1000 are padded with zeros to four digits, so the eight-character keys keep
    // sorting by date.
    EXPECT_EQ(format_yyyymmdd(date(999, 7, 4)), "09990704");

    struct Case {
        std::string text;
        std::optional<JulianDay> expected;
    };
    // Unlike the screen text, a key must be exactly eight digits. It is not trimmed, so " 2024022"
    // is refused.
    const Case cases[] = {
        {"20000229", date(2000, 2, 29)}, {"19000229", std::nullopt},
        {"20240229", date(2024, 2, 29)}, {"00000000", std::nullopt},
        {"20241301", std::nullopt},      {"20240100", std::nullopt},
        {"2024022", std::nullopt},       {"202402290", std::nullopt},
        {"2024 229", std::nullopt},      {" 2024022", std::nullopt},
        {"2024-2-9", std::nullopt},      {"00010101", kFirstDate},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("'" + c.text + "'");
        EXPECT_EQ(parse_yyyymmdd(c.text), c.expected);
    }
}

TEST(Calendar, WeekdayCountsFromSunday) {
    // Numbering runs from 1 for Sunday to 7 for Saturday. 0 is kept for the empty date.
    EXPECT_EQ(day_of_week(date(2000, 1, 1)), 7);   // Saturday
    EXPECT_EQ(day_of_week(date(2000, 1, 2)), 1);   // Sunday
    EXPECT_EQ(day_of_week(date(2024, 1, 1)), 2);   // Monday
    EXPECT_EQ(day_of_week(date(1900, 1, 1)), 2);   // Monday
    EXPECT_EQ(day_of_week(date(2024, 2, 29)), 5);  // Thursday
    // Fourteen starting days check that the weekday repeats every seven days.
    for (JulianDay d = date(2024, 1, 1); d < date(2024, 1, 15); ++d) {
        EXPECT_EQ(day_of_week(d + 7), day_of_week(d));
    }
}

TEST(Calendar, LastDayOfMonth) {
    struct Case {
        int year, month, last;
    };
    const Case cases[] = {
        {1900, 2, 28}, {2000, 2, 29}, {2024, 2, 29},  {2023, 2, 28},  {2100, 2, 28},
        {2024, 1, 31}, {2024, 4, 30}, {2024, 12, 31}, {9999, 12, 31},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.year) + "-" + std::to_string(c.month));
        EXPECT_EQ(days_in_month(c.year, c.month), c.last);
        // The first, a middle and the last day of a month all lead to the same month end.
        for (int day : {1, 15, c.last}) {
            EXPECT_EQ(last_day_of_month(date(c.year, c.month, day)), date(c.year, c.month, c.last));
        }
    }
    // A month outside 1..12 has 0 days and raises no error.
    EXPECT_EQ(days_in_month(2024, 0), 0);
    EXPECT_EQ(days_in_month(2024, 13), 0);
}

}  // namespace
}  // namespace vq5
