// The repairs made to the month's stock items on every maintenance run: reservations that no
// station holds any more are cleared, codes typed with leading blanks are straightened, a
// table that has just gained its creation date gets today, and single sites' own clean-ups.
#pragma once

#include "db/catalog/catalog_layout.h"
#include "platform/session/session.h"

namespace vq5::db {

// Repairs every record of the stock-item table open exclusively in the current work area.
// `had_data_ini`: the table had DATA_INI before this run's rebuild, so a date there is the
// item's own. Sets JEST_KOD13 to whether the table has KOD13.
bool repair_stock_items(Session& s, const Site& site, bool had_data_ini);

// Bar-code take-overs asked for once by a marker file: KOD13 from the display code
// (KOD13REP.TXT, at sites whose bar-code order is DESCEND(kod13+mag)) and the raw-material code
// from the item code (SUR_REP.TXT); each marker is deleted once done.
bool take_over_codes(Session& s, const Site& site);

}  // namespace vq5::db
