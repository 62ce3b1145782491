// Documents carried into a month from outside: the delivery notes a station prepared for this
// month in <table>_wz (lines dow_wz, headers dowod_wz) are taken into the month's table once.
#pragma once

#include <string_view>

#include "platform/session/session.h"

namespace vq5::db {

// The table open alone in the current work area is the month's `table` ("dow" or "dowod").
// When hh\<table>_wz.dbf exists and tylko.fan does not, the month's table is replaced
// (replace_table_taking_in) by its records (those marked deleted too) followed by the carried
// ones, and the carried file goes as one step with the rename: a run ended at any moment takes
// the carried documents once. When the month's table already began with a delivery note
// ("WZ..."), the carried documents would collide with its numbers: each carried record's NRD
// becomes 10000000 plus its number, right-aligned in 8 characters ("12" -> "10000012"). The
// table is opened again alone under its alias in the same area (20 attempts), without indexes.
// True also when there is nothing to carry; false after the message naming the table when
// the replacement failed (the month's table and the carried file as they were) or the table
// cannot be opened again.
bool take_carried_documents(Session& s, std::string_view hh, std::string_view table);

}  // namespace vq5::db
