// One line of the deviation-mode recomputation. Installations in deviation mode keep their
// items' purchase prices: the line is checked, totalled into its header and posted like in the
// ordinary run, but the rules that fold receipts into an average or mark lines do not run, and
// the price-change permission is settled only after the checks. The units are those of the
// ordinary pass; where a rule reads differently in this mode the unit asks the run state's
// variant.
#include "repair/recompute/line_pass.h"
#include "repair/recompute/price_rules.h"

namespace vq5::repair::recompute {

LineFate pass_line_deviation(LineContext& c) {
    // The item and the type. No warehouse has its purchase prices zeroed here, neither now nor
    // after the posting, and group A does not run.
    // A missing item or type leaves its area on the end, where it reads empty: the steps
    // below ask the area, not this result (J9 creates a missing item).
    (void)seek_item(c, c.t.line.text(c.t.L.MAG), c.t.line.text(c.t.L.INDEKS));
    (void)seek_type(c);
    c.trace(kTraceLine);

    // Group B without the stocktaking prices of the ",BO,ZB," run (B1), the negative returns
    // at the average (B7) and the purchase prices taken from the line (B10 to B12).
    B2(c);
    B3(c);
    B4(c);
    if (c.r.odch()) B5(c);
    (void)B6(c);  // B7, which would follow when B6 did not apply, is not in this pass
    B8(c);
    B9(c);
    B13(c);
    B14(c);
    c.trace(kTraceB);

    if (J4_type_filter(c) == LineFate::skipped) return LineFate::skipped;
    if (const LineFate f = J7_line_checks(c); f != LineFate::go_on) return f;
    J8_document_change(c);
    J2_permission(c);
    if (const LineFate f = J9_item(c); f != LineFate::go_on) return f;

    // Group C in its order; C16 stays out of this pass.
    group_c(c);
    J11_header_totals(c);
    J12_quantities(c);
    J13_line_date(c);
    // Group D is D3 alone.
    D3(c);
    c.trace(kTraceD);
    if (c.r.sd_mode) J14_sd_bookkeeping(c);
    return LineFate::go_on;
}

}  // namespace vq5::repair::recompute
