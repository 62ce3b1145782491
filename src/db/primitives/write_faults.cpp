#include "db/primitives/write_faults.h"

#include <optional>

#include "db/primitives/net_use.h"
#include "db/primitives/text_files.h"
#include "platform/table/work_areas.h"

namespace vq5::db {

bool tell_write_faults(Session& s) {
    bool told = false;
    for (int n = table::WorkAreas::kFirst; n <= table::WorkAreas::kLast; ++n) {
        table::Area& a = s.areas().area(n);
        if (!a.in_use()) continue;
        const std::optional<table::TableError> fault = a.table().take_write_fault();
        if (!fault || told) continue;
        told = true;
        table::TableError shown = *fault;
        // A write the program asked wrongly (a value of another kind) still did not reach the
        // file: the station reads it as a failed write, bledy.txt keeps what was asked.
        if (shown.kind == table::Fault::bad_request) {
            log_error(s, shown.message());
            shown.kind = table::Fault::io_error;
        }
        say_table_fault(s, a.table(), shown);
    }
    return !told;
}

}  // namespace vq5::db
