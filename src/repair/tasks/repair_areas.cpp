#include "repair/tasks/repair_areas.h"

#include "db/primitives/net_use.h"
#include "db/primitives/rec_lock.h"
#include "platform/runtime/number_text.h"

namespace vq5::repair::tasks {

bool write_locked(Session& s, int area, double seconds,
                  const std::function<void(table::Area&)>& write) {
    KeepCurrentArea keep(s);
    s.areas().select(area);
    table::Area& a = s.areas().current();
    if (!a.in_use() || a.eof()) return false;
    const bool locked = seconds < 0 ? db::REC_LOCK(s) : db::REC_LOCK(s, seconds);
    if (!locked) return false;
    write(a);
    const bool unlocked = a.table().unlock().ok();
    return unlocked && !a.table().write_fault();
}

bool moved(Session& s, const table::Area& a, const table::Status& status) {
    if (status.ok()) return true;
    return db::say_table_fault(s, a.table(), status.error());
}

std::string count_text(long count, int width) {
    if (width == 0) return std::to_string(count);
    return number_text(static_cast<double>(count), width, 0);
}

bool blank(std::string_view text) {
    return text.find_first_not_of(' ') == std::string_view::npos;
}

}  // namespace vq5::repair::tasks
