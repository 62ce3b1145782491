// What the repair tasks share: the work areas the start-up open leaves the month's tables in,
// the caller's work area given back on every way out, and one record changed under its lock,
// which another station may hold.
#pragma once

#include <functional>
#include <string>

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

// Selects the work area that was current when it was made again when it goes.
class KeepCurrentArea {
  public:
    explicit KeepCurrentArea(Session& s) : s_(s), before_(s.areas().current_number()) {}
    ~KeepCurrentArea() { s_.areas().select(before_); }
    KeepCurrentArea(const KeepCurrentArea&) = delete;
    KeepCurrentArea& operator=(const KeepCurrentArea&) = delete;

  private:
    Session& s_;
    int before_;
};

// The current record of `area` locked (REC_LOCK with `seconds`; a negative time makes the
// single attempt), changed by `write` through the area (so its indexes follow) and unlocked,
// which writes it. False, with the record as it was, when the lock was not had; false too when
// the record did not reach its file, the fault kept by the table for tell_write_faults. The
// current work area stays as it was.
inline constexpr double kSingleAttempt = -1;
bool write_locked(Session& s, int area, double seconds,
                  const std::function<void(table::Area&)>& write);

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
