// The dates of a month folder's document tables: which year a folder "YY\MM" stands for, the
// test that tells a table whose dates were written in another month (a folder copied from an
// older one, or typed in with a wrong century), and the repairs made to such dates.
#pragma once

#include <string_view>

#include "platform/runtime/date.h"
#include "platform/session/session.h"
#include "platform/table/work_areas.h"

namespace vq5::db {

// "19" + YY for a folder whose year begins with "9", else "20" + YY; 0 when the folder is not
// of the form YY\MM.
int month_folder_year(std::string_view hh);
// The month of the folder, 1..12; 0 when the folder is not of the form YY\MM.
int month_folder_month(std::string_view hh);

// The folder lies in or before `last` by the calendar (folders of the nineties come before
// those of this century). Folders not of the form YY\MM compare as texts.
bool month_folder_not_after(std::string_view hh, std::string_view last);

// Whether the dates of the document table open in `area` (field DATA, physical order) were
// written for another month: the first record's date has another year or month than the
// folder, or the last record's another year. Never when the first argument (WWW) begins
// with "0", where the operator keeps the dates as they are. Positioned on the top record.
bool dates_need_conversion(Session& s, table::Area& area, std::string_view hh);

// The year of the first or last record's DATA in the area's order (physical order while no
// index is open, as when a step has just opened the table); 0 for an empty table or date.
int first_record_year(table::Area& area);
int last_record_year(table::Area& area);

// Every date field of every record whose year lies in first_year..last_year moves a century
// on (1904 becomes 2004): dates typed with two-digit years on the stations of the nineties.
table::Status move_dates_a_century_on(table::Area& area, int first_year, int last_year);

// Every DATA keeps its day and takes the folder's month and year; a day the month lacks (the
// 31st in a month of 30 days) becomes the month's last day.
table::Status move_dates_into_folder(table::Area& area, std::string_view hh);

// The record repairs the lines and the headers share, on the table open in the current work
// area (`name` as the messages show it). In a folder of the years 2000-2009 whose first record
// is dated in the 1900s, every date moves a century on (the message stays on screen while it
// runs); otherwise partner codes lose their leading blanks. Then, when `convert` (the date
// test made when the table was opened) and KONWER.TXT is there, every DATA moves into the
// folder's month. False after the message naming the table when a record cannot be read or
// written (the repair stops there).
bool repair_document_records(Session& s, std::string_view hh, std::string_view name, bool convert);

}  // namespace vq5::db
