#include "repair/register.h"

#include <algorithm>
#include <cmath>

#include "db/primitives/file_x.h"
#include "platform/runtime/args.h"
#include "platform/session/session.h"
#include "repair/recompute/korekta_as.h"
#include "repair/recompute/is_view.h"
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

// IS_VIEW(point, work area, record number, warehouse, item code, value) by name: the trace
// line with the document line dow stands on, while AAA_KOR.TXT asks for the trace.
bool is_view_by_name(Session& s, Args& a) {
    // Numbers of any size are told apart from each other only as far as their columns reach.
    const auto number = [&](std::size_t i, double low, double high) {
        const Value& v = arg(a, i);
        return v.is_number() && !std::isnan(v.as_number()) ? std::clamp(v.as_number(), low, high)
                                                           : 0.0;
    };
    constexpr double kWide = 1e9;
    const std::string mag = text_arg(a, 3), indeks = text_arg(a, 4);
    table::Area& dow = s.areas().area(recompute::kLineArea);
    const bool on_line = dow.in_use() && !dow.eof();
    const std::string rd = on_line ? dow.table().text("RD") : std::string();
    const std::string nrd = on_line ? dow.table().text("NRD") : std::string();
    return recompute::IS_VIEW(s, db::FILE_X(s, "AAA_KOR.TXT"),
                              {static_cast<int>(number(0, -kWide, kWide)),
                               static_cast<int>(number(1, -kWide, kWide)),
                               static_cast<std::uint32_t>(number(2, 0, kWide)), mag, indeks,
                               number(5, -1e300, 1e300), rd, nrd});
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
    procedures.add("IS_VIEW",
                   [](Session& s, Args& a) { return Value::logical(is_view_by_name(s, a)); });
}

}  // namespace vq5::repair
