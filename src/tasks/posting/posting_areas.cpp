#include "tasks/posting/posting_areas.h"

#include "db/primitives/rec_lock.h"

namespace vq5::tasks::posting {

void copy_field(const table::Area& from, table::Area& to, std::string_view field) {
    if (!has(from, field) || !has(to, field)) return;
    // a failed write stays kept by the table and is told when the document is done
    put(to, field, from.table().get(field));
}

void lock_probe(Session& s, int number, double seconds) {
    table::Area& a = select(s, number);
    if (!a.in_use() || a.eof()) return;
    // only a probe: nothing was written under the lock
    if (db::REC_LOCK(s, seconds)) (void)a.table().unlock();
}

void release_type(Session& s) {
    table::Area& slow = s.areas().area(kTypeArea);
    // a failed write stays kept by the table and is told when the document is done
    if (slow.in_use() && slow.table().locked_record()) (void)slow.table().unlock();
}

}  // namespace vq5::tasks::posting
