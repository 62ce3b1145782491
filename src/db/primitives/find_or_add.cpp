/*
 * Seeks, then takes the append lock and seeks again before appending, so between the lock and the
 * caller's unlock only this station can add the key. When the key is found, the lock is released
 * at once.
 */
#include "db/primitives/find_or_add.h"

#include "db/primitives/area_fields.h"
#include "db/primitives/retry_wait.h"

namespace vq5::db {

namespace {

constexpr double kPauseSeconds = 0.5;

bool lock_appends(Session& s, table::Table& t, double seconds) {
    RetryLoop retry(s.console(), seconds, kPauseSeconds);
    bool locked = t.lock_appends();
    while (!locked && retry.more()) {
        retry.pause();
        locked = t.lock_appends();
    }
    return locked;
}

}  // namespace

Lookup find_or_add(Session& s, int area, const std::string& key, double seconds) {
    table::Area& a = select(s, area);
    if (!a.in_use()) return Lookup::not_had;
    if (seek(s, area, key)) return Lookup::found;
    if (!lock_appends(s, a.table(), seconds)) return Lookup::not_had;
    if (seek(s, area, key)) {
        // Found on the second seek: the lock is given back, as in the first-seek case, which holds
        // none.
        a.table().unlock_appends();
        return Lookup::found;
    }
    if (!a.append_blank().ok()) {
        a.table().unlock_appends();
        return Lookup::not_had;
    }
    return Lookup::added;
}

}  // namespace vq5::db
