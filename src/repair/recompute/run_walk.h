// A walk over every record of a work area in its active order, the way the run's steps go
// through items, headers and lines: a record that cannot be read or written stops the walk,
// and the station is told which table and why.
#pragma once

#include <string>

#include "db/primitives/net_use.h"
#include "platform/session/session.h"
#include "platform/table/work_areas.h"
#include "repair/recompute/record_fields.h"

namespace vq5::repair::recompute {

// Tells the station the first failed write or move of a step (the table named); false.
bool tell_fault(Session& s, const WriteFault& fault);
// Keeps the first failure of a move or write.
void keep_fault(WriteFault& fault, const table::Status& status);

// The area back on its first record; false after the message when that read failed.
bool back_to_top(Session& s, table::Area& area, WriteFault& fault);

// Calls each(fields) on every record from the top; `each` returns false to stop early (with
// the walk counted a success). False after the message when a move or a write failed.
template <class Each>
bool walk(Session& s, table::Area& area, WriteFault& fault, Each each) {
    if (!area.in_use()) return true;
    keep_fault(fault, area.go_top());
    while (!fault.failed && !area.eof()) {
        if (!each()) break;
        if (fault.failed) break;
        keep_fault(fault, area.skip(1));
    }
    return fault.failed ? tell_fault(s, fault) : true;
}

}  // namespace vq5::repair::recompute
