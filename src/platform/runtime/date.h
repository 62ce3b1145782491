// Dates of the system as day numbers: conversion to and from year-month-day, the screen
// text dd.mm.yyyy and the key/field text yyyymmdd, and the calendar questions tasks ask
// (weekday, last day of a month).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vq5 {

// The astronomical (Julian) day number of a Gregorian calendar day: 2000-01-01 is 2451545.
// Differences of two dates are days, and a date plus n is n days later.
using JulianDay = std::int32_t;

// The empty date: a date field never filled in. It sorts before every real date.
inline constexpr JulianDay kEmptyDate = 0;

// The dates the four-digit year texts can hold: 01.01.0001 to 31.12.9999.
inline constexpr JulianDay kFirstDate = 1721426;
inline constexpr JulianDay kLastDate = 5373484;

struct Ymd {
    int year = 0;
    int month = 0;
    int day = 0;
    friend bool operator==(const Ymd&, const Ymd&) = default;
};

// February has 29 days in years divisible by 4 but not by 100, and in years divisible by 400.
bool is_leap_year(int year);

// Days of the month; 0 for a month outside 1-12.
int days_in_month(int year, int month);

// A real calendar day of years 1 to 9999.
bool is_valid_date(int year, int month, int day);

// The day number of a calendar day; nullopt when the day does not exist.
std::optional<JulianDay> make_date(int year, int month, int day);

// The calendar day of a date; {0, 0, 0} for the empty date and for any number outside
// kFirstDate..kLastDate, so "day, month or year 0" is how such a date reads.
Ymd split_date(JulianDay date);

// "dd.mm.yyyy" as screens, messages and listings show a date. The empty date (and any number
// outside kFirstDate..kLastDate) shows as blanks with the two points: "  .  .    ".
std::string format_dmy(JulianDay date);

// Reads dd.mm.yyyy, surrounding blanks allowed; day and month may have one digit, the year
// must have four. A text holding only blanks and points (the empty entry "  .  .    ", or
// nothing at all) is the empty date; anything else that is no real day gives nullopt.
std::optional<JulianDay> parse_dmy(std::string_view text);

// "yyyymmdd" as index keys and date fields of tables hold a date, so keys sort by date. The
// empty date gives 8 spaces, sorting before every real date.
std::string format_yyyymmdd(JulianDay date);

// Reads the 8 bytes of a date field or key: 8 spaces (or a text of blanks only) is the empty
// date; "00000000", a wrong length, or a day that does not exist give nullopt.
std::optional<JulianDay> parse_yyyymmdd(std::string_view text);

// Weekday as the system numbers it: 1 Sunday, 2 Monday, ... 7 Saturday; 0 for the empty date
// (and for numbers outside kFirstDate..kLastDate).
int day_of_week(JulianDay date);

// The last day of the month the date lies in; the empty date stays empty.
JulianDay last_day_of_month(JulianDay date);

}  // namespace vq5
