#include "repair/register.h"

#include "platform/runtime/args.h"
#include "platform/session/session.h"
#include "repair/recompute/line_pass.h"
#include "repair/recompute/price_rules.h"
#include "repair/recompute/skok.h"
#include "repair/tasks/repair_tasks.h"
#include "ui/message_window.h"

namespace vq5::repair {

namespace {

// DRENO_SD() by name: the SD bookkeeping of the line dow stands on, with its item and header
// where the pass would have them; the caller's work area and records stay.
bool dreno_sd_by_name(Session& s) {
    using namespace recompute;
    table::WorkAreas& areas = s.areas();
    const int before = areas.current_number();
    const SiteOptions o = read_site_options(s);
    RunState r = start_run_state(o, "", false);
    PassTables t;
    bind_pass_tables(areas, t);
    LineContext c{s, o, r, t};
    if (!t.line.on_record()) return true;
    table::Area& as = t.item.area();
    const std::uint32_t item_record = as.in_use() ? as.recno() : 0;
    if (seek_item(c, t.line.text(t.L.MAG), t.line.text(t.L.INDEKS))) J14_sd_bookkeeping(c);
    if (as.in_use()) (void)as.go_to(item_record);
    areas.select(before);
    if (t.fault.failed) ui::OKNO_(s.console(), t.fault.message, Value::number(0));
    return true;
}

}  // namespace

void register_procedures(Procedures& procedures) {
    procedures.add("SKOK", [](Session& s, Args& a) {
        const Value& key = arg(a, 0);
        return Value::logical(recompute::SKOK(s, key.is_text() ? key.as_text() : std::string()));
    });
    procedures.add("DRENO_SD", [](Session& s, Args&) { return Value::logical(dreno_sd_by_name(s)); });
    // The repair tasks: supplier merge and turnover totals, invoice totals, correction
    // register, field repairs.
    tasks::register_repair_tasks(procedures);
}

}  // namespace vq5::repair
