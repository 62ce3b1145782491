#include "tasks/posting/rep_dow_with_d.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "db/primitives/add_rec.h"
#include "db/primitives/clock_texts.h"
#include "db/primitives/find_or_add.h"
#include "db/primitives/rec_lock.h"
#include "db/primitives/write_faults.h"
#include "platform/runtime/text.h"
#include "platform/table/area_walk.h"
#include "state/rounding.h"
#include "state/station.h"
#include "tasks/posting/deza_nrd.h"
#include "tasks/posting/line_number.h"
#include "tasks/posting/posting_areas.h"
#include "tasks/posting/posting_document.h"

namespace vq5::tasks::posting {

namespace {

using state::NEWROUND;

// Waits, in seconds.
constexpr double kProbe = 10;
constexpr double kCustomerAppend = 10;
constexpr double kTypeLock = 30;
constexpr double kHeaderAppend = 55;
constexpr double kLineAppend = 15;
constexpr double kHeaderLock = 15;
constexpr double kItemLock = 10;
// L_WAGA above this is no weight but a slip of the caller.
constexpr double kWeightLimit = 100000;

bool blank(const std::string& t) {
    return trim(t).empty();
}

DocumentType read_type(const table::Area& slow) {
    DocumentType t;
    t.rd = text(slow, "RD");
    t.opis = text(slow, "OPIS");
    t.r_p = text(slow, "R_P");
    t.s_z = text(slow, "S_Z");
    t.cuv = text(slow, "CUV");
    t.kto = text(slow, "KTO");
    t.nb = text(slow, "NB");
    t.poziom = static_cast<int>(number(slow, "POZIOM"));
    return t;
}

// Step 1: a document in zloty carries no currency.
void currency(Session& s) {
    const std::string wal = var_text(s, "M_WAL");
    if (begins_with(wal, "PLN") || blank(wal)) {
        s.vars().set("M_WAL", Value::text("   "));
        s.vars().set("M_WALUTA", Value::text("   "));
        s.vars().set("M_KURS", Value::number(0));
        s.vars().set("M_WALUTA_X", Value::text(" "));
    } else {
        s.vars().set("M_WALUTA", Value::text(wal));
        s.vars().set("M_WALUTA_X", Value::text("X"));
    }
}

// Step 2: card sales go on the collective customer POLKARD, who is added when missing.
void card_customer(Session& s, Document& d) {
    static const std::string kCard = "POLKARD ";
    if (!d.type.sale() || var_text(s, "M_SPZ") != "C" || d.o.no_card_customer) return;
    const std::string odb = var_text(s, "M_ODB");
    if (begins_with(odb, "POL") && !d.o.duvo) return;
    if (begins_with(odb, "AMERI") || begins_with(odb, "PETROL")) return;
    if (d.o.vavav || (d.o.vivod && !d.o.polkard_txt)) return;
    s.vars().set("M_ODB", Value::text(kCard));
    d.odb = kCard;
    table::Area& zo = s.areas().area(kCustomerArea);
    if (!zo.in_use() ||
        db::find_or_add(s, kCustomerArea, kCard, kCustomerAppend) != db::Lookup::added) {
        return;
    }
    put_text(zo, "ODB", kCard);
    for (const char* f : {"NODB", "NODB1", "NODB2"})
        put_text(zo, f, var_text(s, std::string("M_") + f));
    put_text(zo, "KODB", var_text(s, "M_KODB"));
    put_text(zo, "MODB", var_text(s, "M_MODB"));
    put_text(zo, "UODB", var_text(s, "M_UODB"));
    // a failed write stays kept by the table and is told when the document is done
    (void)zo.table().unlock();
}

// Step 3: the remark.
void remark(Session& s, Document& d) {
    std::string r = var_text(s, "M_ODBIORCA");
    if (begins_with(r, "SD") && var_text(s, "M_NB") != "B") {
        r = ltrim(r.size() > 3 ? std::string_view(r).substr(3, 47) : std::string_view()) + "   ";
    }
    if (d.type.purchase() && blank(r)) {
        r = db::TIME(s) + " " + format_dmy(s.clock().today()) + " - PISZ NR FV";
    }
    s.vars().set("M_ODBIORCA", Value::text(r));
    d.odbiorca = r;
}

// Step 4: the buffer's own order (mag+indeks) only where the installation sorts its invoices.
bool sorted_lines(Session& s, const Document& d, bool fixed_number) {
    const std::string& r = d.odbiorca;
    const std::string& opis = d.type.opis;
    return d.o.J_FA_SORT == "T" &&
           (d.type.r_p == "R" || contains(r, "[1]") || contains(opis, "[1]") ||
            contains(r, "[Z]")) &&
           !fixed_number && !contains(opis, "~SORT") &&
           !has(s.areas().area(kBufferArea), "ATRYBUT");
}

// Step 5: the number. Drawn from the type's counter, or kept from M_NRD with the counter
// raised to it. With DRUK_F the type record stays locked until the end of the posting (the
// month-end return holds it from the drawing of the number on). False, after the station is
// told, when the counter could not be written: another station would draw the same number,
// so nothing of the document may be written.
bool draw_number(Session& s, Document& d, bool fixed_number) {
    if (!seek(s, kTypeArea, d.rd)) return true;
    table::Area& slow = select(s, kTypeArea);
    const bool write_through = d.o.J_1_KOMPUT == "N";
    if (contains(d.type.opis, "CENA_PZ") && d.type.kind() + d.type.cuv == "RDC" &&
        has(slow, "UZGODNIC") && text(slow, "UZGODNIC") != "N" && db::REC_LOCK(s, kProbe)) {
        put_text(slow, "UZGODNIC", "N");
        // a failed write stays kept by the table and is told when the document is done
        (void)slow.table().commit();
    }
    if (!fixed_number) {
        if (!db::REC_LOCK(s, kTypeLock)) return true;
        const double next = number(slow, "NRD") + 1;
        d.nrd = pad_left(std::to_string(static_cast<long>(next)), 8);
        s.vars().set("M_NRD", Value::text(d.nrd));
        put_number(slow, "NRD", next);
        // the unlock writes the counter, with or without J_1_KOMPUT
        const bool stored = slow.table().unlock().ok() && !slow.table().write_fault();
        return stored || db::tell_write_faults(s);
    }
    const Value wanted = Value::number(std::atof(d.nrd.c_str()));
    if (number(slow, "NRD") < wanted.as_number() && db::REC_LOCK(s, kTypeLock)) {
        put(slow, "NRD", wanted);
        const bool stored =
            !write_through || (slow.table().commit().ok() && !slow.table().write_fault());
        if (!stored) return db::tell_write_faults(s);
    }
    return true;
}

// Step 6: the returned goods of a sale correction go to the warehouse its type names.
void correction_transfer(Session& s, const Document& d) {
    const std::size_t at = d.type.opis.find("MAG=");
    if (d.type.kind() != "KS" || at == std::string::npos) return;
    const char target = at + 4 < d.type.opis.size() ? d.type.opis[at + 4] : ' ';
    if (target == ' ' || target == '0') return;
    const bool gross = var_text(s, "M_NB") == "B";
    table::Area& dd = select(s, kBufferArea);
    // moves in the station's own buffer, which is only read here
    (void)dd.set_order(0);
    for (table::Walk at(dd, table::Walk::from_top); at; at.next()) {
        if (number(dd, "ILOSC") >= 0) continue;
        put_text(dd, "MAG", std::string(1, target));
        const std::string key = std::string(1, target) + text(dd, "INDEKS");
        table::Area& as = s.areas().area(kStockArea);
        bool ready = false;
        switch (db::find_or_add(s, kStockArea, key, kItemLock)) {
            case db::Lookup::found:
                ready = db::REC_LOCK(s, kItemLock);
                break;
            case db::Lookup::added:
                put_text(as, "MAG", std::string(1, target));
                put_text(as, "INDEKS", text(dd, "INDEKS"));
                ready = true;
                break;
            case db::Lookup::not_had:
                break;
        }
        if (ready) {
            for (const char* f : {"NAZWA", "JM", "CENA0", "PODATEK0", "SWW", "PKWIU", "T_W_O_K"}) {
                copy_field(dd, as, f);
            }
            const double rate = std::atof(text(dd, "PODATEK0").c_str());
            const double price = number(dd, "CENA");
            if (gross) {
                put_number(as, "CENA2", price);
                put_number(as, "CENA", NEWROUND(price / (1 + rate / 100), 2));
            } else {
                put_number(as, "CENA", price);
                put_number(as, "CENA2", NEWROUND(price * (1 + rate / 100), 2));
            }
            // a failed write stays kept by the table and is told when the document is done
            (void)as.table().unlock();
        }
        s.areas().select(kBufferArea);
    }
    // the buffer is only read here
    (void)dd.go_top();
}

// Step 7: the header. Its record number, or nothing when it could not be appended.
std::optional<std::uint32_t> append_header(Session& s, Document& d) {
    table::Area& dowod = s.areas().area(kHeaderArea);
    // a move: nothing changed waits in the header's buffer
    (void)dowod.go_top();
    lock_probe(s, kHeaderArea, kProbe);
    if (d.o.deza && d.rd == "SD ") {
        d.nrd = DEZA_NRD(s, d.rd, d.nrd);
        s.vars().set("M_NRD", Value::text(d.nrd));
    }
    std::string mag = var_text(s, "M_MAG");
    if (blank(mag) || mag == "0") {
        mag = d.o.J_MAG_GLOW;
        s.vars().set("M_MAG", Value::text(mag));
    }
    table::Area& dd = s.areas().area(kBufferArea);
    const std::string first_r_p = text(dd, "R_P");
    const std::string first_s_z = text(dd, "S_Z");
    select(s, kHeaderArea);
    if (!db::ADD_REC(s, kHeaderAppend)) return std::nullopt;
    const auto v = [&s](std::string_view name) { return var_text(s, name); };
    put_text(dowod, "R_P", first_r_p);
    put_text(dowod, "S_Z", first_s_z);
    put_text(dowod, "RD", d.rd);
    put_text(dowod, "NRD", d.nrd);
    put(dowod, "DATA", Value::date(d.data));
    put_text(dowod, "MAG", mag);
    put_text(dowod, "KTO", d.type.kto);
    put_text(dowod, "ODB", d.odb);
    put_text(dowod, "REGON", v("M_REGON"));
    put_text(dowod, "NODB", v("M_NODB"));
    put_text(dowod, "ODBIORCA", d.odbiorca);
    for (const char* f : {"WARTOSC0", "NETTO", "VAT", "OPA"}) put_number(dowod, f, 0);
    put_number(dowod, "RESZTA", var_number(s, "M_RESZTA"));
    put_text(dowod, "SPZ", d.spz);
    put_number(dowod, "TEZ", d.tez);
    put_number(dowod, "KWOTA", var_number(s, "M_WPLATA"));
    put_number(dowod, "RESZTA_P", var_number(s, "M_RESZTA_P"));
    put_text(dowod, "RESZTA0", "23");
    std::string odbiorc1 = v("M_ODBIORC1");
    const double srab = var_number(s, "M_SRAB");
    if (srab > 0) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%4.1f", srab);
        odbiorc1 = "r.sym" + std::string(buf) + odbiorc1;
    }
    put_text(dowod, "ODBIORC1", odbiorc1);
    for (const char* f :
         {"NODB1", "NODB2", "NIP_KRAJ", "KODB", "MODB", "UODB", "KIER", "NR_SAM", "TRANSPORT"}) {
        put_text(dowod, f, v(std::string("M_") + f));
    }
    put_text(dowod, "OPERATOR", v("M_NR"));
    put(dowod, "R_DATA", Value::date(s.clock().today()));
    put_text(dowod, "R_CZAS", db::TIME(s));
    put_text(dowod, "ADRES", v("E_ADRES"));
    put_text(dowod, "NR_ZAM", v("E_NR_ZAM"));
    if (d.type.purchase()) put(dowod, "DATA_FA", Value::date(d.data));
    const std::uint32_t recno = dowod.recno();
    // a failed write stays kept by the table and is told when the document is done
    (void)dowod.table().unlock();
    return recno;
}

// Step 8.2: the item's average purchase price replaces the line's, except where the document
// carries its own.
bool keeps_own_purchase_price(const Document& d, const table::Area& as) {
    if ((contains(d.type.opis, "CENA_PZ") || d.o.varuviza) && d.type.s_z == "D") return true;
    if (d.type.r_p == "K") return true;
    return contains(d.type.opis, "FAKTURA VAT MARZA") && d.type.nb == "B" && has(as, "CENA3");
}

// The price of level `level` between the item's price and its minimum price.
double level_price(const Document& d, double price, double minimum) {
    if (d.o.J_POZIOM > 1 && d.type.poziom > 1 && minimum > 0) {
        return NEWROUND(price - (d.type.poziom - 1) * (price - minimum) / (d.o.J_POZIOM - 1), 2);
    }
    return price;
}

// Step 8.6: the list price of the line.
void list_price(Session& s, const Document& d, table::Area& dow, const table::Area& dd,
                const table::Area& as, bool item_found) {
    if (!has(dow, "CENA_N")) return;
    const bool gross = text(dd, "NB") == "B";
    const double line_price = number(dd, "CENA");
    const double buffer_list = number(dd, "CENA_N");
    const auto item_level = [&](bool gross_basis) {
        const double price = item_found ? number(as, gross_basis ? "CENA2" : "CENA") : 0;
        if (price == 0) return line_price;
        return level_price(d, price, number(as, gross_basis ? "CENA2M" : "CENAM"));
    };
    std::optional<double> list;
    if (d.type.sale() || d.type.s_z + d.type.cuv == "DU") {
        list = item_level(gross);
        if (std::lround(var_number(s, "M_SRAB")) != 0 ||
            (buffer_list > 0 && (d.o.discount_table || d.o.price_list))) {
            list = buffer_list;
        }
    }
    if (begins_with(d.rd, "WZ") || d.o.J_RABAT_AS == "N") {
        list = buffer_list != 0 ? buffer_list : item_level(false);
    }
    if (d.o.varuviza && (!list || *list == 0)) {
        list = buffer_list != 0 ? buffer_list : (item_found ? number(as, "CENA") : 0);
    }
    if (!list) return;
    put_number(dow, "CENA_N", *list);
    if (d.o.varuviza && d.type.s_z == "D") {
        const double rate = std::atof(text(as, "PODATEK0").c_str());
        put_number(dow, "CENA_B", NEWROUND(*list * (1 + rate / 100), 2));
    }
}

// Step 8.5: the document line. False when it could not be appended.
bool append_line(Session& s, const Document& d, int line, std::string& lp, bool item_found) {
    table::Area& dd = s.areas().area(kBufferArea);
    const table::Area& as = s.areas().area(kStockArea);
    table::Area& dow = select(s, kLineArea);
    if (!db::ADD_REC(s, kLineAppend)) return false;
    lp = LP(line, lp);
    put_text(dow, "R_P", d.type.r_p);
    put_text(dow, "S_Z", d.type.s_z);
    put_text(dow, "KTO", d.type.kto);
    put_text(dow, "RD", d.rd);
    put_text(dow, "NRD", d.nrd);
    put(dow, "DATA", Value::date(d.data));
    put_text(dow, "ODB", d.odb);
    put_text(dow, "LP", lp);
    for (const char* f : {"MAG",    "INDEKS",  "NAZWA",    "JM",       "CENA0",   "CENA",
                          "NB",     "ILOSC",   "WARTOSC",  "PODATEK0", "PODATEK", "NAZWA_EX",
                          "PKWIU",  "DOLAR_I", "NR_SERII", "NRPARTII", "UWAGI",   "WYDANO",
                          "WAGOWY", "W5_DATA", "W5_CZAS",  "KOMU"}) {
        copy_field(dd, dow, f);
    }
    if (d.type.sale() && blank(text(dd, "NB"))) {
        const std::string nb = begins_with(d.rd, "SD") ? "B" : "N";
        put_text(dow, "NB", nb);
        put_text(dd, "NB", nb);
    }
    if (item_found && (d.rd == "BO " || trim(text(as, "PODATEK0")) == "NP")) {
        copy_field(as, dow, "PODATEK0");
    }
    if (d.o.JEST_SWW == "T") copy_field(dd, dow, "SWW");
    if (item_found) {
        if (has(dow, "NR_SERII") && blank(text(dow, "NR_SERII"))) copy_field(as, dow, "NR_SERII");
        if (has(dow, "DATA_PRZY") && has(as, "DATA")) put(dow, "DATA_PRZY", as.table().get("DATA"));
        copy_field(as, dow, "KOD13");
    }
    const std::string nr = text(dd, "NR");
    put_text(dow, "NR", blank(nr) ? var_text(s, "M_NR") : nr);
    list_price(s, d, dow, dd, as, item_found);
    // a failed write stays kept by the table and is told when the document is done
    (void)dow.table().unlock();
    return true;
}

// Step 8.7: the header's totals.
void add_to_totals(Session& s, const Document& d, std::uint32_t header) {
    table::Area& dowod = select(s, kHeaderArea);
    const table::Area& dd = s.areas().area(kBufferArea);
    if (!dowod.go_to(header).ok() || dowod.eof() || !db::REC_LOCK(s, kHeaderLock)) return;
    const double qty = number(dd, "ILOSC");
    const double at_cost = NEWROUND(qty * number(dd, "CENA0"), 2);
    const double value = number(dd, "WARTOSC");
    const double vat = number(dd, "PODATEK");
    const std::string nb = text(dd, "NB");
    put_number(dowod, "WARTOSC0", number(dowod, "WARTOSC0") + at_cost);
    const bool no_vat = d.type.kind() == "PX" && contains(d.type.opis, "(SD)");
    if (!no_vat) put_number(dowod, "VAT", number(dowod, "VAT") + vat);
    const double net = nb == "B" ? value - vat : nb == "0" ? at_cost : value;
    put_number(dowod, "NETTO", number(dowod, "NETTO") + net);
    if ((d.type.sale() || d.type.purchase()) && !blank(d.o.J_OPA) &&
        rtrim(text(dd, "INDEKS")) == rtrim(d.o.J_OPA) && trim(text(dd, "PODATEK0")) == "ZW") {
        put_number(dowod, "OPA", number(dowod, "OPA") + value);
    }
    // a failed write stays kept by the table and is told when the document is done
    (void)dowod.table().unlock();
}

// Step 9: the closing of the header.
void close_header(Session& s, const Document& d, std::uint32_t header, bool has_return) {
    table::Area& dowod = select(s, kHeaderArea);
    if (!dowod.go_to(header).ok() || dowod.eof() || !db::REC_LOCK(s, kHeaderLock)) return;
    put(dowod, "NETTO", Value::number(NEWROUND(number(dowod, "NETTO"), 2), 4));
    put(dowod, "VAT", Value::number(NEWROUND(number(dowod, "VAT"), 2), 4));
    if (has(dowod, "ZAP") && text(dowod, "ZAP") != "2" && has_return) put_text(dowod, "ZAP", "S");
    const double weight = var_number(s, "L_WAGA");
    if (has(dowod, "WAGA") && !begins_with(d.rd, "ZB") && std::fabs(weight) < kWeightLimit) {
        put_number(dowod, "WAGA", weight);
    }
    // a failed write stays kept by the table and is told when the document is done
    (void)dowod.table().unlock();
}

}  // namespace

bool REP_DOW_WITH_D(Session& s) {
    Document d;
    d.o = read_posting_options(s);
    d.rd = var_text(s, "M_RD");
    if (seek(s, kTypeArea, d.rd)) d.type = read_type(s.areas().area(kTypeArea));
    const bool fixed_number = var_logical(s, "DRUK_F");

    currency(s);
    d.odb = var_text(s, "M_ODB");
    card_customer(s, d);
    remark(s, d);
    const bool sorted = sorted_lines(s, d, fixed_number);
    d.nrd = var_text(s, "M_NRD");
    if (!draw_number(s, d, fixed_number)) {
        release_type(s);
        return false;
    }
    d.data = var_date(s, "M_DATA");
    d.spz = var_text(s, "M_SPZ");
    d.tez = var_number(s, "M_TEZ");
    d.retail = d.rd == "SD " || d.rd == d.o.J_SD;
    d.start_up = var_text(s, "M_NAZWA") == "()";
    d.station = state::station_number(s.vars());

    correction_transfer(s, d);
    table::Area& dd = select(s, kBufferArea);
    // moves in the station's own buffer, which is only read here
    (void)dd.set_order(sorted && dd.index_count() > 0 ? 1 : 0);
    (void)dd.go_top();

    bool all_written = true;
    const std::optional<std::uint32_t> header = append_header(s, d);
    if (!header) {
        all_written = false;
    } else {
        if (!d.o.varuviza) s.vars().set("L_WAGA", Value::number(0));
        bool has_return = false;
        std::string lp;
        int line = 0;
        // a walk over the station's own buffer, which is only read here
        for ((void)select(s, kBufferArea).go_top(); !dd.eof();
             (void)select(s, kBufferArea).skip()) {
            const std::string key = text(dd, "MAG") + text(dd, "INDEKS");
            lock_probe(s, kStockArea, kProbe);
            const bool item_found = seek(s, kStockArea, key);
            const table::Area& as = s.areas().area(kStockArea);
            if (item_found && number(as, "ILOSC") != 0 && !keeps_own_purchase_price(d, as)) {
                put(dd, "CENA0", as.table().get("CENA0"));
            }
            if (d.retail && number(dd, "ILOSC") < 0) has_return = true;
            put_number(dd, "WARTOSC", NEWROUND(number(dd, "ILOSC") * number(dd, "CENA"), 2));
            if (!append_line(s, d, line + 1, lp, item_found)) {
                all_written = false;
                continue;
            }
            ++line;
            add_to_totals(s, d, *header);
            s.areas().select(kBufferArea);
            move_stock(s, d);
        }
        close_header(s, d, *header, has_return);
    }

    release_type(s);
    select(s, kBufferArea);
    // moves back to where the station stood: the document is written by now
    (void)dd.set_order(0);
    (void)dd.go_top();
    if (header) (void)select(s, kHeaderArea).go_to(*header);
    const bool every_write_reached_its_file = db::tell_write_faults(s);
    return all_written && every_write_reached_its_file;
}

}  // namespace vq5::tasks::posting
