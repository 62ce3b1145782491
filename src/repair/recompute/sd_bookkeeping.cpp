// Step J14 (DRENO_SD): the item's last receipt, and what was sold since it, kept line by line
// where the installation asks for it; at packaging sites also the last "WO" or "BO" line.
#include "platform/runtime/text.h"
#include "repair/recompute/line_pass.h"

namespace vq5::repair::recompute {

namespace {

// ILOSC_SD counts the sales since the last receipt; past this it starts again.
constexpr double kSalesCountLimit = 99999999;
// Days to pay for goods not bought on a purchase invoice.
constexpr double kDaysToPay = 14;

// An empty date counts as earlier than every date.
bool not_later(JulianDay a, JulianDay b) {
    return a <= b;
}

}  // namespace

void J14_sd_bookkeeping(LineContext& c) {
    RecordFields& item = c.t.item;
    const RecordFields& l = c.t.line;
    const RecordFields& h = c.t.header;
    const ItemFields& I = c.t.I;
    const JulianDay day = l.date(c.t.L.DATA);
    const double qty = c.qty();
    if ((c.kind('R', 'S') || c.kind('K', 'S')) && !begins_with(h.text(c.t.H.ODBIORCA), "SD") &&
        not_later(item.date(I.DATA_PZ), day)) {
        if (item.num(I.ILOSC_PZ) <= 0 && item.date(I.DATA_PZ) == kEmptyDate) {
            item.put_date(I.DATA_PZ, day);
            item.put_num(I.ILOSC_SD, 0);
        }
        const double sold = item.num(I.ILOSC_SD);
        item.put_num(I.ILOSC_SD, sold > kSalesCountLimit ? 0 : sold + qty);
        item.put_date(I.DATA_SD, day);
    }
    if (c.r_p() == 'P' && !c.rd_begins("BO") && qty > 0) {
        if (not_later(item.date(I.DATA_PZ), day)) {
            item.put_text(I.S_Z_PZ, c.s_z() == 'Z' ? "Z" : "D");
        }
        item.put_date(I.DATA_PZ, day);
        item.put_text(I.RD_PZ, c.rd());
        item.put_text(I.NRD_PZ, l.text(c.t.L.NRD));
        const bool bought = c.s_z() == 'Z' || h.text(c.t.H.SPZ).substr(0, 1) == "T";
        item.put_num(I.TEZ_PZ, bought ? h.num(c.t.H.TEZ) : kDaysToPay);
        item.put_num(I.ILOSC_PZ, qty);
        item.put_num(I.ILOSC_SD, 0);
        item.put_date(I.DATA_SD, day);
    }
    if ((c.rd_begins("WO") || c.rd_begins("BO")) && c.o.opakowania && c.o.kambler && I.KOMU_WO &&
        qty > 0) {
        const JulianDay last = item.date(I.DATA_WO);
        if (last == kEmptyDate || not_later(last, day)) {
            item.put_date(I.DATA_WO, day);
            item.put_text(I.RD_WO, c.rd());
            item.put_text(I.NRD_WO, l.text(c.t.L.NRD));
            item.put_num(I.ILOSC_WO, qty);
            if (!h.blank(c.t.H.KOMU)) item.put_text(I.KOMU_WO, h.text(c.t.H.KOMU));
        }
    }
}

}  // namespace vq5::repair::recompute
