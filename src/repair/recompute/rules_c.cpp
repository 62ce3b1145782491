// Price rules of group C: the average purchase price of the items, folded from the receipts
// in the order of the pass, the prices of issues, and the VAT of the line.
#include "platform/runtime/text.h"
#include "repair/recompute/price_rules.h"
#include "state/rounding.h"

namespace vq5::repair::recompute {

namespace {

bool opening_or_delivery_note(const LineContext& c) {
    return c.rd_is("BO ") || c.rd_is("WZ ");
}

bool x_or_y(char sz) {
    return sz == 'X' || sz == 'Y';
}

// A receipt line of kind "Z" of a foreign-currency header is priced in home currency.
double bought_price(const LineContext& c, double otherwise) {
    return c.s_z() == 'Z' && c.foreign_header() ? c.home_price() : otherwise;
}

bool outlet_subgroup(const LineContext& c) {
    const std::string_view g = c.t.item.text(c.t.I.PODGRUPA);
    return g.substr(0, 4) == "W   " || g.substr(0, 4) == "U   ";
}

// The deviation-mode s: a receipt into negative stock keeps the item's price unless it
// brings the stock to zero; a negative receipt takes p when it empties the item or at DUVO.
double deviation_average(const LineContext& c, double p) {
    const double stock = c.stock();
    const bool emptied = state::plain_round(stock + c.qty(), 2) == 0;
    if (c.qty() > 0) {
        if (stock >= 0) return avg(stock, c.item_cena0(), c.qty(), p);
        return emptied ? p : c.item_cena0();
    }
    if (emptied || c.o.duvo1 || c.o.duvo_txt) return p;
    return c.item_cena0();
}

}  // namespace

// Correction purchases of the correction mode "R" fold their price into the average (ZADARU
// takes the price itself, except in deviation mode).
bool C1(LineContext& c) {
    if (!c.kind('K', 'Z') || c.r.J_ZLE_UZGO != 'R' || c.r.odch()) return false;
    if (c.stock() >= 0 && c.qty() > 0) {
        const double p = c.foreign_header() ? c.home_price() : c.cena();
        const bool own_price = c.o.zadaru_txt && !c.r.variant.deviation;
        c.set_item_cena0(own_price ? p : avg(c.stock(), c.item_cena0(), c.qty(), p), kTraceC1);
        c.mark();
    }
    return true;
}

// Items without an opening stock take the price of their receipts.
void C2(LineContext& c) {
    if (c.item(c.t.I.B_BO_I) != 0 || c.r.odch()) return;
    const bool k = c.r.J_ZLE_UZGO == 'K';
    const bool bought_in = c.s_z() == 'Z' && c.qty() > 0;
    const double cena_01 = c.item(c.t.I.CENA_01);
    const bool first_receipt = c.stock() >= 0 && c.qty() > 0 && c.r_p() == 'P' && !c.rd_is("BO ");
    if (cena_01 == 0 && c.cena0() != 0) {
        if (k) {
            if (!bought_in) return;
            c.set_item_cena0(c.oferta_k() ? c.cena() : c.cena0(), kTraceC2);
            if (c.foreign_header()) c.set_item_cena0(c.home_price(), kTraceC2 + 1);
        } else if (first_receipt) {
            double p = x_or_y(c.s_z()) ? c.cena0() : c.cena();
            if (c.s_z() == 'Z' && c.foreign_header()) {
                if (c.o.rezi_dozo) {
                    p = c.cena();
                    if (c.r.variant.marks) c.set_cena0(c.cena());
                } else {
                    p = c.home_price();
                }
            }
            c.set_item_cena0(avg(c.stock(), c.item_cena0(), c.qty(), p), kTraceC2 + 2);
            c.mark();
        }
    } else if (cena_01 == 0) {
        if (k) {
            if (!bought_in) return;
            if (c.t.I.OFERTA) {
                if (c.oferta_k()) {
                    c.set_item_cena0(c.cena(), kTraceC2 + 3);
                } else {
                    c.set_item_cena0(c.cena0(), kTraceC2 + 3);
                    if (c.foreign_header()) c.set_item_cena0(c.home_price(), kTraceC2 + 4);
                }
            } else if (c.stock() >= 0 && c.r_p() == 'P') {
                c.set_item_cena0(avg(c.stock(), c.item_cena0(), c.qty(), c.cena0()), kTraceC2 + 5);
                c.mark();
            }
        } else if (first_receipt) {
            const double p = bought_price(c, c.cena0());
            c.set_item_cena0(avg(c.stock(), c.item_cena0(), c.qty(), p), kTraceC2 + 6);
            c.mark();
        }
    } else if (k) {
        if (bought_in) c.set_item_cena0(c.oferta_k() ? c.cena() : cena_01, kTraceC2 + 7);
    } else if (c.stock() == 0 && !opening_or_delivery_note(c)) {
        c.set_item_cena0(cena_01, kTraceC2 + 8);
    }
}

// A return "RT " into an empty item sets its average.
void C3(LineContext& c) {
    if (c.o.varuviza2 || !c.rd_is("RT ") || c.stock() != 0 || c.r.odch()) return;
    if (c.t.I.PODGRUPA && outlet_subgroup(c)) return;
    c.set_item_cena0(c.cena0(), kTraceC3);
}

// In deviation mode the opening balance sets the price.
void C4(LineContext& c) {
    if (c.rd_is("BO ") && c.r.odch()) c.set_item_cena0(c.cena(), kTraceC4);
}

// Lines whose prices must not change still give an empty item its price.
void C5(LineContext& c) {
    if (c.r.zmieniac || c.r.odch()) return;
    if (c.r_p() == 'M') {
        if (c.stock() != 0) return;
        const double price = c.cena0();
        c.set_item_cena0(price, kTraceC5);
        const std::string_view odb = c.t.line.text(c.t.L.ODB);
        const std::string_view indeks = c.t.line.text(c.t.L.INDEKS);
        if (seek_item(c, odb.substr(0, 1), indeks) && c.stock() == 0) {
            c.set_item_cena0(price, kTraceC5 + 1);
        }
        // Back on the line's own item; found or not, the area says which.
        (void)seek_item(c, c.t.line.text(c.t.L.MAG), indeks);
        return;
    }
    if (c.stock() == 0 && c.r_p() == 'P' && c.qty() > 0 && !c.rd_is("BO ")) {
        c.set_item_cena0(c.cena0(), kTraceC5 + 2);
    }
}

// Sales take the average; a sales correction only where UZGODNIJ.--- asks and the item moved.
// In deviation mode a sales correction never, and a sale only from an item not below zero.
void C6(LineContext& c) {
    if (c.r.odch() || c.s_z() != 'S') return;
    if (c.r.variant.deviation) {
        if (c.r_p() != 'K' && c.stock() >= 0) c.set_cena0(c.item_cena0());
        return;
    }
    if (c.r_p() == 'K') {
        const bool moved = c.stock() > 0 || c.item(c.t.I.B_P_I) != 0 || c.item(c.t.I.B_R_I) != 0;
        if (moved && c.o.uzgodnij_off) c.set_cena0(c.item_cena0());
        return;
    }
    c.set_cena0(c.item_cena0());
}

// A sales correction without a purchase price takes the average (in deviation mode whatever
// the permission and the company).
void C7(LineContext& c) {
    if (c.r.odch() || !c.kind('K', 'S')) return;
    if (c.r.variant.deviation) {
        if (c.cena0() == 0) c.set_cena0(c.item_cena0());
        return;
    }
    if ((c.cena0() == 0 || c.o.rezi1 || c.r.document_order) && c.r.zmieniac) {
        c.set_cena0(c.item_cena0());
    }
}

// Correction purchases of mode "R", and negative ones, are the correction-purchase case.
bool C8_correction_purchase(const LineContext& c) {
    return c.kind('K', 'Z') && (c.r.J_ZLE_UZGO == 'R' || (c.qty() < 0 && !c.r.odch()));
}

// Opening and stocktaking lines of a table without CENA_ZB take the average where asked. In
// deviation mode CENA_ZB.--- does not count and the company's first name line tells DUVO.
void C9(LineContext& c) {
    const bool deviation = c.r.variant.deviation;
    if (!(c.r.zmieniac || c.o.duvo_txt) || c.r.odch() || c.t.I.CENA_ZB) return;
    if (c.o.cena_zb_off && !deviation) return;
    if (!(c.rd_is("BO ") || c.rd_is("ZB ")) || c.type_cuv() != 'C' || c.type_s_z() != 'D') return;
    if ((deviation ? c.o.duvo1 : c.o.duvo2) || c.o.rivo1 || c.o.duvo_txt) {
        c.set_cena0(c.item_cena0());
        c.set_cena(c.item_cena0());
        c.t.line.put_text(c.t.L.PODATEK0, c.t.item.text(c.t.I.PODATEK0));
        c.line_value();
    }
}

void C10(LineContext& c) {
    if (c.rd_is("BO ") || c.rd_is("ZB ")) {
        c.t.line.put_text(c.t.L.PODATEK0, c.t.item.text(c.t.I.PODATEK0));
    }
}

// VEVA from August 2012: correction purchases cost their price (not in deviation mode).
void C11(LineContext& c) {
    if (c.r.variant.deviation) return;
    if (c.o.veva_txt && c.o.HH >= "12\\08") c.set_cena0(c.cena());
}

bool C12_is_receipt(const LineContext& c) {
    return c.r_p() == 'P' || c.kind('K', 'Z');
}

void C12_1(LineContext& c) {
    if ((c.type_kind('P', 'Z') || c.type_cuv() == 'C' || c.kind('K', 'Z')) && c.r.zmieniac) {
        c.set_cena0(c.cena());
    }
}

void C12_2(LineContext& c) {
    c.r.DOW_CENA = x_or_y(c.s_z()) ? c.cena0() : bought_price(c, c.cena());
}

void C12_3(LineContext& c) {
    const double p = c.r.DOW_CENA;
    if (c.r.variant.deviation) {
        c.r.SREDNIA_CENA = deviation_average(c, p);
        return;
    }
    const double stock = c.stock();
    double s = 0;
    if (c.qty() > 0) {
        s = stock >= 0 ? avg(stock, c.item_cena0(), c.qty(), p) : p;
    } else if (state::plain_round(stock + c.qty(), 2) == 0) {
        s = c.o.zazider2 ? c.item_cena0() : p;
    } else {
        if (c.o.duvo2) {
            s = p;
        } else {
            s = c.item_cena0();
            if (!c.r.odch() && c.r.zmieniac && c.type_kind('P', 'D') && stock != 0) {
                c.set_cena0(c.item_cena0());
                c.mark();
            }
        }
        if (c.o.zazider2) s = c.item_cena0();
    }
    c.r.SREDNIA_CENA = s;
}

// The receipt folded into the average, once (in deviation mode the item keeps its price).
void C12_4(LineContext& c) {
    if (c.marked() || c.r.variant.deviation) return;
    c.set_item_cena0(c.r.SREDNIA_CENA, kTraceC12 + 4);
    c.mark();
}

bool C12_5(LineContext& c) {
    if (c.stock() == 0 || c.r.odch()) return false;
    const double s = c.r.SREDNIA_CENA;
    const bool k = c.r.J_ZLE_UZGO == 'K';
    const bool bought_in = c.s_z() == 'Z' && c.qty() > 0;
    if (s > 0) {
        if (k && bought_in) {
            if (c.oferta_k()) {
                c.set_item_cena0(c.cena(), kTraceC12 + 5);
            } else {
                c.set_item_cena0(s, kTraceC12 + 5);
                c.mark();
            }
        } else if (!k && c.r.variant.deviation && !c.opis_has("M-+") &&
                   !opening_or_delivery_note(c)) {
            // The variant run without deviation mode folds a receipt in here, not at C12.4.
            c.set_item_cena0(s, kTraceC12 + 5);
        }
    } else if (c.item_cena0() <= 0) {
        if (k) {
            if (bought_in) c.set_item_cena0(c.oferta_k() ? c.cena() : c.cena0(), kTraceC12 + 6);
        } else if (!opening_or_delivery_note(c)) {
            c.set_item_cena0(c.cena0(), kTraceC12 + 6);
        }
        if (c.s_z() == 'Z' && c.foreign_header()) {
            c.set_item_cena0(c.home_price(), kTraceC12 + 7);
            c.mark();
        }
    }
    return true;
}

void C12_6(LineContext& c) {
    if (!(!c.r.odch() || round4(c.item_cena0()) == 0)) return;
    if (c.r.J_ZLE_UZGO == 'K') {
        if (c.s_z() == 'Z' && c.qty() > 0) {
            c.set_item_cena0(c.oferta_k() ? c.cena() : c.cena0(), kTraceC12 + 8);
        }
    } else if (c.stock() == 0 && !c.r.odch() && !opening_or_delivery_note(c)) {
        c.set_item_cena0(c.cena0(), kTraceC12 + 8);
    }
}

void C12_7(LineContext& c) {
    if (c.s_z() != 'Z') return;
    const double price = c.kind('P', 'Z') && c.foreign_header() ? c.home_price() : c.cena();
    c.t.item.put_num(c.t.I.CENA_PZ, price);
}

void C12(LineContext& c) {
    C12_1(c);
    C12_2(c);
    C12_3(c);
    C12_4(c);
    if (!C12_5(c)) C12_6(c);
    C12_7(c);
}

// Issues leave at the average.
void C13(LineContext& c) {
    if (!c.r.zmieniac || c.s_z() == 'Z' || c.r_p() == 'P') return;
    const bool varuviza_return = c.o.varuviza2 && c.rd_is("RT ") && !c.r.variant.deviation;
    if (!(c.r_p() == 'K' || varuviza_return || c.rd_is("BO "))) {
        c.set_cena0(c.item_cena0());
    }
    if (c.kind('R', 'D') && c.rd_begins("PR-")) {
        c.set_cena(c.cena0());
        c.t.line.put_num(c.t.L.WARTOSC, state::plain_round(c.qty() * c.cena(), 2));
    }
}

// Opening and stocktaking issues sell at the average where the company asks (in deviation
// mode in every run, and the company's first name line tells DUVO).
void C14(LineContext& c) {
    const bool deviation = c.r.variant.deviation;
    if (c.type_cuv() != 'C' || c.stock() == 0 || !c.r.zmieniac) return;
    if (!(c.rd_begins("BO") || c.rd_begins("ZB"))) return;
    if (!deviation && c.r.type_filter == ",BO,ZB,") return;
    if (!((deviation ? c.o.duvo1 : c.o.duvo2) || c.o.varuviza1 || c.o.rivo1 || c.o.duvo_txt)) {
        return;
    }
    if (c.rd_is("ZB ") && c.o.kor_zb) return;
    c.set_cena(c.item_cena0());
}

void C15(LineContext& c) {
    if (c.cena0() == 0 && c.r.zmieniac && c.type_r_p() == 'P' && c.s_z() != 'Z' &&
        c.r_p() != 'P' && c.r_p() != 'K') {
        c.set_cena0(c.cena());
    }
}

void C16(LineContext& c) {
    if (c.r.variant.deviation) return;
    if (c.kind('K', 'Z') && c.qty() < 0 && !c.r.odch() && c.o.zadaru_txt && c.stock() != 0) {
        c.set_cena0(c.item_cena0());
    }
}

// A returned sale goes back into the average at its own cost.
void C17(LineContext& c) {
    if (!c.kind('R', 'X') || c.qty() >= 0 || c.r.odch()) return;
    if (c.stock() - c.qty() > 0) {
        c.set_item_cena0(avg(c.stock(), c.item_cena0(), -c.qty(), c.cena0()), kTraceC17);
        c.mark();
    }
}

void C18(LineContext& c) {
    if (c.rd_is("SD ") || (c.rd_is("RT ") && c.s_z() == 'D')) return;
    c.line_value();
}

void C19(LineContext& c) {
    double t = 0;
    double m = c.m();
    RecordFields& l = c.t.line;
    const char tsz = c.type_s_z();
    const char cuv = c.type_cuv();
    const auto gross_share = [&](double price) { return round2(c.qty() * price) * m / (m + 100); };
    const auto net_share = [&](double price) { return round2(c.qty() * price) * m / 100; };
    const auto at_cost = [&] {
        if (c.r.zmieniac) {
            c.set_cena(c.cena0());
            c.line_value();
            l.put_num(c.t.L.PODATEK, 0);
        }
        t = 0;
    };
    if (c.type_r_p() == 'R' || c.type_kind('K', 'S')) {
        if (tsz == 'S' || (tsz == 'D' && cuv != 'C') || x_or_y(tsz)) {
            if ((tsz == 'D') || (tsz == 'S' && c.nb() == 'N')) {
                if (tsz == 'D' && x_or_y(c.s_z())) {
                    c.set_cena(round2(c.cena() / (m / 100 + 1)));
                    c.line_value();
                    l.put_text(c.t.L.NB, "N");
                }
                t = l.num(c.t.L.PODATEK);
            } else if (tsz == 'S' && c.nb() == 'B') {
                t = gross_share(c.cena());
            } else if (x_or_y(tsz)) {
                const bool pz = c.opis_has("(PZ)");
                if (c.s_z() == 'D' || l.text(c.t.L.PODATEK0).substr(0, 2) == "  " || pz) {
                    const double last = c.item(c.t.I.CENA_PZ);
                    if (last > 0 && pz && c.s_z() != 'Z' && c.r_p() != 'P') {
                        c.set_cena0(last);
                        c.set_cena(last);
                    }
                    l.put_text(c.t.L.PODATEK0, c.t.item.text(c.t.I.PODATEK0));
                    m = c.m();
                    c.set_cena(round2(c.cena() * (m / 100 + 1)));
                    c.line_value();
                    l.put_text(c.t.L.NB, "0");
                }
                t = tsz == 'X' && !pz ? net_share(c.item_cena0()) : gross_share(c.cena());
            }
        } else if (tsz == 'D' && cuv == 'C') {
            at_cost();
        }
    } else if (c.type_r_p() == 'P' || c.type_kind('K', 'Z')) {
        if (c.type_kind('P', 'X')) {
            t = net_share(c.cena0());
        } else if (c.type_kind('P', 'Y')) {
            t = gross_share(c.cena());
        } else {
            t = l.num(c.t.L.PODATEK);
        }
    } else if (c.type_r_p() == 'M') {
        if (tsz == 'X') {
            t = net_share(c.item_cena0());
        } else if (tsz == 'Y') {
            t = gross_share(c.cena());
        } else if (tsz == 'D' && (cuv == 'U' || cuv == 'V')) {
            t = net_share(c.cena());
        } else if (tsz == 'D' && cuv == 'C') {
            at_cost();
        }
    }
    c.vat = t;
}

// The line's kind follows its type (a missing type gives a blank).
void C20(LineContext& c) {
    const char tsz = c.type_s_z();
    if (tsz != c.s_z()) c.t.line.put_text(c.t.L.S_Z, std::string_view(&tsz, 1));
}

void C21(LineContext& c) {
    if (c.r_p() == 'R' && c.qty() > 0 && !c.r.odch() && c.r.zmieniac && c.rd().size() >= 3 &&
        c.rd()[2] == '-') {
        c.set_cena0(c.item_cena0());
    }
}

void C22(LineContext& c) {
    if (c.s_z() == 'S' || c.s_z() == 'Z') return;
    if (c.s_z() == 'X') c.vat = round2(c.qty() * c.cena0()) * c.m() / 100;
    c.t.line.put_num(c.t.L.PODATEK, c.vat);
}

void group_c(LineContext& c) {
    if (!C1(c)) C2(c);
    C3(c);
    C4(c);
    C5(c);
    C6(c);
    C7(c);
    const bool correction = C8_correction_purchase(c);
    if (!correction) C9(c);
    C10(c);
    if (correction) {
        C11(c);
    } else {
        if (C12_is_receipt(c)) {
            C12(c);
        } else {
            C13(c);
            C14(c);
        }
        C15(c);
    }
    C16(c);
    C17(c);
    C18(c);
    C19(c);
    C20(c);
    C21(c);
    C22(c);
    c.trace(kTraceC);
}

}  // namespace vq5::repair::recompute
