// Price rules of groups A and B: the purchase price a line starts with, the opening balance
// and stocktaking prices, and the line corrections that do not need the item's stock.
#include <cstring>

#include "platform/runtime/text.h"
#include "repair/recompute/price_rules.h"

namespace vq5::repair::recompute {

namespace {

bool opening_or_stocktaking(const LineContext& c) {
    return c.rd_is("BO ") || c.rd_is("ZB ");
}

}  // namespace

bool seek_item(LineContext& c, std::string_view mag, std::string_view indeks) {
    table::Area& as = c.t.item.area();
    if (!as.in_use()) return false;
    char key[16];
    const std::size_t m = std::min<std::size_t>(mag.size(), 1);
    const std::size_t n = std::min<std::size_t>(indeks.size(), sizeof key - 1 - m);
    std::memcpy(key, mag.data(), m);
    std::memcpy(key + m, indeks.data(), n);
    const table::Status s = as.seek(Value::text(std::string(key, m + n)));
    if (!s.ok()) {
        // A plain seek that meets a damaged index finds nothing.
        (void)as.go_to(0);  // lands on the end, where the item reads empty
        return false;
    }
    return as.found();
}

void append_item_from_line(LineContext& c) {
    table::Area& as = c.t.item.area();
    const table::Status s = as.append_blank();
    if (!s.ok()) {
        if (!c.t.fault.failed) c.t.fault = {true, s.error().message()};
        return;
    }
    RecordFields& i = c.t.item;
    const RecordFields& l = c.t.line;
    i.put_text(c.t.I.MAG, l.text(c.t.L.MAG));
    i.put_text(c.t.I.INDEKS, l.text(c.t.L.INDEKS));
    i.put_text(c.t.I.NAZWA, l.text(c.t.L.NAZWA));
    i.put_text(c.t.I.JM, l.text(c.t.L.JM));
    i.put_num(c.t.I.CENA0, l.num(c.t.L.CENA0));
    i.put_text(c.t.I.PODATEK0, l.text(c.t.L.PODATEK0));
}

// --- Group A ---

// The purchase price of an issue or a sale starts as the item's average.
void A1(LineContext& c) {
    if (c.r.zmieniac && !c.r.odch() && (c.r_p() == 'R' || c.s_z() == 'S')) {
        c.set_cena0(c.item_cena0());
    }
}

// The REZI-DOZO order: deliveries are priced at their own price, returns of deliveries at the
// average.
void A2(LineContext& c) {
    if (!c.r.rezi_dozo_mode || !c.r.zmieniac) return;
    if (c.kind('P', 'D')) {
        if (c.qty() < 0) {
            c.set_cena0(c.item_cena0());
            c.set_cena(c.cena0());
        } else {
            c.set_cena0(c.cena());
        }
    }
    if (c.r_p() == 'P' || c.s_z() == 'Z') c.set_cena0(c.cena());
}

void group_a(LineContext& c) {
    A1(c);
    A2(c);
    c.trace(kTraceA);
}

// --- Group B ---

// Opening balance and stocktaking in the ",BO,ZB," run set the stocktaking price.
bool B1(LineContext& c) {
    if (!opening_or_stocktaking(c) || !c.t.I.CENA_ZB || c.r.odch() ||
        c.r.type_filter != ",BO,ZB,") {
        return false;
    }
    if (!seek_item(c, c.t.line.text(c.t.L.MAG), c.t.line.text(c.t.L.INDEKS))) {
        append_item_from_line(c);
        if (c.t.I.SUR && c.t.item.blank(c.t.I.SUR)) {
            c.t.item.put_text(c.t.I.SUR, c.t.item.text(c.t.I.INDEKS));
        }
    }
    RecordFields& i = c.t.item;
    if (c.rd_is("BO ")) {
        i.put_num(c.t.I.CENA_ZB, c.cena());
        c.set_item_cena0(c.cena(), kTraceB1);
        c.set_cena0(c.cena());
    } else {
        if (i.num(c.t.I.CENA_ZB) <= 0) i.put_num(c.t.I.CENA_ZB, c.item_cena0());
        c.set_cena0(c.item_cena0());
        c.set_cena(c.item_cena0());
        c.t.line.put_text(c.t.L.PODATEK0, i.text(c.t.I.PODATEK0));
        c.line_value();
    }
    return true;
}

// Otherwise the stocktaking price CENA_ZB prices the opening balance and stocktaking lines
// (in deviation mode also where CENA_ZB.--- says no stocktaking prices).
void B2(LineContext& c) {
    if (!opening_or_stocktaking(c) || !c.t.I.CENA_ZB || c.r.odch()) return;
    if (c.o.cena_zb_off && !c.r.variant.deviation) return;
    RecordFields& i = c.t.item;
    const bool zb = c.rd_is("ZB ");
    if (zb && c.o.kor_zb) {
        if (i.num(c.t.I.CENA_ZB) <= 0) i.put_num(c.t.I.CENA_ZB, c.cena0());
        c.set_cena(c.cena0());
        c.t.line.put_text(c.t.L.PODATEK0, i.text(c.t.I.PODATEK0));
        c.line_value();
        return;
    }
    if (zb) {
        if (i.num(c.t.I.CENA_ZB) <= 0 && c.stock() != 0) {
            i.put_num(c.t.I.CENA_ZB, c.item_cena0());
        }
    } else if (i.num(c.t.I.CENA_ZB) <= 0) {
        i.put_num(c.t.I.CENA_ZB, c.cena());
        c.set_item_cena0(c.cena(), kTraceB2);
        c.set_cena0(c.cena());
    }
    if (zb || i.num(c.t.I.CENA_ZB) > 0) {
        const double price = i.num(c.t.I.CENA_ZB);
        c.set_cena0(price);
        c.set_cena(price);
        c.t.line.put_text(c.t.L.PODATEK0, i.text(c.t.I.PODATEK0));
        c.line_value();
    }
}

// A stocktaking line of a TORVEL or POPRAW.ZB installation takes the item's stock.
void B3(LineContext& c) {
    if (!c.rd_is("ZB ") || !(c.o.torvel || c.o.popraw_zb) || !c.item_found()) return;
    if (c.stock() != c.qty()) {
        c.t.line.put_num(c.t.L.ILOSC, c.stock());
        c.line_value();
    }
}

// A negative "SO " line without a purchase price takes the item's.
void B4(LineContext& c) {
    if (!c.rd_is("SO ") || c.qty() >= 0 || c.cena0() != 0 || !c.item_found()) return;
    if (c.item_cena0() == 0) c.set_item_cena0(c.item(c.t.I.CENA_PZ), kTraceB4);
    c.set_cena0(c.item_cena0());
    c.set_cena(c.item_cena0());
    c.line_value();
}

// An item without stock and without an average starts from its last purchase price.
void B5(LineContext& c) {
    if (c.stock() == 0 && c.item_cena0() == 0 && c.item(c.t.I.CENA_PZ) > 0 && !c.o.zazider2) {
        c.set_item_cena0(c.item(c.t.I.CENA_PZ), kTraceB5);
    }
}

// An issue from an item without stock is priced at the last purchase price.
bool B6(LineContext& c) {
    const double last = c.item(c.t.I.CENA_PZ);
    if (c.r_p() != 'R' || c.stock() != 0 || last <= 0 || c.item_cena0() == last ||
        c.r.odch() || c.o.zazider2 || c.o.varuviza2 || c.o.duvo_txt) {
        return false;
    }
    c.set_item_cena0(last, kTraceB6);
    if (c.s_z() != 'X') c.set_cena0(c.item_cena0());
    return true;
}

// Returned deliveries and negative transfers in leave at the average.
void B7(LineContext& c) {
    if (c.stock() == 0 || c.r.odch()) return;
    if ((c.kind('P', 'D') && c.qty() < 0) || (c.kind('M', 'D') && c.qty() > 0)) {
        if (c.r.zmieniac) {
            c.set_cena0(c.item_cena0());
            c.set_cena(c.item_cena0());
        }
    }
}

// Sales invoices and their corrections take the average, unless their type keeps prices.
// In deviation mode a sales correction only when it adds to the sale (or at VEVA, or for an
// "SD-" shop document), and the line takes the average even when that is 0.
void B8(LineContext& c) {
    if (c.r.odch()) return;
    const bool deviation = c.r.variant.deviation;
    const bool correction_applies = !deviation || c.qty() > 0 || c.o.veva1 || c.rd_begins("SD-");
    if (!(c.kind('R', 'S') || (c.kind('K', 'S') && correction_applies))) return;
    if (c.t.type.text(c.t.T.UZGODNIC).substr(0, 1) == "N") return;
    if (deviation || c.item_cena0() > 0) c.set_cena0(c.item_cena0());
}

// The rate code "0 " is written " 0".
void B9(LineContext& c) {
    const std::string_view code = c.t.line.text(c.t.L.PODATEK0);
    if (code.size() >= 2 && code.substr(0, 2) == "0 " && is_blank(code.substr(2))) {
        c.t.line.put_text(c.t.L.PODATEK0, " 0");
    }
}

// A purchase (and at RERIRAR a negative purchase correction) costs its price.
void B10(LineContext& c) {
    if (c.kind('P', 'Z') || (c.kind('K', 'Z') && c.qty() < 0 && c.o.rerirar1)) {
        c.set_cena0(c.cena());
    }
}

void B11(LineContext& c) {
    if (c.o.veva_txt && c.rd_begins("RW")) c.set_cena0(c.cena());
}

void B12(LineContext& c) {
    if (c.o.varuviza2 && c.rd_is("RT ")) c.set_cena0(c.cena());
}

// Production issues "PR-" are priced at cost.
void B13(LineContext& c) {
    if (c.kind('R', 'D') && c.rd_begins("PR-")) {
        c.set_cena(c.cena0());
        c.line_value();
    }
}

// TORVEL: the VAT of a gross shop sale is taken out of its value.
void B14(LineContext& c) {
    if (!c.o.torvel || c.s_z() != 'S' || !c.rd_begins("S") || c.nb() != 'B') return;
    const double value = c.t.line.num(c.t.L.WARTOSC);
    c.t.line.put_num(c.t.L.PODATEK, value - round2(value / (c.m() / 100 + 1)));
}

void group_b(LineContext& c) {
    if (!B1(c)) B2(c);
    B3(c);
    B4(c);
    B5(c);
    if (!B6(c)) B7(c);
    B8(c);
    B9(c);
    B10(c);
    B11(c);
    B12(c);
    B13(c);
    B14(c);
    c.trace(kTraceB);
}

}  // namespace vq5::repair::recompute
