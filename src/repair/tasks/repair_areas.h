// What the repair tasks share: the work areas the start-up open leaves the month's tables in,
// the caller's work area given back on every way out, and one record changed under its lock,
// which another station may hold.
#pragma once

#include <functional>
#include <string>

#include "db/primitives/current_area.h"
#include "db/primitives/rec_lock.h"
#include "platform/session/session.h"

namespace vq5::repair::tasks {

// Work areas of the start-up open.
inline constexpr int kStockArea = 2;
inline constexpr int kCustomerArea = 3;
inline constexpr int kLineArea = 5;
inline constexpr int kHeaderArea = 6;
inline constexpr int kSettlementArea = 7;  // fa_N, the settlement ledger
inline constexpr int kJournalArea = 8;     // fa_nx, the ledger's companion table
inline constexpr int kTypeArea = 9;        // slow, the document types
inline constexpr int kSupplierArea = 103;
inline constexpr int kEmployeeArea = 104;
inline constexpr int kCostPartnerArea = 203;

using db::KeepCurrentArea;

using db::kSingleAttempt;
using db::write_locked;

// A move of a walk: true when it went; otherwise the station is told which table could not be
// read further (a damaged index or record) and the walk stops there, instead of standing on one
// record for ever.
bool moved(Session& s, const table::Area& a, const table::Status& status);

// A number of a closing message as the system writes it: right-aligned in `width` characters
// (0: without leading blanks).
std::string count_text(long count, int width = 0);

// Nothing but spaces.
bool blank(std::string_view text);

}  // namespace vq5::repair::tasks
