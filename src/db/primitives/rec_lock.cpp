#include "db/primitives/rec_lock.h"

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

}  // namespace vq5::db
