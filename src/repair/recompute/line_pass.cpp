/*
 * Runs the ordinary per-line pass and drives the whole pass over dow. pass_line calls the J steps
 * and rule groups A to D in a fixed order, stopping early only where J4, J7 or J9 return a fate
 * other than go_on. run_line_pass binds the tables once, then for each line runs one variant and
 * skips to the next record; a fault any step leaves in t.fault ends the pass with a message.
 */
#include "repair/recompute/line_pass.h"

#include "repair/recompute/price_rules.h"
#include "ui/message_window.h"

namespace vq5::repair::recompute {

void J13_line_date(LineContext& c) {
    c.t.line.put_date(c.t.L.DATA, c.r.document_date);
}

void J15_warehouses_without_prices(LineContext& c) {
    const std::string_view mag = c.t.line.text(c.t.L.MAG);
    // A blank MAG is tested as the warehouse ' '.
    if (without_purchase_prices(c.o, mag.empty() ? ' ' : mag[0], c.r.rezi_dozo_mode)) {
        c.set_cena0(0);
        c.set_item_cena0(0, kTraceD + 1);
    }
}

LineFate pass_line(LineContext& c) {
    J1_warehouses_without_prices(c);
    J2_permission(c);
    group_a(c);
    if (J4_type_filter(c) == LineFate::skipped) return LineFate::skipped;
    group_b(c);
    J6_progress(c);
    if (const LineFate f = J7_line_checks(c); f != LineFate::go_on) return f;
    J8_document_change(c);
    if (const LineFate f = J9_item(c); f != LineFate::go_on) return f;
    group_c(c);
    J11_header_totals(c);
    J12_quantities(c);
    J13_line_date(c);
    group_d(c);
    if (c.r.sd_mode) J14_sd_bookkeeping(c);
    J15_warehouses_without_prices(c);
    return LineFate::go_on;
}

bool run_line_pass(Session& s, const SiteOptions& o, RunState& r) {
    PassTables t;
    bind_pass_tables(s.areas(), t);
    LineContext c{s, o, r, t};
    table::Area& dow = t.line.area();
    if (!dow.in_use()) return true;
    while (!dow.eof()) {
        // What became of the line tells the caller of one line; the pass goes on either way.
        (void)(r.variant.deviation ? pass_line_deviation(c) : pass_line(c));
        // After a failed step the record is not moved, so the message concerns the line that
        // failed.
        if (!t.fault.failed) {
            if (const table::Status moved = dow.skip(1); !moved.ok()) {
                t.fault = {true, moved.error().message()};
            }
        }
        if (t.fault.failed) {
            ui::OKNO_(s.console(), t.fault.message, Value::number(0));
            return false;
        }
    }
    return true;
}

}  // namespace vq5::repair::recompute
