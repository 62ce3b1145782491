#include "db/imports/wz_fento.h"

#include <cmath>
#include <map>
#include <optional>
#include <string>

#include "db/imports/import_support.h"
#include "db/imports/lat_maz.h"
#include "db/primitives/add_rec.h"
#include "db/primitives/clock_texts.h"
#include "db/primitives/file_x.h"
#include "db/primitives/find_or_add.h"
#include "db/primitives/rec_lock.h"
#include "db/primitives/step_support.h"
#include "platform/runtime/text.h"
#include "platform/runtime/val.h"
#include "state/rounding.h"
#include "ui/message_window.h"

namespace vq5::db::imports {

namespace {

using state::NEWROUND;

constexpr double kWait = 10;  // every append and lock
const std::string kType = "WZ ";
const std::string kHeadersFile = "wz0";
const std::string kLinesFile = "wz1";
// The partner of documents whose header the outside system did not deliver.
const std::string kZizar = "ZIZAR";
// Numbers the tables can hold (8 characters).
constexpr double kLargestNumber = 99999999;

// The document number a delivered ID stands for; nothing for an ID that holds none (it would
// become document 0) or one too long for the tables.
std::optional<long> delivered_number(const std::string& id) {
    const Value v = VAL(id);
    const double n = v.is_number() ? std::round(v.as_number()) : 0;
    if (n < 1 || n > kLargestNumber) return std::nullopt;
    return static_cast<long>(n);
}

std::string converted(const std::string& t) {
    return LAT_MAZ(upper_az(t));
}

// What a header written here takes from its delivery (blank for a "ZIZAR" header).
struct HeaderSource {
    std::string nodb, nodb1, kodb, modb, uodb, regon, odb;
    const table::Area* delivered = nullptr;  // wz0 on its record: the exchange rate
};

HeaderSource delivered_header(const table::Area& wz0) {
    HeaderSource h;
    h.nodb = converted(text(wz0, "N1"));
    h.nodb1 = converted(text(wz0, "N2"));
    h.kodb = text(wz0, "KOD");
    h.modb = converted(text(wz0, "MIASTO"));
    h.uodb = converted(text(wz0, "ULICA"));
    h.regon = text(wz0, "NIP");
    h.odb = upper_az(text(wz0, "ID_KH"));
    h.delivered = &wz0;
    return h;
}

HeaderSource zizar_header() {
    HeaderSource h;
    h.nodb = kZizar;
    h.odb = kZizar;
    return h;
}

// A "WZ " header appended to dowod; left current and locked. False when it could not be
// appended or written.
bool append_header(Session& s, const std::string& nrd, const HeaderSource& h, JulianDay data) {
    table::Area& dowod = select(s, kHeaderArea);
    if (!ADD_REC(s, kWait)) return false;
    bool ok = true;
    if (h.delivered && has(dowod, "KURS") && has(*h.delivered, "PLN")) {
        const double rate = number(*h.delivered, "PLN");
        if (rate != 1) {
            ok = put_number(dowod, "KURS", rate) && ok;
            if (has(dowod, "WALUTA") && has(*h.delivered, "WALUTA") && rate > 0) {
                ok = put_text(dowod, "WALUTA", text(*h.delivered, "WALUTA")) && ok;
            }
        }
    }
    const std::pair<const char*, Value> fields[] = {
        {"R_P", Value::text("R")},     {"S_Z", Value::text("D")},
        {"RD", Value::text(kType)},    {"NRD", Value::text(nrd)},
        {"NODB", Value::text(h.nodb)}, {"NODB1", Value::text(h.nodb1)},
        {"KODB", Value::text(h.kodb)}, {"MODB", Value::text(h.modb)},
        {"UODB", Value::text(h.uodb)}, {"REGON", Value::text(h.regon)},
        {"DATA", Value::date(data)},   {"KTO", Value::text("O")},
        {"ODB", Value::text(h.odb)},   {"SPZ", Value::text("B")},
        {"MAG", Value::text("1")},
    };
    for (const auto& [field, value] : fields) ok = put(dowod, field, value) && ok;
    if (has(dowod, "R_DATA") && has(dowod, "R_CZAS")) {
        ok = put(dowod, "R_DATA", Value::date(s.clock().today())) && ok;
        ok = put_text(dowod, "R_CZAS", TIME(s)) && ok;
    }
    return ok;
}

// The delivered partner added to the customers when missing.
void add_customer(Session& s, const HeaderSource& h) {
    table::Area& zo = s.areas().area(kCustomerArea);
    if (trim(h.odb).empty() || !zo.in_use() ||
        find_or_add(s, kCustomerArea, pad_right(h.odb, 8), kWait) != Lookup::added) {
        return;
    }
    // a customer whose address could not be written is still better than none: the documents
    // name it by its code
    (void)put_text(zo, "ODB", h.odb);
    (void)put_text(zo, "NODB", h.nodb);
    (void)put_text(zo, "NODB1", h.nodb1);
    (void)put_text(zo, "KODB", upper_az(h.kodb));
    (void)put_text(zo, "MODB", h.modb);
    (void)put_text(zo, "UODB", h.uodb);
    (void)put_text(zo, "REGON", h.regon);
    (void)zo.table().unlock();
}

// The type's counter raised to an imported number, so that the next "WZ " the type draws does
// not take it again.
void raise_counter(Session& s, long n) {
    if (!seek(s, kTypeArea, kType)) return;
    table::Area& slow = select(s, kTypeArea);
    if (number(slow, "NRD") >= n || !REC_LOCK(s, kWait)) return;
    // a counter left lower only costs the next drawing a number already taken, which the
    // document's own number check then passes over
    (void)put_number(slow, "NRD", static_cast<double>(n));
    (void)slow.table().unlock();
}

// The headers of wz0: every record is imported unless its document is already in the month.
// The records imported (or found there) carry the deleted flag afterwards; the number of those
// left in the file.
long import_headers(Session& s, JulianDay data) {
    table::Area& wz0 = s.areas().area(kDeliveredHeadersArea);
    long left = 0;
    for ((void)wz0.go_top(); !wz0.eof(); (void)wz0.skip()) {
        const std::optional<long> n = delivered_number(text(wz0, "ID"));
        if (!n) {
            ++left;
            continue;
        }
        const std::string nrd = document_number(*n);
        if (!seek(s, kHeaderArea, kType + nrd)) {
            const HeaderSource h = delivered_header(wz0);
            const bool written = append_header(s, nrd, h, data);
            // the header holds what could be written; an unlock changes nothing of it
            (void)s.areas().area(kHeaderArea).table().unlock();
            if (!written) {
                ++left;
                continue;
            }
            add_customer(s, h);
            raise_counter(s, *n);
        }
        if (!wz0.set_deleted(true).ok()) ++left;
    }
    return left;
}

// One delivered line: its fields as the month's tables take them.
struct DeliveredLine {
    std::string nrd, lp, mag, indeks, nazwa, jm;
    double ilosc = 0, cena_n = 0;
};

DeliveredLine read_line(const table::Area& wz1, long n, int lp) {
    DeliveredLine l;
    l.nrd = document_number(n);
    l.lp = pad_left(std::to_string(lp), 3);
    const std::string mag = trim(text(wz1, "MAG"));
    // the outside system counts its main warehouse as 0 or 1: ours is 1
    l.mag = mag == "0" || mag == "1" ? "1" : pad_right(mag.substr(0, 1), 1);
    l.indeks = pad_right(upper_az(text(wz1, "INDEKS")), 8).substr(0, 8);
    l.nazwa = converted(text(wz1, "NAZWA"));
    l.ilosc = number(wz1, "ILOSC");
    l.cena_n = NEWROUND(number(wz1, "CENA") * (1 - number(wz1, "RABAT") / 100), 2);
    const std::string jm = has(wz1, "JM") ? trim(text(wz1, "JM")) : "";
    l.jm = jm.empty() ? "SZT" : upper_az(jm);
    return l;
}

// The item of the line, appended when the warehouse has none; false when there is none.
bool find_or_add_item(Session& s, const DeliveredLine& l, JulianDay data) {
    const Lookup item = find_or_add(s, kStockArea, l.mag + l.indeks, kWait);
    if (item != Lookup::added) return item == Lookup::found;
    table::Area& as = s.areas().area(kStockArea);
    const double rate = data >= *make_date(2011, 1, 1) ? 23 : 22;
    bool ok = put_text(as, "MAG", l.mag) && put_text(as, "INDEKS", l.indeks);
    ok = put_text(as, "NAZWA", l.nazwa) && ok;
    ok = put_text(as, "JM", l.jm) && ok;
    ok = put_text(as, "PODATEK0", rate == 23 ? "23" : "22") && ok;
    ok = put_number(as, "CENA", l.cena_n) && ok;
    ok = put_number(as, "CENA2", NEWROUND(l.cena_n * (1 + rate / 100), 2)) && ok;
    // written or not, the append is over; an item that could not be written whole takes no stock
    (void)as.table().unlock();
    return ok;
}

// The header of the line's document (its record), with the line's values added; appended as a
// "ZIZAR" document when the outside system delivered none. Nothing when there is none.
std::optional<std::uint32_t> add_to_header(Session& s, const DeliveredLine& l, double cena0,
                                           JulianDay data) {
    table::Area& dowod = s.areas().area(kHeaderArea);
    if (seek(s, kHeaderArea, kType + l.nrd)) {
        select(s, kHeaderArea);
        if (!REC_LOCK(s, kWait)) return dowod.recno();
    } else {
        const HeaderSource h = zizar_header();
        const bool written = append_header(s, l.nrd, h, data);
        // the header holds what could be written; an unlock changes nothing of it
        (void)dowod.table().unlock();
        if (!written && (dowod.eof() || text(dowod, "NRD") != l.nrd)) return std::nullopt;
        add_customer(s, h);
        raise_counter(s, std::lround(VAL(l.nrd).as_number()));
        select(s, kHeaderArea);
        if (!REC_LOCK(s, kWait)) return dowod.recno();
    }
    // a total that could not be written is the header's own to recompute; the line stands
    if (!trim(l.mag).empty()) (void)put_text(dowod, "MAG", l.mag);
    (void)put_number(dowod, "WARTOSC0", number(dowod, "WARTOSC0") + l.ilosc * cena0);
    (void)put_number(dowod, "NETTO", number(dowod, "NETTO") + l.ilosc * l.cena_n);
    const std::uint32_t recno = dowod.recno();
    (void)dowod.table().unlock();
    return recno;
}

// One line written into dow with its stock and its header's totals. False when the line could
// not be written whole.
bool import_line(Session& s, const DeliveredLine& l, JulianDay data) {
    table::Area& dow = select(s, kLineArea);
    if (!ADD_REC(s, kWait)) return false;
    bool ok = true;
    const std::pair<const char*, Value> fields[] = {
        {"R_P", Value::text("R")},
        {"S_Z", Value::text("D")},
        {"RD", Value::text(kType)},
        {"NRD", Value::text(l.nrd)},
        {"LP", Value::text(l.lp)},
        {"INDEKS", Value::text(l.indeks)},
        {"MAG", Value::text(l.mag)},
        {"NAZWA", Value::text(l.nazwa)},
        {"ILOSC", Value::number(l.ilosc, 3)},
        {"CENA_N", Value::number(l.cena_n, 2)},
        {"JM", Value::text(l.jm)},
        {"KTO", Value::text("O")},
    };
    for (const auto& [field, value] : fields) ok = put(dow, field, value) && ok;
    const std::uint32_t line = dow.recno();
    // written; the line is locked again below for what the item and the header give it
    (void)dow.table().unlock();

    const bool item = find_or_add_item(s, l, data);
    table::Area& as = s.areas().area(kStockArea);
    double cena0 = 0;
    std::string nazwa = l.nazwa;
    if (item) {
        select(s, kStockArea);
        cena0 = number(as, "CENA0");
        if (!trim(text(as, "NAZWA")).empty()) nazwa = text(as, "NAZWA");
        // an item another station holds keeps its stock: the import goes on
        if (REC_LOCK(s, kWait)) {
            (void)put_number(as, "ILOSC", number(as, "ILOSC") - l.ilosc);
            (void)put_number(as, "B_R_I", number(as, "B_R_I") + l.ilosc);
            (void)as.table().unlock();
        }
    }

    const std::optional<std::uint32_t> header = add_to_header(s, l, cena0, data);
    table::Area& dowod = s.areas().area(kHeaderArea);
    std::string odb;
    JulianDay header_date = data;
    if (header && dowod.go_to(*header).ok() && !dowod.eof()) {
        odb = text(dowod, "ODB");
        header_date = date(dowod, "DATA");
    } else {
        ok = false;
    }

    select(s, kLineArea);
    if (!dow.go_to(line).ok() || !REC_LOCK(s, kWait)) return false;
    ok = put_number(dow, "CENA0", cena0) && ok;
    ok = put_number(dow, "CENA", cena0) && ok;
    ok = put_text(dow, "ODB", odb) && ok;
    ok = put(dow, "DATA", Value::date(header_date)) && ok;
    ok = put_text(dow, "NAZWA", nazwa) && ok;
    ok = dow.table().unlock().ok() && ok;
    return ok;
}

// The lines of wz1, numbered from 1 within each document in table order; a line the month
// already holds (a second start) is passed over. The number not imported.
long import_lines(Session& s, JulianDay data) {
    table::Area& wz1 = s.areas().area(kDeliveredLinesArea);
    std::map<long, int> line_numbers;
    long left = 0;
    for ((void)wz1.go_top(); !wz1.eof(); (void)select(s, kDeliveredLinesArea).skip()) {
        const std::optional<long> n = delivered_number(text(wz1, "ID0"));
        if (!n) {
            ++left;
            continue;
        }
        const DeliveredLine l = read_line(wz1, *n, ++line_numbers[*n]);
        if (seek(s, kLineArea, kType + l.nrd + l.lp)) continue;
        if (!import_line(s, l, data)) ++left;
    }
    return left;
}

bool open_delivered(Session& s, const std::string& file, int area) {
    return open_table(s, file, file,
                      {.area = area, .exclusive = true, .attempts = 1, .report = false});
}

void close_delivered(Session& s) {
    // both files were only read: nothing to lose on close
    (void)s.areas().close(kDeliveredHeadersArea);
    (void)s.areas().close(kDeliveredLinesArea);
}

// Both delivered files open alone and holding every field the import reads. False (both
// closed) when either is busy, damaged or short of a field.
bool open_both(Session& s, bool with_lines) {
    if (!open_delivered(s, kHeadersFile, kDeliveredHeadersArea) ||
        (with_lines && !open_delivered(s, kLinesFile, kDeliveredLinesArea))) {
        close_delivered(s);
        return false;
    }
    for (const auto& [file, area] : {std::pair{kHeadersFile, kDeliveredHeadersArea},
                                     std::pair{kLinesFile, kDeliveredLinesArea}}) {
        if (area == kDeliveredLinesArea && !with_lines) continue;
        const std::optional<std::string> missing =
            missing_field(s.areas().area(area).table(), file);
        if (missing) {
            close_delivered(s);
            say_missing_field(s, file + ".dbf", *missing);
            return false;
        }
    }
    return true;
}

}  // namespace

Value WZ_FENTO(Session& s) {
    if (in_archive(s)) {
        ui::OKNO_(s.console(), "Praca w archiwum - blokada", Value::text(""));
        return Value::logical(false);
    }
    if (!hh_is_company_period(s)) return Value::logical(false);
    if (FILE_X(s, "VURODIZE.TXT")) {
        s.call("RW_Kestran");
        return Value::logical(true);
    }
    if (!FILE_X(s, "WZ0.DBF")) return Value();
    const int caller = s.areas().current_number();
    // without the type the documents are still written; the people add it by hand
    (void)ensure_type(s, kType,
                      {{"RD", Value::text("WZ")},
                       {"OPIS", Value::text("WZ")},
                       {"R_P", Value::text("R")},
                       {"S_Z", Value::text("D")},
                       {"CUV", Value::text("C")},
                       {"KTO", Value::text("O")},
                       {"MAG", Value::text("1")},
                       {"POZIOM", Value::number(0)},
                       {"NB", Value::text("N")}},
                      kWait);
    const bool with_lines = FILE_X(s, "WZ1.DBF");
    if (!open_both(s, with_lines)) {
        s.areas().select(caller);
        return Value();
    }
    const JulianDay data = document_date(s);
    const long headers_left = import_headers(s, data);
    const long lines_left = with_lines ? import_lines(s, data) : 0;

    // wz0 keeps the headers it could not give; wz1 is emptied, because its line numbers are
    // counted anew in table order at every start
    if (!keep_visible_records(s, kHeadersFile, kDeliveredHeadersArea)) close_delivered(s);
    if (with_lines) {
        table::Area& wz1 = s.areas().area(kDeliveredLinesArea);
        for ((void)wz1.go_top(); !wz1.eof(); (void)wz1.skip()) {
            if (!wz1.set_deleted(true).ok()) break;
        }
        if (!keep_visible_records(s, kLinesFile, kDeliveredLinesArea)) close_delivered(s);
    }
    if (headers_left > 0) say_not_imported(s, kHeadersFile + ".dbf", headers_left);
    if (lines_left > 0) say_not_imported(s, kLinesFile + ".dbf", lines_left);
    s.areas().select(caller);
    return Value();
}

}  // namespace vq5::db::imports
