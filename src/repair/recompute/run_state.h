// The state of one recomputation run, private to it: the arguments, the modes chosen at its
// start, the document the pass is in, and the work values of the price rules. Nothing about
// single lines or items is kept from line to line beyond this.
#pragma once

#include <string>

#include "platform/runtime/date.h"
#include "repair/recompute/site_options.h"

namespace vq5::repair::recompute {

// How the rules run: the ordinary recomputation folds receipts into the items' averages and
// marks such lines; the deviation-mode variant keeps prices and marks nothing.
struct RuleVariant {
    // A receipt folded into its item's average marks its line (UPUST0 0.1).
    bool marks = true;
    // The deviation-mode pass: its own order of the steps, the type filter matched by its
    // beginning only, no repair of the kind "S", the changed conditions of its rules, and the
    // IS_VIEW trace in place of the ordinary one.
    bool deviation = false;
};

// The variant of installations in deviation mode (J_ODCH "T"): the items keep their prices.
RuleVariant deviation_variant();

struct RunState {
    // Arguments: the type filter ("", "WZ " or a comma list ",BO,ZB,") and the pass
    // selector (true: skip the lines the filter matches; false: process only those).
    std::string type_filter;
    bool pass_selector = false;
    // Both arguments were passed: the opening messages name the filter and the selector.
    bool arguments_given = false;

    bool sd_mode = false;         // DRENO.SD, or OPAKOWANIA with KAMBLER()
    bool zmieniac = true;         // the current line's prices may change
    bool document_order = false;  // lines walked in document order (ZAZIDER, KOREKTA.KOR)
    bool rezi_dozo_mode = false;  // the receipt-first order of the REZI-DOZO company
    bool JEST_AAA = false;        // the trace is on (AAA_KOR.TXT)
    bool JEST_VIEW = false;
    bool UZGODNIJ_TAK = false;
    // Settings as the run sees them now: a run may switch either on the way.
    char J_ODCH = ' ';
    char J_ZLE_UZGO = ' ';

    // The document the pass is in.
    std::string last_document_key = "xxxxxxxxx";
    bool new_document = true;
    JulianDay document_date = kEmptyDate;

    // Work values of the price rules: the new average s, the receipt price p, the VAT amount.
    double SREDNIA_CENA = 0;
    double DOW_CENA = 0;
    double C0 = 0;

    // The trace's last text, written again only when it differs.
    std::string last_trace;

    RuleVariant variant;

    bool odch() const { return J_ODCH == 'T'; }
};

// The run state a run starts with, from the options read at its start and its arguments.
RunState start_run_state(const SiteOptions& o, std::string type_filter, bool pass_selector);

}  // namespace vq5::repair::recompute
