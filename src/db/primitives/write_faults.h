// A task that writes a whole document, or a record field by field, goes on to its end and
// then asks whether every write reached its file: the tables keep their first failed write
// (a full disk, a lock lost on the network drive), and the station is told once, naming the
// table, instead of reading a success.
#pragma once

#include "platform/session/session.h"

namespace vq5::db {

// The first failed write kept by a table open in any work area, told as say_table_fault
// tells it ("Blad zapisu <name>" for a full disk or a value the field cannot take); the other
// tables' faults are taken too, so the next task starts clean. True when every write reached its
// file.
bool tell_write_faults(Session& s);

}  // namespace vq5::db
