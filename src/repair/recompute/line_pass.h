// The per-line pass of the stock-card recomputation: every line of dow in the area's active
// order, checked and normalised, priced by the rule groups, totalled into its header and
// posted to its item (and for a transfer to the item of the target warehouse). The steps are
// units of their own, so the deviation-mode variant runs them in its own order.
#pragma once

#include "repair/recompute/line_context.h"

namespace vq5::repair::recompute {

// What a step leaves the line in.
enum class LineFate {
    go_on,    // the next step follows
    skipped,  // nothing more is done to the line
    deleted,  // the line carries the deleted flag now
};

// The line's type sought in slow by its RD; a missing type reads blank.
bool seek_type(LineContext& c);

// J1: warehouses without purchase prices; the item sought (plain seek).
void J1_warehouses_without_prices(LineContext& c);
// J2: the price-change permission ZMIENIAC from the line's type.
void J2_permission(LineContext& c);
// J4: the type filter; skipped when the pass selector says so.
LineFate J4_type_filter(LineContext& c);
// J6: the progress display, unless the company asks for none.
void J6_progress(LineContext& c);
// J7: the line checks, which delete or repair lines.
LineFate J7_line_checks(LineContext& c);
// J8: the document change: a new document's date, and its header sought.
void J8_document_change(LineContext& c);
// J9: the item through SKOK (with its console lines), created from the line when missing.
LineFate J9_item(LineContext& c);
// J11: header totals, the header recreated on the first line of a document without one.
void J11_header_totals(LineContext& c);
// J12: quantities, with the transfer to the target item.
void J12_quantities(LineContext& c);
// J13: the document's date on the line (group D follows).
void J13_line_date(LineContext& c);
// J14: SD bookkeeping of one line (DRENO_SD).
void J14_sd_bookkeeping(LineContext& c);
// J15: warehouses without purchase prices once more, after the posting.
void J15_warehouses_without_prices(LineContext& c);

// One line of the ordinary run, J1 to J15.
LineFate pass_line(LineContext& c);

// One line of the deviation-mode run: the same steps and rules in its own order, without group
// A, the zeroing of warehouses without purchase prices, the progress display and the marking of
// lines; with J_ODCH "T" no rule folds a receipt into an item's average, so the items keep
// their purchase prices.
LineFate pass_line_deviation(LineContext& c);

// The pass from the current line of dow to the end of the table, one line at a time as the
// run state's variant says. False, after a message, when
// a write or a move failed (the pass stops there: what was written stays, and a repeated run
// starts from the reset).
bool run_line_pass(Session& s, const SiteOptions& o, RunState& r);

}  // namespace vq5::repair::recompute
