// Appending a blank record to the table of the current work area while other stations append
// to it too.
#pragma once

#include "platform/session/session.h"

namespace vq5::db {

// Appends a blank record and leaves it current and locked (in place of the area's earlier
// record lock); true when appended. While another station holds the table's append lock (or
// the whole file) it tries again every half second (a key press shortens a pause) for
// `seconds` after the first attempt; 0 tries without limit. A table that cannot take a record
// at all (damaged, full, a write refused) gives false at once.
bool ADD_REC(Session& s, double seconds);

// The same on a table itself, with the fault when it fails: a copy that puts each record in
// its indexes once the record is filled (table::append_from) appends to the table, not the
// work area.
table::Status append_waiting(Session& s, table::Table& t, double seconds);

}  // namespace vq5::db
