/*
 * Record locking with retries. REC_LOCK tries the current record once, then keeps trying under a
 * RetryLoop with half-second steps. write_locked wraps a lock, a write and an unlock in a chosen
 * area.
 */
#include "db/primitives/rec_lock.h"

#include "db/primitives/current_area.h"
#include "db/primitives/retry_wait.h"

namespace vq5::db {

namespace {

constexpr double kPauseSeconds = 0.5;

bool lock_current(Session& s) {
    table::Area& area = s.areas().current();
    return area.table().lock_record(area.recno());
}

}  // namespace

bool REC_LOCK(Session& s, double seconds) {
    if (lock_current(s)) return true;
    RetryLoop retry(s.console(), seconds, kPauseSeconds);
    while (retry.more()) {
        if (lock_current(s)) return true;
        retry.pause();
    }
    return false;
}

bool REC_LOCK(Session& s) {
    return lock_current(s);
}

bool write_locked(Session& s, int area, double seconds,
                  const std::function<void(table::Area&)>& write) {
    // Constructed before the select, so what it keeps is taken from the caller's area, not from
    // `area`.
    KeepCurrentArea keep(s);
    s.areas().select(area);
    table::Area& a = s.areas().current();
    if (!a.in_use() || a.eof()) return false;
    // A negative seconds, such as kSingleAttempt, makes only the first attempt.
    const bool locked = seconds < 0 ? REC_LOCK(s) : REC_LOCK(s, seconds);
    if (!locked) return false;
    write(a);
    // Both the unlock status and the table's kept write fault decide the result.
    const bool unlocked = a.table().unlock().ok();
    return unlocked && !a.table().write_fault();
}

}  // namespace vq5::db
