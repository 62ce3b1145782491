// The consolidation a full rebuild (first argument "3") makes of the month's stock items: one
// record per warehouse and item code, its quantities and values summed, so items entered twice
// (by two stations at once, or from a merged copy) become one.
#pragma once

#include <string_view>

#include "platform/session/session.h"

namespace vq5::db {

// The stock-item table `hh`\as is open exclusively in the current work area with its index
// `as` (mag+indeks) controlling. Replaces the table (replace_by_totals) by the sums of each key
// (opening balances, receipts, issues and ILOSC; every other field from the first record of
// each key), opens it exclusively again under alias `as` (20 attempts) and builds index `as`
// anew. False when the replacement failed (the table as it was, the station told which) or the
// new table cannot be opened.
bool consolidate_stock_items(Session& s, std::string_view hh);

}  // namespace vq5::db
