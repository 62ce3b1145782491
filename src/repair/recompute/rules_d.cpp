// Price rules of group D, after the line's quantity is posted.
#include "repair/recompute/price_rules.h"

namespace vq5::repair::recompute {

// A sales correction that empties the item exactly gives an item without a price its cost.
void D1(LineContext& c) {
    if (!c.kind('K', 'S') || c.stock() != -c.qty()) return;
    if (c.cena0() > 0 && c.item_cena0() == 0) {
        c.set_item_cena0(c.cena0(), kTraceD1);
        if (c.item(c.t.I.CENA_PZ) == 0) c.t.item.put_num(c.t.I.CENA_PZ, c.item_cena0());
    }
}

void D2(LineContext& c) {
    if (c.kind('P', 'D') && c.r.document_order && c.type_cuv() == 'C') c.set_cena0(c.cena());
}

// DUVO: a delivery that is all of the item's stock sets its price. In deviation mode the
// company's first name line counts, and every purchase (any R_P with S_Z "Z") is a delivery.
void D3(LineContext& c) {
    const bool deviation = c.r.variant.deviation;
    if (!((deviation ? c.o.duvo1 : c.o.duvo2) || c.o.varuviza1 || c.o.duvo_txt)) return;
    const bool delivery =
        deviation ? c.s_z() == 'Z' || c.kind('P', 'D') : c.kind('P', 'Z') || c.kind('P', 'D');
    if (!delivery || c.qty() <= 0 || c.cena() <= 0) return;
    if (c.stock() <= c.qty() && c.item_cena0() != c.cena()) c.set_item_cena0(c.cena(), kTraceD3);
}

void group_d(LineContext& c) {
    D1(c);
    D2(c);
    D3(c);
    c.trace(kTraceD);
}

}  // namespace vq5::repair::recompute
