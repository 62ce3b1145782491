#include "db/imports/rr_krowa.h"

#include <cmath>
#include <string>
#include <vector>

#include "db/catalog/catalog_imports.h"
#include "db/catalog/site_reader.h"
#include "db/imports/document_header_variables.h"
#include "db/imports/import_support.h"
#include "db/imports/jaka_wartosc.h"
#include "db/imports/lat_maz.h"
#include "db/primitives/file_x.h"
#include "db/primitives/find_or_add.h"
#include "db/primitives/name_text.h"
#include "db/primitives/rec_lock.h"
#include "db/primitives/step_support.h"
#include "db/start_up/nowe_dd.h"
#include "platform/runtime/text.h"
#include "platform/runtime/val.h"
#include "state/rounding.h"
#include "ui/message_window.h"

namespace vq5::db::imports {

namespace {

using state::NEWROUND;

const std::string kTable = "krowa";
const std::string kFile = "krowa.dbf";
const std::string kType = "RR ";
constexpr double kTypeAppend = 1;
constexpr double kDateLock = 1;
constexpr double kPartnerAppend = 10;
constexpr double kItemAppend = 10;
// A posted purchase's records are removed under this lock; one left would be posted again at
// the next start, so the import waits longer for it than for the date it writes in.
constexpr double kRemoveLock = 10;
constexpr double kMessageSeconds = 3;

void say_twice(Session& s, const std::string& text) {
    for (int i = 0; i < 2; ++i) ui::OKNO_(s.console(), text, Value::text(""));
}

std::string converted(const std::string& t) {
    return LAT_MAZ(upper_az(t));
}

// The register a type's partners are kept in (zo, zd, zp or zf).
int partner_area(const std::string& kto) {
    if (kto == "O") return kCustomerArea;
    if (kto == "P") return kPersonArea;
    if (kto == "F") return kFarmerArea;
    return kSupplierArea;
}

struct TypeRecord {
    std::string r_p, s_z, kto, nb;
};

TypeRecord current_type(Session& s) {
    TypeRecord t;
    if (!seek(s, kTypeArea, kType)) return t;
    const table::Area& slow = s.areas().area(kTypeArea);
    t.r_p = text(slow, "R_P");
    t.s_z = text(slow, "S_Z");
    t.kto = text(slow, "KTO");
    t.nb = text(slow, "NB");
    return t;
}

// What one document of the walk has gathered.
struct Document {
    std::string nrd;
    int lines = 0;
    std::vector<std::uint32_t> records;  // of krowa
    std::string odb, spz;
    JulianDay data = kEmptyDate;
};

// Posts the document prepared in the buffer; its krowa records are removed once it is posted
// (`kept_posted` counts those that could not be). False when it could not be posted (its
// records stay for the next start).
bool post(Session& s, const Document& d, long& kept_posted) {
    if (d.lines == 0) return true;
    (void)seek(s, kTypeArea, kType);
    select(s, kBufferArea);
    s.vars().set("M_NRD", Value::text(d.nrd));
    s.vars().set("M_WARTOSC", Value::number(JAKA_WARTOSC(s), 2));
    select(s, kBufferArea);
    const Value posted = s.call("REP_dow_WITH_d");
    if (!posted.is_logical() || !posted.as_logical()) return false;
    ui::OKNO_(s.console(), format_dmy(d.data) + "  " + d.odb + "  " + kType + d.nrd);
    const bool paid_now = d.spz == "G" || d.spz == "B" ||
                          (d.spz == "C" && FILE_X(s, "POLKARD.---")) ||
                          (d.spz == "N" && FILE_X(s, "SPZ_N.XXX"));
    if (!paid_now) {
        select(s, kBufferArea);
        s.call("Ile_wplaca");
    }
    table::Area& krowa = select(s, kDeliveredLinesArea);
    for (std::uint32_t r : d.records) {
        const bool removed = krowa.go_to(r).ok() && !krowa.eof() && REC_LOCK(s, kRemoveLock) &&
                             krowa.set_deleted(true).ok();
        // the flag is written or the record counted: the unlock changes neither
        (void)krowa.table().unlock();
        if (!removed) ++kept_posted;
    }
    return true;
}

// The partner of the purchase added to its register when missing.
void add_partner(Session& s, const std::string& kto, const std::string& odb) {
    const int area = partner_area(kto);
    table::Area& reg = s.areas().area(area);
    if (!reg.in_use() || find_or_add(s, area, odb, kPartnerAppend) != Lookup::added) return;
    // a partner whose address could not be written is still better than none: the documents
    // name it by its code
    (void)put_text(reg, "ODB", odb);
    for (const char* f : {"NODB", "NODB1", "NODB2", "KODB", "MODB", "UODB"}) {
        (void)put_text(reg, f, var_text(s, std::string("M_") + f));
    }
    (void)reg.table().unlock();
}

// The item of the purchase, appended when the warehouse has none; false when there is none.
bool find_or_add_item(Session& s, const std::string& mag, const std::string& indeks,
                      const std::string& rate) {
    const Lookup item = find_or_add(s, kStockArea, mag + indeks, kItemAppend);
    if (item != Lookup::added) return item == Lookup::found;
    table::Area& as = s.areas().area(kStockArea);
    bool ok = put_text(as, "MAG", mag) && put_text(as, "INDEKS", indeks);
    ok = put_text(as, "NAZWA", "") && ok;
    ok = put_text(as, "JM", "KG ") && ok;
    ok = put_text(as, "PODATEK0", rate) && ok;
    // written or not, the append is over; an item that could not be written whole is not used
    (void)as.table().unlock();
    return ok;
}

std::string rate_text(const std::string& podatek0) {
    if (begins_with(upper_az(ltrim(podatek0)), "ZW")) return "ZW";
    const Value v = VAL(podatek0);
    return STR2(v.is_number() ? v.as_number() : 0);
}

// One purchase record of krowa into the header variables and a buffer line. False when the
// line could not be written into the buffer.
bool take_record(Session& s, const table::Area& krowa, const TypeRecord& type, Document& d) {
    Vars& v = s.vars();
    const Month month = month_of(s);
    const JulianDay today = s.clock().today();
    JulianDay data = month.last;
    if (FILE_X(s, "KROWA1.TXT")) {
        if (month.holds(today)) data = today;
    } else {
        // a blank date is today's, also where it could not be written into the record
        const JulianDay own = date(krowa, "DATA") == kEmptyDate ? today : date(krowa, "DATA");
        if (month.holds(own)) data = own;
    }
    v.set("M_DATA", Value::date(data));
    for (const char* f : {"NODB", "NODB1", "NODB2", "MODB", "UODB"}) {
        if (has(krowa, f)) v.set(std::string("M_") + f, Value::text(converted(text(krowa, f))));
    }
    v.set("M_KODB", Value::text(text(krowa, "KODB")));
    v.set("M_REGON", Value::text(text(krowa, "NIP")));

    const std::string rate = rate_text(text(krowa, "PODATEK0"));
    const std::string indeks_in = text(krowa, "INDEKS");
    const std::string mag = indeks_in.empty() || indeks_in[0] == ' ' ? "1" : indeks_in.substr(0, 1);
    std::string code = ltrim(upper_az(indeks_in.size() > 1 ? indeks_in.substr(1, 8) : ""));
    if (code.empty()) code = "KROWA";
    code = pad_right(code, 8).substr(0, 8);
    const std::string spz_in = text(krowa, "SPZ");
    std::string odb = ltrim(upper_az(text(krowa, "ODB")));
    if (odb.empty() && spz_in != "G") odb = "ROLNIK";
    odb = pad_right(odb, 8).substr(0, 8);

    const double weight = number(krowa, "WAGA");
    const double qty = weight != 0 ? weight : 1;
    const double value = number(krowa, "NETTO");
    const double vat = number(krowa, "VAT");
    const double price = NEWROUND(value / qty, 2);

    v.set("M_NB", Value::text(type.nb));
    std::string spz = spz_in;
    double tez = number(krowa, "TEZ");
    if (spz == "N") tez = 0;
    if (spz != "P" && spz != "G" && spz != "T" && spz != "C" && spz != "B" && spz != "N") {
        spz = "T";
        tez = 0;
    }
    v.set("M_SPZ", Value::text(spz));
    v.set("M_TEZ", Value::number(tez));
    v.set("M_ODB", Value::text(odb));
    const std::string kto =
        type.kto == "O" || type.kto == "D" || type.kto == "P" || type.kto == "F" ? type.kto : "D";
    v.set("M_KTO", Value::text(kto));
    add_partner(s, kto, odb);

    const bool item = find_or_add_item(s, mag, code, rate);
    const table::Area& as = s.areas().area(kStockArea);
    std::string nazwa = item ? text(as, "NAZWA") : "";
    if (trim(nazwa).empty()) nazwa = item ? text(as, "INDEKS") : code;
    // read before the buffer moves: the buffer's link positions the items anew
    const std::string jm = item ? text(as, "JM") : "KG ";
    const std::string sww = item ? text(as, "SWW") : "";
    const std::string pkwiu = item ? text(as, "PKWIU") : "";
    const std::string group = item ? text(as, "T_W_O_K") : "";
    v.set("M_ODBIORCA", Value::text("/" + text(krowa, "PESEL")));

    table::Area& dd = select(s, kBufferArea);
    if (!dd.append_blank().ok()) return false;
    const std::pair<const char*, Value> fields[] = {
        {"R_P", Value::text(type.r_p)},
        {"S_Z", Value::text(type.s_z)},
        {"KTO", Value::text(type.kto)},
        {"RD", Value::text(kType)},
        {"NRD", Value::text(d.nrd)},
        {"DATA", Value::date(data)},
        {"MAG", Value::text(mag)},
        {"LP", Value::text(pad_left(std::to_string(d.lines + 1), 3))},
        {"ODB", Value::text(odb)},
        {"SPZ", Value::text(spz)},
        {"TEZ", Value::number(tez)},
        {"INDEKS", Value::text(code)},
        {"NAZWA", Value::text(nazwa)},
        {"JM", Value::text(jm)},
        {"CENA0", Value::number(price, 2)},
        {"CENA", Value::number(price, 2)},
        {"ILOSC", Value::number(qty, 3)},
        {"WARTOSC", Value::number(value, 2)},
        {"PODATEK0", Value::text(rate)},
        {"PODATEK", Value::number(vat, 2)},
        {"BRUTTO", Value::number(value + vat, 2)},
        {"SWW", Value::text(sww)},
        {"PKWIU", Value::text(pkwiu)},
        {"T_W_O_K", Value::text(group)},
    };
    bool ok = true;
    for (const auto& [field, value_of] : fields) ok = put(dd, field, value_of) && ok;
    if (!ok) {
        // a line written only in part is left out of the document; its record waits
        (void)dd.set_deleted(true);
        return false;
    }
    ++d.lines;
    d.odb = odb;
    d.spz = spz;
    d.data = data;
    return true;
}

bool open_krowa(Session& s, bool exclusive) {
    return open_table(
        s, kTable, kTable,
        {.area = kDeliveredLinesArea, .exclusive = exclusive, .attempts = 1, .report = false});
}

// The number of the next document: the one after `last`, or later when that one is taken.
std::string next_number(Session& s, double last) {
    (void)seek(s, kTypeArea, kType);
    return SPRAWDZ_NRD(s, kType, std::lround(last) + 1);
}

double number_of(const std::string& nrd) {
    const Value v = VAL(nrd);
    return v.is_number() ? v.as_number() : 0;
}

}  // namespace

Value RR_KROWA(Session& s, int mode) {
    if (in_archive(s) || !hh_is_company_period(s)) {
        say_twice(s, "Praca w archiwum - blokada");
        return Value::logical(false);
    }
    if (!FILE_X(s, "KROWA.DBF")) {
        if (mode != 1) {
            // the filling program finds its table; said either way
            (void)create_from_layout(s, kTable, farmer_purchase_layout(true), read_site(s, ""));
            say_twice(s, "Zbior krow jest pusty");
        }
        return Value::logical(false);
    }
    const int caller = s.areas().current_number();
    const auto done = [&](Value result) {
        s.areas().select(caller);
        return result;
    };
    if (!open_krowa(s, false)) {
        say_twice(s, "Problem z otwarciem " + kFile);
        return done(Value::logical(false));
    }
    table::Area& krowa = s.areas().area(kDeliveredLinesArea);
    if (const std::optional<std::string> missing = missing_field(krowa.table(), kTable)) {
        // only read: nothing to lose on close
        (void)s.areas().close(kDeliveredLinesArea);
        say_missing_field(s, kFile, *missing);
        return done(Value::logical(false));
    }
    (void)krowa.go_top();
    if (krowa.eof()) {
        // only read: nothing to lose on close
        (void)s.areas().close(kDeliveredLinesArea);
        if (mode != 1) say_twice(s, "Nie ma krow");
        return done(Value::logical(false));
    }

    ui::OKNO_(s.console(), "Wciagam krowy", Value::text(""));
    s.vars().set("M_MAG", Value::text("1"));
    s.vars().set("M_RD", Value::text(kType));
    double group = number(krowa, "NUMER");
    ZO_ZER(s);
    if (!NOWE_DD(s)) {
        // only read: nothing to lose on close
        (void)s.areas().close(kDeliveredLinesArea);
        return done(Value::logical(false));
    }
    // without the type the documents are still posted; the people add it by hand
    (void)ensure_type(s, kType,
                      {{"RD", Value::text(kType)},
                       {"OPIS", Value::text("ZAKUPY KROW OD ROLNIKOW")},
                       {"S_Z", Value::text("Z")},
                       {"R_P", Value::text("P")},
                       {"NB", Value::text("N")},
                       {"CUV", Value::text("C")},
                       {"KTO", Value::text("F")}},
                      kTypeAppend);
    const TypeRecord type = current_type(s);
    Document d;
    d.nrd =
        next_number(s, seek(s, kTypeArea, kType) ? number(s.areas().area(kTypeArea), "NRD") : 0);
    s.vars().set("M_ODBIORCA", Value::text(std::string(50, ' ')));
    s.vars().set("M_ODBIORC1", Value::text(std::string(50, ' ')));
    s.vars().set("DRUK_F", Value::logical(true));
    s.vars().set("KLUCZ", Value::number(0));

    long left = 0;         // records not posted, kept for the next start
    long kept_posted = 0;  // records posted that could not be removed
    select(s, kDeliveredLinesArea);
    for ((void)krowa.go_top(); !krowa.eof(); (void)select(s, kDeliveredLinesArea).skip()) {
        const std::uint32_t record = krowa.recno();
        if (date(krowa, "DATA") == kEmptyDate && REC_LOCK(s, kDateLock)) {
            // the date is read below from the record; a failed write leaves it blank there too
            (void)put(krowa, "DATA", Value::date(s.clock().today()));
            (void)krowa.table().unlock();
        }
        if (number(krowa, "NUMER") != group) {
            if (!post(s, d, kept_posted)) left += static_cast<long>(d.records.size());
            const double last = number_of(d.nrd);
            d = Document{};
            // without a buffer nothing more can be posted: the rest waits for the next start
            if (!NOWE_DD(s)) break;
            ZO_ZER(s);
            d.nrd = next_number(s, last);
            // the posting moved through the document's records: back to this one
            if (!select(s, kDeliveredLinesArea).go_to(record).ok()) break;
            group = number(krowa, "NUMER");
        }
        if (take_record(s, krowa, type, d)) {
            d.records.push_back(record);
        } else {
            ++left;
        }
        // the item and partner lookups moved other areas only; the walk goes on from here
        (void)select(s, kDeliveredLinesArea).go_to(record);
    }
    if (!post(s, d, kept_posted)) left += static_cast<long>(d.records.size());

    // only what was posted carries the deleted flag; the table is made anew when another
    // program does not hold it
    (void)s.areas().close(kDeliveredLinesArea);
    if (open_krowa(s, true)) {
        if (!keep_visible_records(s, kTable, kDeliveredLinesArea, farmer_purchase_layout(false))) {
            // said by the replacement; the posted records keep their deleted flag meanwhile
            (void)s.areas().close(kDeliveredLinesArea);
        }
    }
    // the last document's lines must not reach the next document the station prepares
    (void)NOWE_DD(s);
    if (left > 0) say_not_imported(s, kFile, left);
    // the people remove them, or the next start posts them a second time
    if (kept_posted > 0) {
        ui::OKNO_(s.console(),
                  kFile + ": " + std::to_string(kept_posted) + " rek. juz zaksiegowanych",
                  Value::number(kMessageSeconds));
    }
    return done(Value());
}

}  // namespace vq5::db::imports
