// Locking the current record of the current work area against the other stations, trying
// again for a while when one of them holds it.
#pragma once

#include <functional>

#include "platform/session/session.h"

namespace vq5::db {

// Locks the current record in place of every record lock the area held before; true when
// locked. After a failed first attempt it tries again every half second (a key press shortens
// a pause) for `seconds` more, so REC_LOCK(10) makes 21 attempts; 0 tries without limit. The
// lock lasts until the caller unlocks or closes the table. An exclusive table is always
// locked.
bool REC_LOCK(Session& s, double seconds);

// The one first attempt only: false at once when another station holds the record.
bool REC_LOCK(Session& s);

// The current record of `area` locked (REC_LOCK with `seconds`; kSingleAttempt makes the one
// first attempt), changed by `write` through the area (so its indexes follow) and unlocked,
// which writes it. False, with the record as it was, when the area stands on no record or the
// lock was not had; false too when the record did not reach its file, the fault kept by the
// table for tell_write_faults. The current work area stays as it was.
inline constexpr double kSingleAttempt = -1;
bool write_locked(Session& s, int area, double seconds,
                  const std::function<void(table::Area&)>& write);

}  // namespace vq5::db
