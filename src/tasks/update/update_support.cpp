/*
 * Helpers the update tasks share: messages left standing on the console, readying an area that is
 * already open so a walk starts at its top, finding the first field a table lacks, and opening a
 * delivered table alone, then closing it again when it lacks a field it must have.
 */
#include "tasks/update/update_support.h"

#include "db/primitives/rec_lock.h"
#include "db/primitives/step_support.h"
#include "platform/runtime/number_text.h"
#include "ui/message_window.h"

namespace vq5::tasks::update {

void say_standing(Session& s, std::string_view text) {
    ui::OKNO_(s.console(), text, Value::text(""));
}

bool say_problem(Session& s, std::string_view file) {
    say_standing(s, "Problem z " + std::string(file));
    return false;
}

// Fails with the unavailable message when the area holds no table; otherwise selects it, switches
// to the first index unless keep_order is set, and moves to the top record.
bool take_shared(Session& s, int area, std::string_view name, bool keep_order) {
    table::Area& a = s.areas().area(area);
    if (!a.in_use()) return db::say_unavailable(s, name);
    s.areas().select(area);
    // moves in a table only read here so far
    if (!keep_order && a.index_count() > 0) (void)a.set_order(1);
    (void)a.go_top();
    return true;
}

std::string first_missing_field(Session& s, int area, const std::vector<std::string_view>& fields) {
    const table::Area& a = s.areas().area(area);
    for (std::string_view f : fields) {
        // An area not in use reports the first listed field; an empty list gives "".
        if (!a.in_use() || !a.table().field_index(f)) return std::string(f);
    }
    return "";
}

bool open_delivered(Session& s, std::string_view file, std::string_view alias, int area,
                    const std::vector<std::string_view>& fields) {
    const std::string dbf = std::string(file) + ".dbf";
    if (!db::open_table(s, file, alias, {.area = area, .exclusive = true, .report = false})) {
        return say_problem(s, dbf);
    }
    const std::string missing = first_missing_field(s, area, fields);
    if (missing.empty()) return true;
    // the delivered file is only read: nothing to lose on close
    (void)s.areas().close(area);
    say_standing(s, "Brak pola " + missing + " w " + dbf);
    return false;
}

std::string count_text(long count, int width) {
    return number_text(static_cast<double>(count), width, 0);
}

// An empty text counts as blank too.
bool blank(std::string_view text) {
    return text.find_first_not_of(' ') == std::string_view::npos;
}

}  // namespace vq5::tasks::update
