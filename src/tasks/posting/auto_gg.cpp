#include "tasks/posting/auto_gg.h"

#include <cstdio>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "db/primitives/find_or_add.h"
#include "db/primitives/net_use.h"
#include "db/primitives/rec_lock.h"
#include "db/primitives/write_faults.h"
#include "platform/fs/exe_path.h"
#include "platform/runtime/text.h"
#include "state/period.h"
#include "state/rounding.h"
#include "tasks/posting/line_number.h"
#include "tasks/posting/posting_areas.h"
#include "ui/message_window.h"

namespace vq5::tasks::posting {

namespace {

using state::NEWROUND;

constexpr double kTypeWrite = 10;
constexpr double kTypeLock = 30;
constexpr double kPartnerAppend = 1;
constexpr double kItemAppend = 10;
constexpr double kAtestLock = 1;
const std::string kType = "GG ";
const std::string kMainWarehouse = "2";

// The month folder YY\MM of a date.
std::string month_folder(JulianDay day) {
    const Ymd d = split_date(day);
    char buf[8];
    std::snprintf(buf, sizeof buf, "%02d\\%02d", d.year % 100, d.month);
    return buf;
}

// The date of the document: today in the month HH, its first day when HH lies ahead; none
// once HH has ended.
std::optional<JulianDay> document_date(Session& s) {
    const std::string hh = var_text(s, "HH");
    const JulianDay today = s.clock().today();
    if (month_folder(today) == hh) return today;
    const std::optional<JulianDay> last = parse_dmy(state::K_MIES_FK(hh));
    if (last && today > *last) return std::nullopt;
    return parse_dmy(state::P_MIES(hh)).value_or(today);
}

// The type record, appended when missing, written and let go: the number is drawn under a
// lock of its own.
void write_type(Session& s) {
    table::Area& slow = s.areas().area(kTypeArea);
    if (!slow.in_use()) return;
    const db::Lookup type = db::find_or_add(s, kTypeArea, kType, kTypeWrite);
    if (type == db::Lookup::not_had || (type == db::Lookup::found && !db::REC_LOCK(s, kTypeWrite)))
        return;
    put_text(slow, "RD", kType);
    put_text(slow, "OPIS", "PRZESUNIECIE GG");
    put_text(slow, "R_P", "M");
    put_text(slow, "S_Z", "D");
    put_text(slow, "CUV", "C");
    put_text(slow, "NB", " ");
    put_text(slow, "KTO", "F");
    put_text(slow, "MAG", kMainWarehouse);
    // a failed write stays kept by the table and is told when the document is done
    (void)slow.table().unlock();
}

// Draws the number under the type's lock, which is kept. False when it cannot be had or
// written (after the table's message).
bool draw_number(Session& s) {
    table::Area& slow = select(s, kTypeArea);
    if (!slow.in_use() || !seek(s, kTypeArea, kType) || !db::REC_LOCK(s, kTypeLock)) return false;
    const double next = number(slow, "NRD") + 1;
    s.vars().set("M_NRD", Value::text(pad_left(std::to_string(static_cast<long>(next)), 8)));
    put_number(slow, "NRD", next);
    // A number that did not reach the file would be drawn again by the next document.
    return slow.table().commit().ok() || db::tell_write_faults(s);
}

bool program_is_cdn() {
    const fs::Result<std::string> exe = fs::running_exe_path();
    return exe.ok() && contains(fs::windows_style_exe_path(exe.value()), "CDN");
}

// Lines left from the previous document go to the installation's own hooks, then the buffer
// is emptied. False, after the station is told, when it cannot be: the old lines would be
// posted again with the return.
bool empty_buffer(Session& s) {
    table::Area& dd = select(s, kBufferArea);
    if (!dd.in_use()) return true;
    (void)dd.go_top();
    if (!dd.eof() && !program_is_cdn()) {
        s.call("Zw_rez_wyjscie");
        if (!trim(var_text(s, "M_VELTRANO")).empty()) {
            s.call("Zap_Veltrano");
            s.vars().set("M_VELTRANO", Value::text(""));
        }
        select(s, kBufferArea);
    }
    if (const table::Status emptied = dd.table().zap(); !emptied) {
        return db::say_table_fault(s, dd.table(), emptied.error());
    }
    // the station's own buffer is empty now: its index, order and place follow it
    if (dd.index_count() > 0) (void)dd.reindex();
    (void)dd.set_order(0);
    (void)dd.go_top();
    return true;
}

void take_partner(Session& s) {
    const std::string odb = var_text(s, "M_ODB");
    table::Area& zf = s.areas().area(kWarehouseArea);
    std::string regon;
    std::string nodb = odb;
    if (zf.in_use()) {
        if (db::find_or_add(s, kWarehouseArea, odb, kPartnerAppend) == db::Lookup::added) {
            put_text(zf, "ODB", odb);
            put_text(zf, "NODB", odb);
            // a failed write stays kept by the table and is told when the document is done
            (void)zf.table().unlock();
        }
        if (!zf.eof()) {
            regon = text(zf, "REGON");
            nodb = text(zf, "NODB");
        }
    }
    s.vars().set("M_REGON", Value::text(regon));
    s.vars().set("M_NODB", Value::text(nodb));
    for (const char* name : {"M_NODB1", "M_NODB2", "M_MODB", "M_UODB", "M_NIP_KRAJ", "M_KODB",
                             "M_TEL", "M_KIER", "E_ADRES", "E_NR_ZAM", "M_NR_SAM", "M_TRANSPORT"}) {
        s.vars().set(name, Value::text(""));
    }
}

// The outlet item takes the main warehouse's ATEST when it differs.
void copy_atest(Session& s, std::uint32_t outlet, const std::string& indeks) {
    table::Area& as = select(s, kStockArea);
    if (!has(as, "ATEST") || !seek(s, kStockArea, kMainWarehouse + indeks)) return;
    const Value atest = as.table().get("ATEST");
    // back to the outlet's card: nothing changed waits in the buffer
    (void)as.go_to(outlet);
    if (as.table().get("ATEST") == atest || !db::REC_LOCK(s, kAtestLock)) return;
    put(as, "ATEST", atest);
    // a failed write stays kept by the table and is told when the document is done
    (void)as.table().unlock();
}

struct TypeFields {
    std::string r_p, s_z, kto;
};

void add_line(Session& s, const TypeFields& type, JulianDay day, std::string& lp, int line) {
    // Read before the append: moving in the buffer moves `as` along its relation.
    const table::Area& as = s.areas().area(kStockArea);
    const double qty = -number(as, "ILOSC");
    const double cost = number(as, "CENA0");
    const double value = NEWROUND(qty * cost, 2);
    std::vector<std::pair<const char*, Value>> item;
    for (const char* f : {"INDEKS", "NAZWA", "JM", "CENA0", "PODATEK0", "SWW", "PKWIU"}) {
        if (has(as, f)) item.emplace_back(f, as.table().get(f));
    }
    table::Area& dd = select(s, kBufferArea);
    if (!dd.append_blank().ok()) return;
    lp = LP(line, lp);
    put_text(dd, "RD", kType);
    put_text(dd, "R_P", type.r_p);
    put_text(dd, "S_Z", type.s_z);
    put_text(dd, "KTO", type.kto);
    put_text(dd, "NRD", var_text(s, "M_NRD"));
    put(dd, "DATA", Value::date(day));
    put_text(dd, "MAG", kMainWarehouse);
    put_text(dd, "LP", lp);
    put_text(dd, "ODB", var_text(s, "M_ODB"));
    for (const auto& [f, v] : item) put(dd, f, v);
    put_number(dd, "CENA", cost);
    put_text(dd, "NB", "N");
    put_number(dd, "ILOSC", qty);
    put_number(dd, "UPUST0", 0);
    put_number(dd, "WARTOSC", value);
    put_number(dd, "PODATEK", 0);
    put_number(dd, "BRUTTO", value);
}

// The main warehouse gets the item when it has none.
void main_warehouse_item(Session& s, std::uint32_t outlet) {
    table::Area& as = select(s, kStockArea);
    const table::Area& dd = s.areas().area(kBufferArea);
    const std::string indeks = text(dd, "INDEKS");
    if (db::find_or_add(s, kStockArea, kMainWarehouse + indeks, kItemAppend) == db::Lookup::added) {
        put_text(as, "MAG", kMainWarehouse);
        for (const char* f : {"INDEKS", "NAZWA", "JM", "CENA0", "PODATEK0"}) copy_field(dd, as, f);
        put_number(as, "CENA", NEWROUND(number(dd, "CENA0"), 2));
        // a failed write stays kept by the table and is told when the document is done
        (void)as.table().unlock();
    }
    copy_atest(s, outlet, indeks);
    // back to the outlet's card: the new item was written on unlock
    (void)as.go_to(outlet);
}

}  // namespace

bool AUTO_GG(Session& s, char warehouse) {
    s.vars().set("M_RD", Value::text(kType));
    ui::OKNO_(s.console(), "Auto GG", Value::text(""));
    release_type(s);
    const std::optional<JulianDay> day = document_date(s);
    if (!day) {
        // nothing is posted either way: the month has ended
        (void)empty_buffer(s);
        return false;
    }
    s.vars().set("M_DATA", Value::date(*day));
    write_type(s);
    const std::string outlet(1, warehouse);
    s.vars().set("M_SPZ", Value::text("B"));
    s.vars().set("M_TEZ", Value::number(0));
    s.vars().set("M_KTO", Value::text("F"));
    s.vars().set("M_ODB", Value::text(pad_right(outlet + "-MAG", 8)));
    s.vars().set("M_MAG", Value::text(kMainWarehouse));
    const bool numbered = draw_number(s);
    s.vars().set("M_NB", Value::text("N"));
    ui::OKNO_(s.console(), "Prosze czekac ...", Value::text(""));
    const bool emptied = empty_buffer(s);
    if (!numbered || !emptied) {
        release_type(s);
        return false;
    }
    take_partner(s);

    const table::Area& slow = s.areas().area(kTypeArea);
    const TypeFields type{text(slow, "R_P"), text(slow, "S_Z"), text(slow, "KTO")};
    table::Area& as = select(s, kStockArea);
    std::string lp;
    int line = 0;
    if (as.in_use()) {
        // The walk keeps its place by record number: looking up (or adding) the item of the
        // main warehouse moves the same area.
        bool more = seek(s, kStockArea, outlet);
        while (more && text(as, "MAG") == outlet) {
            const std::uint32_t here = as.recno();
            if (number(as, "ILOSC") == 0) {
                copy_atest(s, here, text(as, "INDEKS"));
            } else {
                add_line(s, type, *day, lp, ++line);
                main_warehouse_item(s, here);
            }
            select(s, kStockArea);
            // back to the card the walk stands on; its changes went on unlock
            (void)as.go_to(here);
            more = as.skip().ok() && !as.eof();
        }
    }
    table::Area& dd = select(s, kBufferArea);
    // only asks whether the buffer is empty
    (void)dd.go_top();
    if (dd.eof()) release_type(s);
    // a line or an item that did not reach its file: no return is posted from a part of it
    return db::tell_write_faults(s);
}

}  // namespace vq5::tasks::posting
