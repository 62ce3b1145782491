/*
 * Reads the year and month out of a month folder name such as "98\03" and checks the dates in a
 * month's document table against it. first_record_year and last_record_year move the current area
 * to its top or bottom and read DATA there, and dates_need_conversion compares those dates with
 * the folder. repair_document_records moves 1900s dates a century on when a 20xx folder's table
 * still begins in the 1900s. With KONWER.TXT it also folds every DATA into the folder's month.
 */
#include "db/maintenance/document_dates.h"

#include <optional>

#include "db/primitives/file_x.h"
#include "db/primitives/net_use.h"
#include "db/primitives/step_support.h"
#include "platform/runtime/text.h"
#include "platform/table/table_ops.h"
#include "state/var_text.h"
#include "ui/message_window.h"

namespace vq5::db {

namespace {

std::optional<int> two_digits(std::string_view text) {
    // Only ASCII digits count, so " 5" or "5a" gives no value rather than a partial number.
    if (text.size() != 2 || text[0] < '0' || text[0] > '9' || text[1] < '0' || text[1] > '9') {
        return std::nullopt;
    }
    return (text[0] - '0') * 10 + (text[1] - '0');
}

bool well_formed(std::string_view hh) {
    // A folder name is exactly two digits, a slash or backslash, then two digits: "03/11" passes,
    // while "3\11" and "03\1" do not.
    return hh.size() == 5 && (hh[2] == '\\' || hh[2] == '/') && two_digits(hh.substr(0, 2)) &&
           two_digits(hh.substr(3, 2));
}

int date_year(table::Area& area) {
    // Zero stands for no date: past the end, no DATA field, or a value not of date type.
    if (area.eof()) return 0;
    const table::Table& t = area.table();
    const std::optional<int> i = t.field_index("DATA");
    if (!i) return 0;
    const Value v = t.get(*i);
    return v.is_date() ? split_date(v.as_date()).year : 0;
}

}  // namespace

int month_folder_year(std::string_view hh) {
    if (!well_formed(hh)) return 0;
    // A leading 9 places the year in the 1900s and any other digit in the 2000s: "98\03" gives
    // 1998, and "05\11" gives 2005.
    return (hh[0] == '9' ? 1900 : 2000) + *two_digits(hh.substr(0, 2));
}

int month_folder_month(std::string_view hh) {
    return well_formed(hh) ? *two_digits(hh.substr(3, 2)) : 0;
}

bool month_folder_not_after(std::string_view hh, std::string_view last) {
    // With either name malformed, the plain text comparison decides. Otherwise year*100+month is
    // compared, so "99\12" (199912) comes before "00\01" (200001) even though its text sorts
    // after.
    if (!well_formed(hh) || !well_formed(last)) return hh <= last;
    const int a = month_folder_year(hh) * 100 + month_folder_month(hh);
    const int b = month_folder_year(last) * 100 + month_folder_month(last);
    return a <= b;
}

int first_record_year(table::Area& area) {
    // moves to read the first and last dates; nothing changed waits in the buffer
    (void)area.go_top();
    return date_year(area);
}

int last_record_year(table::Area& area) {
    // a move: nothing changed waits in the buffer
    (void)area.go_bottom();
    return date_year(area);
}

bool dates_need_conversion(Session& s, table::Area& area, std::string_view hh) {
    // WWW beginning with "0" skips the check, yet both moves below still happen, leaving the area
    // at its top either way.
    const bool kept = begins_with(state::text_of(s.vars(), "WWW"), "0");
    const int year = month_folder_year(hh);
    const int last_year = last_record_year(area);
    // a move: nothing changed waits in the buffer
    (void)area.go_top();
    if (kept) return false;
    Ymd first;
    if (!area.eof()) {
        const table::Table& t = area.table();
        if (const std::optional<int> i = t.field_index("DATA")) {
            const Value v = t.get(*i);
            if (v.is_date()) first = split_date(v.as_date());
        }
    }
    // An empty table reads a last year of 0, which differs from any well-formed folder's year, so
    // it counts as needing conversion.
    return first.year != year || first.month != month_folder_month(hh) || last_year != year;
}

table::Status move_dates_a_century_on(table::Area& area, int first_year, int last_year) {
    return table::for_each(area, {}, [&](table::Table& t) -> table::Status {
        for (int i = 0; i < t.field_count(); ++i) {
            if (t.field(i).type != 'D') continue;
            const Value v = t.get(i);
            if (!v.is_date()) continue;
            const Ymd d = split_date(v.as_date());
            // Only dates within the given years move; a 2000s date in the same record stays.
            if (d.year < first_year || d.year > last_year) continue;
            const std::optional<JulianDay> moved = make_date(d.year + 100, d.month, d.day);
            if (!moved) continue;  // 29.02.1900 has no day a century on; left for a person
            if (table::Status st = t.set(i, Value::date(*moved)); !st) return st;
        }
        return {};
    });
}

table::Status move_dates_into_folder(table::Area& area, std::string_view hh) {
    const int year = month_folder_year(hh);
    const int month = month_folder_month(hh);
    // A malformed folder gives year 0, and the table is left untouched.
    if (year == 0 || month < 1 || month > 12) return {};
    return table::for_each(area, {}, [&](table::Table& t) -> table::Status {
        const std::optional<int> i = t.field_index("DATA");
        if (!i) return {};
        const Value v = t.get(*i);
        if (!v.is_date() || v.as_date() == kEmptyDate) return {};
        const int day = split_date(v.as_date()).day;
        const int last = days_in_month(year, month);
        // The day is kept but capped at the month's length: 31.01.2005 in folder "05\02" becomes
        // 28.02.2005.
        const std::optional<JulianDay> moved = make_date(year, month, day < last ? day : last);
        return t.set(*i, Value::date(*moved));
    });
}

bool repair_document_records(Session& s, std::string_view hh, std::string_view name, bool convert) {
    table::Area& area = s.areas().current();
    const int year = first_record_year(area);
    // Only the first record's year decides. A folder starting with "0" whose table begins in
    // 1900–1999 has every date of those years moved a century on; any other table instead has
    // ODB's leading blanks stripped.
    if (begins_with(hh, "0") && year >= 1900 && year <= 1999) {
        ui::OKNO_(s.console(), "Konwertuje daty w pliku " + std::string(name), Value::text(""));
        if (table::Status moved = move_dates_a_century_on(area, 1900, 1999); !moved) {
            return say_table_fault(s, area.table(), moved.error());
        }
    } else if (!strip_leading_blanks(s, "ODB")) {
        return false;
    }
    // Folding into the folder's month comes after the century move, and only when the caller asks
    // and KONWER.TXT exists.
    if (convert && FILE_X(s, "KONWER.TXT")) {
        if (table::Status moved = move_dates_into_folder(area, hh); !moved) {
            return say_table_fault(s, area.table(), moved.error());
        }
    }
    return true;
}

}  // namespace vq5::db
