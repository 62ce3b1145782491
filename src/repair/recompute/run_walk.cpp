/*
 * Keeps the first move or write failure of a step in its WriteFault and tells the station about
 * it, so every path that meets a fault returns false.
 */
#include "repair/recompute/run_walk.h"

#include "ui/message_window.h"

namespace vq5::repair::recompute {

bool tell_fault(Session& s, const WriteFault& fault) {
    ui::OKNO_(s.console(), fault.message, Value::number(0));
    return false;
}

void keep_fault(WriteFault& fault, const table::Status& status) {
    // Later failures leave the first message standing.
    if (!status.ok() && !fault.failed) fault = {true, status.error().message()};
}

bool back_to_top(Session& s, table::Area& area, WriteFault& fault) {
    if (area.in_use()) keep_fault(fault, area.go_top());
    return !fault.failed || tell_fault(s, fault);
}

}  // namespace vq5::repair::recompute
