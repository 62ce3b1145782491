// The steps of a recomputation run around the per-line pass, in the order the run takes them.
// Each walks its table in the work area the start-up open gives it and returns false, after
// the station was told which table failed, when a record could not be read or written: the
// run stops there, and the reset before the next run makes a repeated run start clean.
#pragma once

#include "platform/session/session.h"
#include "repair/recompute/run_state.h"
#include "repair/recompute/site_options.h"

namespace vq5::repair::recompute {

// Which of the two runs a step serves: the ordinary one, or the deviation-mode variant that
// keeps the items' purchase prices.
enum class RunKind { ordinary, deviation };

// Modes of the run from the marker files (SD mode, the trace, UZGODNIJ.TAK with its blanked
// UZGODNIC); DRENO.SD is deleted in SD mode.
bool start_modes(Session& s, const SiteOptions& o, RunState& r);
// The opening messages, and M_DBF emptied at the maker's own installation.
void opening_messages(Session& s, const SiteOptions& o, const RunState& r, RunKind kind);

// The purchase prices the items start from (TORVEL0.TXT, or the last receipt price of an
// item without stock and price).
bool initial_purchase_prices(Session& s, RunState& r, RunKind kind);
// Reservations, offers and the stocktaking price cleared; codes without leading blanks.
bool item_resets(Session& s, RunKind kind);
// Delivery notes invoiced at a RUDAZI site linked to their invoice, then deleted.
bool link_delivery_notes(Session& s, const SiteOptions& o);
// The master data of the carried-over item table as_.dbf merged into the items.
bool merge_carried_items(Session& s, const SiteOptions& o, const RunState& r, RunKind kind);
// The order the pass walks the lines in (the temporary receipt-first index dow4 among them);
// J_ZLE_UZGO as it stood is kept in `remembered`.
bool choose_line_order(Session& s, const SiteOptions& o, RunState& r, RunKind kind,
                       Value& remembered);
// Headers without lines, without a type or doubled removed; totals rounded.
bool close_headers(Session& s);
// The items' average purchase price from their value totals.
bool average_from_values(Session& s, const SiteOptions& o, const RunState& r);
// The stock reconciled to the opening-balance document, when the user asks for it.
bool reconcile_to_opening_balance(Session& s, const SiteOptions& o, RunState& r);
// TORVEL0.TXT at the end: every item's CENA0 from its last receipt price once more.
bool final_purchase_prices(Session& s);
// Every line's averaged marker (UPUST0) back to 0.
bool clear_averaged_marks(Session& s);

}  // namespace vq5::repair::recompute
