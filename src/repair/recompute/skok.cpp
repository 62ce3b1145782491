/*
 * Turns a seek in a work area into a yes/no answer. A failed seek, or an area with no table open,
 * clears the found flag and shows the fault's message with the key. SKOK applies this to the
 * current work area.
 */
#include "repair/recompute/skok.h"

#include <string>

#include "ui/message_window.h"

namespace vq5::repair::recompute {

bool skok(Session& s, table::Area& area, std::string_view key) {
    table::Status sought = area.in_use() ? area.seek(Value::text(std::string(key)))
                                         : table::Status(table::make_fault(
                                               table::Fault::bad_request, "", "no table open"));
    if (sought.ok()) return true;
    // Clearing the flag keeps a caller that reads it from taking a failed seek as a hit.
    area.set_found(false);
    ui::OKNO_(s.console(), sought.error().message() + " " + std::string(key), Value::text("..."));
    return false;
}

bool SKOK(Session& s, std::string_view key) {
    return skok(s, s.areas().current(), key);
}

}  // namespace vq5::repair::recompute
