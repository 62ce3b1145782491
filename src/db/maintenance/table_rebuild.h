// The common rebuild of a table whose layout is out of date: its records are carried over
// into a table created anew from the current layout, field by field where name and kind
// still agree.
#pragma once

#include <string>
#include <string_view>

#include "platform/session/session.h"

namespace vq5::db {

// Appends every record of table `file` (".dbf" added; opened shared in work area 199 as `yy`)
// to the table of the current work area, copying the fields whose name is in both tables and
// whose kind (text, number, date, logical) is the same; a value too long for its new field is
// cut, a number too wide shows as the engine writes it. A record that cannot be appended within
// one second is skipped. A missing file shows "! Brak pliku <file>.dbf" twice and gives false.
// The current record is restored afterwards (the first record when there was none).
bool APPEND_FROM(Session& s, std::string_view file);

struct RebuildPlan {
    std::string table;         // DOS name without ".dbf", e.g. "26\\12\\as" or "zn"
    std::string alias;         // alias to reopen it under (work area unchanged)
    std::string description;   // structure description TWORZ creates it from
    bool skip_deleted = true;  // records with the deleted flag are left behind
    int attempts = 20;         // exclusive open attempts after the creation
    // When the first argument (WWW) begins with "3" and the table's folder holds <name>_2.DBF,
    // its records are appended too and the file is renamed to <name>_2.DB_ (merged once).
    bool merge_second_copy = true;
};

// The table is open exclusively in the current work area. Copies its records to xxx.dbf in the
// working directory, closes it, creates it anew with TWORZ (scratch number: the station), opens
// it exclusively under plan.alias, appends xxx.dbf (APPEND_FROM) and deletes xxx.dbf; then the
// second-copy merge. The table is left open exclusively in the same work area, without indexes:
// the caller builds them. False after the message "Plik <table> niedostepny" when the new table
// cannot be opened (the records stay in xxx.dbf), or when TWORZ failed (after its message).
bool rebuild_table(Session& s, const RebuildPlan& plan);

}  // namespace vq5::db
