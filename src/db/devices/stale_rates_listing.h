// The listing of exchange rates the station found out of date at start-up: the rates of the
// station's table rob\walNN (work area 132, alias rob_wal) that have a rate, written as a
// report for the viewer, which runs it by its name "WAL_ini_druk".
#pragma once

#include "platform/session/session.h"

namespace vq5::db::devices {

// Writes the listing to the line output (the report file while the viewer's report runs):
// a title, the column head, one line per rate above 0 in the table's order (currency, two
// blanks, date as dd.mm.yyyy, the rate in 12 characters with 6 decimals), the closing rule,
// two empty lines, a form feed and the last line end.
void WAL_INI_DRUK(Session& s);

}  // namespace vq5::db::devices
