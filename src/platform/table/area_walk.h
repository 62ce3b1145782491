// A walk over the records of a work area in its order, written as a for-loop:
//     for (table::Walk at(area, table::Walk::from_top); at; at.next()) { ... }
// It ends at the end of the table, or at a record that cannot be read: a move that fails
// leaves the area where it was, and a loop that skipped past such a failure would stand on
// the same record for ever. The failure is kept as the table's first fault (see
// Table::write_fault), so that the task tells the station once instead of reporting success.
#pragma once

#include "platform/table/work_areas.h"

namespace vq5::table {

class Walk {
  public:
    enum Start { here, from_top };

    explicit Walk(Area& area, Start start = here) : area_(area) {
        if (start == from_top) keep(area_.go_top());
    }

    explicit operator bool() const { return !failed_ && !area_.eof(); }
    void next() { keep(area_.skip(1)); }
    bool failed() const { return failed_; }

  private:
    void keep(Status s) {
        if (s.ok()) return;
        failed_ = true;
        (void)area_.table().keep_write_fault(std::move(s));  // kept for the task to tell
    }

    Area& area_;
    bool failed_ = false;
};

}  // namespace vq5::table
