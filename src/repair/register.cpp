#include "repair/register.h"

#include "platform/runtime/args.h"
#include "platform/session/session.h"
#include "repair/recompute/korekta_as.h"
#include "repair/recompute/line_pass.h"
#include "repair/recompute/price_rules.h"
#include "repair/recompute/recompute_task.h"
#include "repair/recompute/skok.h"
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

// KOREKTA_AS / KOREKTA_AS2 by name. Started as a task (no arguments) it is the safe entry:
// tables taken alone, items and headers reset, then the runs. A caller that passes the filter
// and the selector has done that itself and gets the one run.
Value recomputation_by_name(Session& s, Args& a, bool deviation) {
    using namespace recompute;
    if (a.size() < 2) return Value::logical(recomputation_task(s, deviation));
    const Value& filter = arg(a, 0);
    const Value& selector = arg(a, 1);
    RunArguments run{filter.is_text() ? filter.as_text() : std::string(),
                     selector.is_logical() && selector.as_logical(), true};
    return Value::logical(deviation ? KOREKTA_AS2(s, run) : KOREKTA_AS(s, run));
}

}  // namespace

void register_procedures(Procedures& procedures) {
    procedures.add("SKOK", [](Session& s, Args& a) {
        const Value& key = arg(a, 0);
        return Value::logical(recompute::SKOK(s, key.is_text() ? key.as_text() : std::string()));
    });
    procedures.add("KOREKTA_AS",
                   [](Session& s, Args& a) { return recomputation_by_name(s, a, false); });
    procedures.add("KOREKTA_AS2",
                   [](Session& s, Args& a) { return recomputation_by_name(s, a, true); });
    procedures.add("DRENO_SD", [](Session& s, Args&) { return Value::logical(dreno_sd_by_name(s)); });
}

}  // namespace vq5::repair
