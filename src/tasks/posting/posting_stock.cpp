// The stock effects of one document line: the issue, receipt or transfer of the line's
// quantity, with the reservation, last sale, supplier, last purchase price and last receipt
// the items keep, and the switches of single installations after it.
#include <cmath>
#include <cstdlib>
#include <map>
#include <string>

#include "db/primitives/find_or_add.h"
#include "db/primitives/rec_lock.h"
#include "platform/runtime/text.h"
#include "state/rounding.h"
#include "tasks/posting/posting_areas.h"
#include "tasks/posting/posting_document.h"

namespace vq5::tasks::posting {

namespace {

using state::NEWROUND;

constexpr double kItemLock = 15;
constexpr double kSwitchLock = 1;
constexpr double kDaysToPay = 14;
// ILOSC_SD counts the sales since the last receipt; past this it starts again.
constexpr double kSalesCountLimit = 99999999;

bool blank(const std::string& t) {
    return trim(t).empty();
}

// The buffer line as the stock effects read it.
struct Line {
    std::string mag, indeks, r_p, s_z, odb, dost;
    double qty = 0, price = 0, cost = 0;
};

Line read_line(const table::Area& dd) {
    Line l;
    l.mag = text(dd, "MAG");
    l.indeks = text(dd, "INDEKS");
    l.r_p = text(dd, "R_P");
    l.s_z = text(dd, "S_Z");
    l.odb = text(dd, "ODB");
    l.dost = text(dd, "DOST");
    l.qty = number(dd, "ILOSC");
    l.price = number(dd, "CENA");
    l.cost = number(dd, "CENA0");
    return l;
}

void add(table::Area& as, std::string_view field, double q) {
    if (has(as, field)) put_number(as, field, number(as, field) + q);
}

// The supplier code of a receipt: a line's "#" only into an item without one; a line's own
// delivering supplier always.
void supplier_code(table::Area& as, const Document& d, const Line& l) {
    if (!has(as, "ODB")) return;
    if (!blank(l.odb) && (d.type.purchase() || blank(text(as, "ODB")))) {
        if (trim(l.odb) != "#" || blank(text(as, "ODB"))) put_text(as, "ODB", l.odb);
    }
    if (!blank(l.dost)) put_text(as, "ODB", l.dost);
}

// Last sale of the item: the sales counted since its last receipt.
void last_sale(table::Area& as, const Document& d, const Line& l) {
    const std::string kind = d.type.kind();
    const bool invoice = kind == "RS" || kind == "KS";
    if (!invoice && (d.o.vavav || begins_with(d.rd, "BO") || begins_with(d.rd, "ZB"))) return;
    if (begins_with(d.odbiorca, "SD")) return;
    if (!has(as, "DATA_PZ") || !has(as, "ILOSC_SD") || !has(as, "ILOSC_PZ")) return;
    JulianDay received = date(as, "DATA_PZ");
    if (received > d.data) return;
    if (number(as, "ILOSC_PZ") <= 0 && received == kEmptyDate) {
        put(as, "DATA_PZ", Value::date(d.data));
        put_number(as, "ILOSC_SD", 0);
    }
    const double sold = number(as, "ILOSC_SD") + l.qty;
    put_number(as, "ILOSC_SD", sold > kSalesCountLimit ? 0 : sold);
    put(as, "DATA_SD", Value::date(d.data));
}

// Issue, transfer and sale correction: the item of the line gives.
void issue(Session& s, table::Area& as, const Document& d, const Line& l) {
    add(as, "ILOSC", -l.qty);
    add(as, "B_R_I", l.qty);
    if (d.type.sale()) add(as, "B_R_I_SD", l.qty);
    if ((d.type.r_p == "R" || d.type.r_p == "M") && d.rd != "ZAM" && l.qty > 0 &&
        has(as, "REZERWA0")) {
        // The start-up posting of station 1's left-over buffer releases whatever was reserved.
        if (d.start_up && d.station == 1) {
            put_number(as, "REZERWA0", 0);
        } else {
            add(as, "REZERWA0", -l.qty);
        }
    }
    last_sale(as, d, l);
    (void)s;
}

// Receipt and purchase correction: the item of the line takes.
void receipt(table::Area& as, const Document& d, const Line& l) {
    add(as, "ILOSC", l.qty);
    add(as, "B_P_I", l.qty);
    supplier_code(as, d, l);
    if (!d.o.rududa && !d.o.wiras_txt && (l.r_p + l.s_z == "KZ" || l.r_p == "P") && l.qty > 0 &&
        has(as, "CENA_PZ")) {
        const double last = number(as, "CENA_PZ");
        if ((l.s_z == "Z" || last == 0) && !(begins_with(d.rd, "BO") && last > 0)) {
            put_number(as, "CENA_PZ", l.price);
        }
    }
    if (!begins_with(d.rd, "BO") && l.qty > 0 && date(as, "DATA_PZ") <= d.data) {
        const bool bought = l.s_z == "Z";
        put_text(as, "S_Z_PZ", bought ? "Z" : "D");
        put(as, "DATA_PZ", Value::date(d.data));
        put_text(as, "RD_PZ", d.rd);
        put_text(as, "NRD_PZ", d.nrd);
        put_number(as, "TEZ_PZ", bought || d.spz == "T" ? d.tez : kDaysToPay);
        put_number(as, "ILOSC_PZ", l.qty);
        put_number(as, "ILOSC_SD", 0);
        put(as, "DATA_SD", Value::date(d.data));
    }
}

// What a transfer carries from the source item to the same item of the target warehouse.
constexpr const char* kCarried[] = {
    "NAZWA",    "JM",       "SWW",       "PKWIU",     "T_W_O_K", "CENA_01", "CENA0", "CENA_PZ",
    "PODATEK0", "ODB",      "CENA",      "CENA2",     "CENAM",   "CENA2M",  "OP",    "ATEST",
    "WAGA",     "WAGA_OPA", "PRODUCENT", "KOD13DISP", "SUR",     "DATA",    "MAG1",  "INDEKS1"};
constexpr const char* kExtras[] = {"WAGA",  "WAGA_OPA", "PRODUCENT", "KOD13DISP",
                                   "ATEST", "OP",       "SUR",       "DATA"};

bool empty_value(const Value& v) {
    if (v.is_text()) return blank(v.as_text());
    if (v.is_number()) return v.as_number() == 0;
    if (v.is_date()) return v.as_date() == kEmptyDate;
    return v.is_nil();
}

// The target item of a transfer: into the warehouse named by the first character of M_ODB,
// at the average price of what it held and what comes.
void transfer_target(Session& s, const Document& d, const Line& l,
                     const std::map<std::string, Value>& source) {
    const std::string target(1, d.odb.empty() ? ' ' : d.odb[0]);
    table::Area& as = select(s, kStockArea);
    const auto src = [&source](const char* f) {
        const auto it = source.find(f);
        return it == source.end() ? Value() : it->second;
    };
    const auto src_number = [&](const char* f) {
        const Value v = src(f);
        return v.is_number() ? v.as_number() : 0.0;
    };
    const auto carry = [&](const char* f) {
        const Value v = src(f);
        if (!v.is_nil()) put(as, f, v);
    };
    const bool main_warehouse = target == d.o.J_MAG_GLOW;
    const db::Lookup item = db::find_or_add(s, kStockArea, target + l.indeks, kItemLock);
    if (item == db::Lookup::not_had) return;
    if (item == db::Lookup::found) {
        if (!db::REC_LOCK(s, kItemLock)) return;
        const double stock = number(as, "ILOSC");
        const double old_cost = number(as, "CENA0");
        double cost = old_cost;
        if (d.o.duvo) {
            if (l.qty > 0 && stock >= 0) {
                cost = stock + l.qty == 0 ? l.price
                                          : (stock * old_cost + l.qty * l.price) / (stock + l.qty);
            }
        } else if (stock == 0 && l.qty == 0) {
            cost = (old_cost + l.cost) / 2;
        } else {
            cost = (std::fabs(stock) * old_cost + std::fabs(l.qty) * l.cost) /
                   (std::fabs(stock) + std::fabs(l.qty));
        }
        put_number(as, "CENA0", cost);
        for (const char* f : {"CENA_PZ", "NAZWA", "JM", "SWW", "PODATEK0", "OP"}) carry(f);
        if (d.o.JEST_NAZWA1) carry("NAZWA1");
        for (const char* f : {"PKWIU", "T_W_O_K"}) {
            if (!empty_value(src(f))) carry(f);
        }
        if (!main_warehouse && has(as, "ODB")) {
            const Value odb = src("ODB");
            if (odb.is_text() && (trim(odb.as_text()) != "#" || blank(text(as, "ODB"))))
                carry("ODB");
        }
        const bool keeps_price = contains(d.type.opis, "MM-") && number(as, "CENA") > 0;
        if ((!main_warehouse || number(as, "CENA") == 0) && !keeps_price) {
            const char* prices[] = {"CENA", "CENA2", "CENAM", "CENA2M"};
            const int taken = d.o.J_POZIOM > 1 ? 4 : 2;
            for (int i = 0; i < taken; ++i) {
                if (src_number(prices[i]) > 0) carry(prices[i]);
            }
        }
    } else {
        put_text(as, "MAG", target);
        put_text(as, "INDEKS", l.indeks);
        for (const char* f : kCarried) carry(f);
        if (d.o.JEST_NAZWA1) carry("NAZWA1");
        put_number(as, "ILOSC", 0);
    }
    add(as, "ILOSC", l.qty);
    add(as, "B_P_I", l.qty);
    for (const char* f : kExtras) {
        if (!empty_value(src(f))) carry(f);
    }
    supplier_code(as, d, l);
    // a failed write stays kept by the table and is told when the document is done
    (void)as.table().unlock();
}

// Where the company name holds WIRAS or DUVO: the purchase price follows the receipts.
void site_switches(Session& s, const Document& d, const Line& l) {
    table::Area& as = select(s, kStockArea);
    if (d.o.wiras && d.type.r_p == "P" && d.type.s_z == "D" && db::REC_LOCK(s, kSwitchLock)) {
        put_number(as, "CENA0", l.price);
        if (has(as, "CENA_PZ") && !(begins_with(d.rd, "BO") && number(as, "CENA_PZ") > 0)) {
            put_number(as, "CENA_PZ", l.price);
        }
        // a failed write stays kept by the table and is told when the document is done
        (void)as.table().unlock();
        table::Area& dow = select(s, kLineArea);
        if (db::REC_LOCK(s, kSwitchLock)) {
            put_number(dow, "CENA0", l.price);
            // a failed write stays kept by the table and is told when the document is done
            (void)dow.table().unlock();
        }
    }
    select(s, kStockArea);
    if (d.o.duvo && l.r_p + l.s_z == "PZ" && l.qty > 0 && l.price > 0 &&
        number(as, "ILOSC") <= l.qty && number(as, "CENA0") != l.price &&
        db::REC_LOCK(s, kSwitchLock)) {
        put_number(as, "CENA0", l.price);
        // a failed write stays kept by the table and is told when the document is done
        (void)as.table().unlock();
    }
}

}  // namespace

void move_stock(Session& s, const Document& d) {
    const Line l = read_line(s.areas().area(kBufferArea));
    lock_probe(s, kStockArea, 10);
    if (!seek(s, kStockArea, l.mag + l.indeks)) return;
    const std::string kind = d.type.kind();
    const bool invoice = kind == "RS" || kind == "KS";
    if (invoice && (d.o.makers_own || d.o.J_FVZMIENI == "N")) return;
    const bool gives = d.type.r_p == "R" || d.type.r_p == "M" || kind == "KS";
    const bool takes = d.type.r_p == "P" || kind == "KZ";
    if (!gives && !takes) return;
    table::Area& as = select(s, kStockArea);
    if (!db::REC_LOCK(s, kItemLock)) return;
    std::map<std::string, Value> source;
    if (gives) {
        issue(s, as, d, l);
        if (d.type.r_p == "M") {
            for (const char* f : kCarried) {
                if (has(as, f)) source[f] = as.table().get(f);
            }
            if (has(as, "NAZWA1")) source["NAZWA1"] = as.table().get("NAZWA1");
        }
    } else {
        receipt(as, d, l);
    }
    // a failed write stays kept by the table and is told when the document is done
    (void)as.table().unlock();
    if (gives && d.type.r_p == "M") transfer_target(s, d, l, source);
    site_switches(s, d, l);
}

}  // namespace vq5::tasks::posting
