/*
 * Helpers shared by the repair tasks. They check a walk's move and report any table fault through
 * the session, format the counts shown in closing messages, and test whether a text is all spaces.
 */
#include "repair/tasks/repair_areas.h"

#include "db/primitives/net_use.h"
#include "db/primitives/rec_lock.h"
#include "platform/runtime/number_text.h"

namespace vq5::repair::tasks {

bool moved(Session& s, const table::Area& a, const table::Status& status) {
    if (status.ok()) return true;
    return db::say_table_fault(s, a.table(), status.error());
}

std::string count_text(long count, int width) {
    if (width == 0) return std::to_string(count);
    return number_text(static_cast<double>(count), width, 0);
}

bool blank(std::string_view text) {
    // An empty text counts as blank too, since find_first_not_of then finds nothing.
    return text.find_first_not_of(' ') == std::string_view::npos;
}

}  // namespace vq5::repair::tasks
