#include "db/primitives/find_or_add.h"

#include "db/primitives/area_fields.h"
#include "db/primitives/retry_wait.h"

namespace vq5::db {

namespace {

constexpr double kPauseSeconds = 0.5;

bool lock_table(Session& s, table::Table& t, double seconds) {
    RetryLoop retry(s.console(), seconds, kPauseSeconds);
    bool locked = t.lock_file();
    while (!locked && retry.more()) {
        retry.pause();
        locked = t.lock_file();
    }
    return locked;
}

}  // namespace

Lookup find_or_add(Session& s, int area, const std::string& key, double seconds) {
    table::Area& a = select(s, area);
    if (!a.in_use()) return Lookup::not_had;
    if (seek(s, area, key)) return Lookup::found;
    if (!lock_table(s, a.table(), seconds)) return Lookup::not_had;
    if (seek(s, area, key)) {
        // nothing was changed under the lock: there is nothing to write
        (void)a.table().unlock();
        return Lookup::found;
    }
    if (!a.append_blank().ok()) {
        // the append wrote nothing that could be lost
        (void)a.table().unlock();
        return Lookup::not_had;
    }
    return Lookup::added;
}

}  // namespace vq5::db
