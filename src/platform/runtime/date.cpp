/*
 * Converts between calendar days and day numbers with era-based integer arithmetic that counts
 * from 0000-03-01, and builds the text forms and calendar questions on that pair. make_date and
 * the two parsers validate before calling day_number, and split_date is its inverse. Formatting,
 * weekday and month-end each check in_range first and then work from split_date, so the empty date
 * and stray numbers give blanks or zeros. The parsers return kEmptyDate for blank input and
 * nullopt for any text that is no real day.
 */
#include "platform/runtime/date.h"

#include <algorithm>
#include <cstdio>

namespace vq5 {

namespace {

// Day number of 1970-01-01; the calendar arithmetic below counts days from 0000-03-01, which
// lies 719468 days before it, so that the leap day is the last day of a counted year.
constexpr JulianDay kJulianDayOf1970 = 2440588;
constexpr int kDaysFrom0000March1To1970 = 719468;
constexpr int kDaysIn400Years = 146097;

// kEmptyDate (0) lies below kFirstDate, so this rejects the empty date along with any number
// outside the span of four-digit years.
bool in_range(JulianDay date) {
    return date >= kFirstDate && date <= kLastDate;
}

// Only called for years 1..9999, so every intermediate value is non-negative.
JulianDay day_number(int year, int month, int day) {
    // Months are counted from March, so January and February belong to the previous counted year.
    // For 2000-01-01: y 1999, era 4, year_of_era 399, day_of_year 306, day_of_era 146037, and
    // 4*146097 + 146037 - 719468 + 2440588 = 2451545.
    const int y = month <= 2 ? year - 1 : year;
    const int era = y / 400;
    const int year_of_era = y - era * 400;
    // (153*m + 2)/5 is the number of days before month m counted from March (0 for March, 31 for
    // April, 306 for January), following the 31/30 pattern of those months.
    const int day_of_year = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
    const int day_of_era = year_of_era * 365 + year_of_era / 4 - year_of_era / 100 + day_of_year;
    return era * kDaysIn400Years + day_of_era - kDaysFrom0000March1To1970 + kJulianDayOf1970;
}

bool all_digits(std::string_view text) {
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Callers check all_digits first, and no part has more than four digits, so the value cannot
// overflow.
int digits_value(std::string_view text) {
    int value = 0;
    for (char c : text) value = value * 10 + (c - '0');
    return value;
}

std::string_view strip_blanks(std::string_view text) {
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) return {};
    const std::size_t last = text.find_last_not_of(' ');
    return text.substr(first, last - first + 1);
}

}  // namespace

bool is_leap_year(int year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int days_in_month(int year, int month) {
    static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // This check comes before indexing kDays. The 0 it returns makes is_valid_date fail for any
    // bad month, because day must be at least 1.
    if (month < 1 || month > 12) return 0;
    return month == 2 && is_leap_year(year) ? 29 : kDays[month - 1];
}

bool is_valid_date(int year, int month, int day) {
    return year >= 1 && year <= 9999 && day >= 1 && day <= days_in_month(year, month);
}

std::optional<JulianDay> make_date(int year, int month, int day) {
    if (!is_valid_date(year, month, day)) return std::nullopt;
    return day_number(year, month, day);
}

Ymd split_date(JulianDay date) {
    if (!in_range(date)) return {};
    // Shifts the number to days since 0000-03-01. Within range this is non-negative, so the
    // integer divisions below round down.
    const int z = date - kJulianDayOf1970 + kDaysFrom0000March1To1970;
    const int era = z / kDaysIn400Years;
    const int day_of_era = z - era * kDaysIn400Years;
    // Takes out the leap days of the 4-, 100- and 400-year cycles before dividing by 365, which
    // gives the year of the era with March as its first month.
    const int year_of_era =
        (day_of_era - day_of_era / 1460 + day_of_era / 36524 - day_of_era / 146096) / 365;
    const int day_of_year = day_of_era - (365 * year_of_era + year_of_era / 4 - year_of_era / 100);
    const int month_from_march = (5 * day_of_year + 2) / 153;
    Ymd ymd;
    ymd.day = day_of_year - (153 * month_from_march + 2) / 5 + 1;
    ymd.month = month_from_march < 10 ? month_from_march + 3 : month_from_march - 9;
    // January and February of a March-based year fall in the next calendar year.
    ymd.year = year_of_era + era * 400 + (ymd.month <= 2 ? 1 : 0);
    return ymd;
}

std::string format_dmy(JulianDay date) {
    // Ten characters: two blanks, a point, two blanks, a point and four blanks.
    if (!in_range(date)) return "  .  .    ";
    const Ymd ymd = split_date(date);
    char text[16];
    std::snprintf(text, sizeof text, "%02d.%02d.%04d", ymd.day, ymd.month, ymd.year);
    return text;
}

std::optional<JulianDay> parse_dmy(std::string_view text) {
    // The empty text is also taken here. The check runs before stripping, and it accepts any mix
    // of blanks and points, not only the exact blank mask.
    if (text.find_first_not_of(" .") == std::string_view::npos) return kEmptyDate;
    text = strip_blanks(text);
    const std::size_t dot1 = text.find('.');
    if (dot1 == std::string_view::npos) return std::nullopt;
    const std::size_t dot2 = text.find('.', dot1 + 1);
    if (dot2 == std::string_view::npos) return std::nullopt;
    const std::string_view day = text.substr(0, dot1);
    const std::string_view month = text.substr(dot1 + 1, dot2 - dot1 - 1);
    const std::string_view year = text.substr(dot2 + 1);
    // A third point lands in the year part and fails all_digits there. One-digit day and month
    // pass, so 1.2.2024 reads as 01.02.2024.
    if (!all_digits(day) || day.size() > 2 || !all_digits(month) || month.size() > 2 ||
        !all_digits(year) || year.size() != 4) {
        return std::nullopt;
    }
    return make_date(digits_value(year), digits_value(month), digits_value(day));
}

std::string format_yyyymmdd(JulianDay date) {
    if (!in_range(date)) return std::string(8, ' ');
    const Ymd ymd = split_date(date);
    char text[16];
    std::snprintf(text, sizeof text, "%04d%02d%02d", ymd.year, ymd.month, ymd.day);
    return text;
}

std::optional<JulianDay> parse_yyyymmdd(std::string_view text) {
    if (text.find_first_not_of(' ') == std::string_view::npos) return kEmptyDate;
    // "00000000" passes this check and is then rejected by make_date as year 0.
    if (text.size() != 8 || !all_digits(text)) return std::nullopt;
    return make_date(digits_value(text.substr(0, 4)), digits_value(text.substr(4, 2)),
                     digits_value(text.substr(6, 2)));
}

int day_of_week(JulianDay date) {
    if (!in_range(date)) return 0;
    // Day number 0 was a Monday, so day number + 1 counts from a Sunday.
    return (date + 1) % 7 + 1;
}

JulianDay last_day_of_month(JulianDay date) {
    if (!in_range(date)) return kEmptyDate;
    const Ymd ymd = split_date(date);
    // For 10.02.2024, 29 - 10 adds 19 days, which gives 29.02.2024.
    return date + days_in_month(ymd.year, ymd.month) - ymd.day;
}

}  // namespace vq5
