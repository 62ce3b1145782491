// The two runs of the recomputation as sequences of their steps. The ordinary run folds
// receipts into the items' averages and may reconcile the stock to the opening balance; the
// deviation-mode run keeps the purchase prices and leaves out what only serves them.
#include "repair/recompute/korekta_as.h"

#include "repair/recompute/line_pass.h"
#include "repair/recompute/run_steps.h"

namespace vq5::repair::recompute {

namespace {

RunState start(const SiteOptions& o, const RunArguments& a) {
    RunState r = a.given ? start_run_state(o, a.type_filter, a.pass_selector)
                         : start_run_state(o, "", false);
    r.arguments_given = a.given;
    return r;
}

// What every run leaves behind however it ended: the flag that asked for it cleared and the
// ordering mode as it stood before the run.
void finish(Session& s, const Value& ordering_mode) {
    s.vars().set("KOREKTA__AS", Value::logical(false));
    if (!ordering_mode.is_nil()) s.vars().set("J_ZLE_UZGO", ordering_mode);
}

bool ordinary_steps(Session& s, const SiteOptions& o, RunState& r, Value& ordering_mode) {
    const RunKind kind = RunKind::ordinary;
    if (!start_modes(s, o, r)) return false;
    opening_messages(s, o, r, kind);
    return initial_purchase_prices(s, r, kind) && item_resets(s, kind) &&
           link_delivery_notes(s, o) && merge_carried_items(s, o, r, kind) &&
           choose_line_order(s, o, r, kind, ordering_mode) && run_line_pass(s, o, r) &&
           close_headers(s) && average_from_values(s, o, r) &&
           reconcile_to_opening_balance(s, o, r) && final_purchase_prices(s) &&
           clear_averaged_marks(s);
}

bool deviation_steps(Session& s, const SiteOptions& o, RunState& r, Value& ordering_mode) {
    const RunKind kind = RunKind::deviation;
    if (!start_modes(s, o, r)) return false;
    opening_messages(s, o, r, kind);
    return initial_purchase_prices(s, r, kind) && item_resets(s, kind) &&
           merge_carried_items(s, o, r, kind) &&
           choose_line_order(s, o, r, kind, ordering_mode) && run_line_pass(s, o, r) &&
           close_headers(s);
}

}  // namespace

bool KOREKTA_AS(Session& s, const RunArguments& a) {
    const SiteOptions o = read_site_options(s);
    if (o.J_ODCH == 'T') return KOREKTA_AS2(s, a);
    RunState r = start(o, a);
    Value ordering_mode;
    const bool done = ordinary_steps(s, o, r, ordering_mode);
    finish(s, ordering_mode);
    return done;
}

bool KOREKTA_AS2(Session& s, const RunArguments& a) {
    const SiteOptions o = read_site_options(s);
    RunState r = start(o, a);
    r.variant = deviation_variant();
    Value ordering_mode;
    const bool done = deviation_steps(s, o, r, ordering_mode);
    finish(s, ordering_mode);
    return done;
}

}  // namespace vq5::repair::recompute
