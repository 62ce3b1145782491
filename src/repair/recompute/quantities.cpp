// Step J12: the line's quantity posted to its item, and for a transfer moved on to the same
// item of the target warehouse, created there from the source's master data when missing.
#include "platform/runtime/text.h"
#include "repair/recompute/line_pass.h"
#include "repair/recompute/price_rules.h"

namespace vq5::repair::recompute {

namespace {

void add(RecordFields& r, FieldRef f, double v) {
    r.put_num(f, r.num(f) + v);
}

bool outlet_subgroup(const LineContext& c) {
    if (!c.t.I.PODGRUPA) return false;
    const std::string_view g = c.t.item.text(c.t.I.PODGRUPA);
    // Only the first four bytes count, so "W" or "U" padded with three blanks matches; an item
    // table without PODGRUPA never matches.
    return g.substr(0, 4) == "W   " || g.substr(0, 4) == "U   ";
}

// The supplier code follows a purchase, or fills an empty one.
void supplier(LineContext& c) {
    // A blank ODB on the line never changes the item.
    if (!c.t.line.blank(c.t.L.ODB) && (c.s_z() == 'Z' || c.t.item.blank(c.t.I.ODB))) {
        c.t.item.put_text(c.t.I.ODB, c.t.line.text(c.t.L.ODB));
    }
}

// The bytes a field had in the remembered source item.
std::string_view source_bytes(const LineContext& c, FieldRef f) {
    if (!f) return {};
    const table::Field& field = c.t.item.area().table().field(f.index);
    // The field's offset and width slice the copy taken at the start of transfer_to_target, so
    // this reads the source's bytes even after the area has moved to the target.
    return std::string_view(c.t.source_item)
        .substr(static_cast<std::size_t>(field.offset), static_cast<std::size_t>(field.width));
}

void carry(LineContext& c, FieldRef f) {
    if (f) c.t.item.copy_raw(f, source_bytes(c, f));
}

void carry_filled(LineContext& c, FieldRef f) {
    // A blank source field leaves the target's own value.
    if (f && !is_blank(source_bytes(c, f))) carry(c, f);
}

// The master data a target item takes from the source by the field rules of both cases.
void carry_by_rules(LineContext& c) {
    const ItemFields& I = c.t.I;
    carry_filled(c, I.PKWIU);
    carry(c, I.CENA_UZ);
    carry(c, I.T_W_O_K);
    carry(c, I.PODGRUPA);
    carry(c, I.GR_TOW);
    // SUR is carried only when the target has none.
    if (c.t.item.blank(I.SUR)) carry(c, I.SUR);
    carry_filled(c, I.DATA);
    carry(c, I.NAZWA1);
}

void transfer_to_target(LineContext& c) {
    RecordFields& item = c.t.item;
    const ItemFields& I = c.t.I;
    // The copy must be taken before the seek below moves the item area off the source; every carry
    // after it reads this copy.
    c.t.source_item.assign(item.area().table().raw_record());
    const std::string_view odb = c.t.line.text(c.t.L.ODB);
    const std::string_view indeks = c.t.line.text(c.t.L.INDEKS);
    const double qty = c.qty();
    const double cost = c.cena0();
    // The target warehouse is the first character of the line's ODB.
    if (seek_item(c, odb.substr(0, 1), indeks)) {
        const double stock = c.stock();
        double a = c.item_cena0();
        // Example: target stock 10 at 5 and 30 received at 7 give (50 + 210) / 40 = 6.5; a stock
        // of -5 that 5 brings to 0 takes the cost; any other negative stock keeps its price. With
        // qty 0 or below, only a stock brought to 0 takes the cost, and at zazider2 sites only in
        // the deviation-mode pass.
        if (qty > 0) {
            if (stock >= 0) {
                a = avg(stock, c.item_cena0(), qty, cost);
            } else if (stock + qty == 0) {
                a = cost;
            }
        } else if (stock + qty == 0 && (!c.o.zazider2 || c.r.variant.deviation)) {
            a = cost;
        }
        // With r.odch() the target's CENA0 stays. In 'K' order only an S_Z 'Z' transfer of a
        // positive quantity changes it, and an OFERTA 'K' item takes the cost itself, unmarked.
        if (!c.r.odch()) {
            if (c.r.J_ZLE_UZGO == 'K') {
                if (c.s_z() == 'Z' && qty > 0) {
                    if (c.oferta_k()) {
                        c.set_item_cena0(cost, kTraceD - 2);
                    } else {
                        c.set_item_cena0(a, kTraceD - 2);
                        c.mark();
                    }
                }
            } else {
                c.set_item_cena0(a, kTraceD - 1);
                c.mark();
            }
        }
        carry(c, I.NAZWA);
        carry(c, I.JM);
        carry(c, I.SWW);
        if (item.blank(I.PODATEK0)) carry(c, I.PODATEK0);
        carry(c, I.ODB);
        carry(c, I.OP);
        carry_by_rules(c);
        // The deviation-mode pass leaves the target's selling prices alone.
        if (!c.r.variant.deviation && item.num(I.CENA) == 0 && c.opis_has("CENA")) {
            carry(c, I.CENA);
            carry(c, I.CENA2);
        }
    } else {
        // A failed append keeps an earlier fault if one exists and leaves the quantities unposted.
        if (const table::Status s = item.area().append_blank(); !s.ok()) {
            if (!c.t.fault.failed) c.t.fault = {true, s.error().message()};
            return;
        }
        item.put_text(I.MAG, odb.substr(0, 1));
        item.put_text(I.INDEKS, indeks);
        // A new target starts from the source's prices, including CENA0, rather than from an
        // average.
        for (FieldRef f : {I.NAZWA, I.JM, I.SWW, I.CENA_01, I.CENA0, I.CENA_PZ, I.PODATEK0, I.ODB,
                           I.CENA, I.CENA2, I.OP}) {
            carry(c, f);
        }
        carry_by_rules(c);
    }
    // Both branches post here: stock and received quantity rise by qty, and the received value by
    // qty x the line's CENA0 to 2 places.
    add(item, I.ILOSC, qty);
    add(item, I.B_P_I, qty);
    add(item, I.B_P_W, round2(qty * cost));
    supplier(c);
}

}  // namespace

void J12_quantities(LineContext& c) {
    RecordFields& item = c.t.item;
    const ItemFields& I = c.t.I;
    const double qty = c.qty();
    // RS and KS lines are invoices.
    const bool invoice = c.kind('R', 'S') || c.kind('K', 'S');
    // Issues, transfers and KS corrections lower the stock. Example: qty 3 at CENA0 2.5 takes 3
    // from ILOSC, adds 3 to B_R_I and adds 7.5 to B_R_W.
    if (c.r_p() == 'R' || c.r_p() == 'M' || c.kind('K', 'S')) {
        // At these sites, and for items of these subgroups, an invoice posts nothing.
        if (invoice && (c.o.makers_own || c.o.J_FVZMIENI_N || outlet_subgroup(c))) return;
        add(item, I.ILOSC, -qty);
        add(item, I.B_R_I, qty);
        if (c.s_z() == 'S') add(item, I.B_R_I_SD, qty);
        add(item, I.B_R_W, round2(qty * c.cena0()));
        // A transfer reaches a target only when its source item was found.
        if (c.r_p() == 'M' && item.on_record()) {
            transfer_to_target(c);
            // Back on the line's own item for the steps after the posting.
            (void)seek_item(c, c.t.line.text(c.t.L.MAG), c.t.line.text(c.t.L.INDEKS));
        }
        return;
    }
    // Only purchases (P) and KZ corrections post a receipt; any other kind posts nothing.
    if (c.r_p() != 'P' && !c.kind('K', 'Z')) return;
    // Example: a foreign PZ line of 10 at CENA 2.5 with KURS 4 adds 10 x 10 = 100 to B_P_W and
    // sets CENA_PZ to 10; other receipts value at CENA0 and take CENA as CENA_PZ.
    const bool foreign_purchase = c.kind('P', 'Z') && c.foreign_header();
    add(item, I.ILOSC, qty);
    add(item, I.B_P_I, qty);
    add(item, I.B_P_W, round2(qty * (foreign_purchase ? c.home_price() : c.cena0())));
    supplier(c);
    // CENA_PZ changes only for RD beginning "PZ" or a KZ correction.
    if (c.rd_begins("PZ") || c.kind('K', 'Z')) {
        item.put_num(I.CENA_PZ, foreign_purchase ? c.home_price() : c.cena());
    }
}

}  // namespace vq5::repair::recompute
