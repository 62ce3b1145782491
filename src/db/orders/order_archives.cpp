/*
 * Runs the order-archive maintenance step and registers it, with the archive merge, as named
 * procedures. The step adds the order document types, makes both folders and trims using the HH
 * month folder, then runs the three table steps, stopping at the first that fails.
 */
#include "db/orders/order_archives.h"

#include "db/orders/archive_merge.h"
#include "db/orders/order_steps.h"
#include "platform/fs/folders.h"
#include "state/var_text.h"

namespace vq5::db {

bool FV_ZAL_ARCHIWA(Session& s) {
    const std::string hh = state::text_of(s.vars(), "HH");
    add_order_types(s);
    for (const char* folder : {"FV_ZAL", "FV_ZAM"}) {
        // one that cannot be made shows as the tables in it that cannot be had
        (void)fs::make_folders(s.paths(), folder);
    }
    const int was = s.areas().current_number();
    weekly_order_trimming(s, hh);
    const bool done = order_lines_step(s) && order_headers_step(s) && advance_headers_step(s);
    // The steps select other work areas, so the caller's area is selected again whatever the
    // outcome.
    s.areas().select(was);
    return done;
}

void register_order_procedures(Procedures& procedures) {
    procedures.add("FV_ZAL_ARCHIWA",
                   [](Session& s, Args&) { return Value::logical(FV_ZAL_ARCHIWA(s)); });
    procedures.add("ADD_FV_ZAM_XX", [](Session& s, Args&) {
        ADD_FV_ZAM_XX(s);
        return Value();
    });
}

}  // namespace vq5::db
