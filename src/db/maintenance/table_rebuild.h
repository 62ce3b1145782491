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
    // its records go into the new table too and the file is renamed to <name>_2.DB_ (merged
    // once).
    bool merge_second_copy = true;
};

// The table is open exclusively in the current work area. Its records (and the second copy's)
// are written into a table of the new layout beside it and counted, and only then does the new
// table take its name (replace_table): a rebuild that cannot be finished (a full disk, a record
// that cannot be read) leaves the old table as it was. The new table is opened exclusively under
// plan.alias in the same work area, without indexes: the caller builds them. False after the
// message naming the table when the replacement or the new table's open failed.
bool rebuild_table(Session& s, const RebuildPlan& plan);

}  // namespace vq5::db
