#include "repair/tasks/field_repairs.h"

#include <functional>
#include <string>

#include "db/primitives/area_fields.h"
#include "db/primitives/step_support.h"
#include "db/primitives/table_replacement.h"
#include "db/primitives/write_faults.h"
#include "platform/fs/folders.h"
#include "platform/runtime/text.h"
#include "platform/table/table_ops.h"
#include "repair/tasks/repair_areas.h"
#include "ui/message_window.h"

namespace vq5::repair::tasks {

namespace {

// Each change waits a second for a record another station holds, then passes it over.
constexpr double kLock = 1;

constexpr int kCopyArea = 52;
constexpr const char* kCopy = "ROB\\MAG2";

// Every record of `area` that `wanted` picks changed by `change` under its lock; the table is
// at its first record afterwards. How many were changed.
long change_each(Session& s, int area, const std::function<bool(const table::Area&)>& wanted,
                 const std::function<void(table::Area&)>& change) {
    KeepCurrentArea keep(s);
    table::Area& a = s.areas().area(area);
    long changed = 0;
    // Moves only, in record order so that a change of an indexed field does not move the walk;
    // a table that cannot be read further is told with the write faults.
    const int former = a.order();
    (void)a.set_order(0);
    for (bool ok = moved(s, a, a.go_top()); ok && !a.eof(); ok = moved(s, a, a.skip())) {
        if (wanted(a) && write_locked(s, area, kLock, change)) ++changed;
    }
    (void)a.set_order(former);
    (void)a.go_top();
    return changed;
}

// The items of warehouse 2 with a bar code, copied into ROB\MAG2 by the safe replacement and
// open in area 52 as as_kod13 with the index on INDEKS.
bool copy_warehouse_2(Session& s) {
    table::Area& as = s.areas().area(kStockArea);
    (void)s.areas().close(kCopyArea);  // an older copy is only ever read
    // a missing folder shows up as the copy that cannot be made
    (void)fs::make_folders(s.paths(), "ROB");
    table::Scope with_code;
    with_code.condition = [](const table::Table& t) {
        return begins_with(t.text("MAG"), "2") && !blank(t.text("KOD13"));
    };
    const table::ReplacementFill fill = [&](table::Area& fresh) -> table::Result<std::uint64_t> {
        const table::Result<std::uint64_t> meant = table::count_records(as, with_code);
        if (!meant) return meant.error();
        const table::Result<table::AppendCounts> appended =
            table::append_from(fresh, as, with_code);
        if (!appended) return appended.error();
        return meant.value();
    };
    const bool replaced = db::replace_table(s, kCopy, db::layout_of(as.table()), fill);
    if (!replaced) return false;
    if (!db::open_table(s, kCopy, "as_kod13", {.area = kCopyArea, .exclusive = true})) {
        return false;
    }
    const fs::Result<std::string> ntx = s.paths().resolve(std::string(kCopy) + ".ntx");
    if (ntx.ok() && s.areas().area(kCopyArea).create_index(ntx.value(), "INDEKS").ok()) return true;
    // the copy is only read: nothing to lose on close
    (void)s.areas().close(kCopyArea);
    return false;
}

void say_changed(Session& s, const std::string& what, long changed) {
    ui::OKNO_(s.console(), what + count_text(changed, 4) + " pozycjach", Value::number(5));
}

}  // namespace

bool ROZODER_KOD13(Session& s) {
    ui::OKNO_(s.console(), "Rozoder_KOD13", Value::number(1));
    KeepCurrentArea keep(s);
    table::Area& as = s.areas().area(kStockArea);
    if (!as.in_use() || !db::has(as, "KOD13")) return true;
    // moves only
    if (as.index_count() > 0) (void)as.set_order(1);
    (void)as.go_top();
    if (!copy_warehouse_2(s)) {
        ui::OKNO_(s.console(), "Problem z " + std::string(kCopy), Value::number(3));
        s.areas().select(kStockArea);
        (void)as.go_top();
        return true;
    }
    table::Area& copy = s.areas().area(kCopyArea);
    long changed = 0;
    long not_changed = 0;
    long without_code = 0;
    for (bool ok = moved(s, as, as.go_top()); ok && !as.eof(); ok = moved(s, as, as.skip())) {
        if (begins_with(db::text(as, "MAG"), "2")) {
            if (blank(db::text(as, "KOD13"))) ++without_code;
            continue;
        }
        if (!db::seek(s, kCopyArea, db::text(as, "INDEKS"))) {
            ++not_changed;
            continue;
        }
        const Value code = copy.table().get("KOD13");
        // counted as changed also when another station held the item, as it always was
        (void)write_locked(s, kStockArea, kLock,
                           [&code](table::Area& r) { db::put(r, "KOD13", code); });
        ++changed;
    }
    // the copy was only read
    (void)s.areas().close(kCopyArea);
    (void)as.go_top();
    ui::OKNO_(s.console(),
              "zmienino: " + count_text(changed) + ", nie zmienino: " + count_text(not_changed) +
                  ", brak kodu na mag2: " + count_text(without_code),
              Value::number(10));
    (void)db::tell_write_faults(s);
    return true;
}

void WP_NA_WB(Session& s) {
    static const std::string kFrom = "\"WP\"";
    static const std::string kTo = "\"WB\"";
    long changed = 0;
    table::Area& zo = s.areas().area(kCustomerArea);
    if (zo.in_use() && db::has(zo, "BODB")) {
        changed = change_each(
            s, kCustomerArea,
            [](const table::Area& r) {
                const std::string bodb = db::text(r, "BODB");
                return !blank(bodb) && contains(bodb, kFrom);
            },
            [](table::Area& r) {
                std::string bodb = db::text(r, "BODB");
                const std::size_t at = bodb.find(kFrom);
                if (at != std::string::npos) bodb.replace(at, kFrom.size(), kTo);
                db::put_text(r, "BODB", bodb);
            });
    }
    say_changed(s, "Zmienilem " + kFrom + " na " + kTo + " w ", changed);
    (void)db::tell_write_faults(s);
}

void CZYSC_SWW(Session& s) {
    long changed = 0;
    table::Area& as = s.areas().area(kStockArea);
    if (as.in_use() && db::has(as, "SWW")) {
        changed = change_each(
            s, kStockArea, [](const table::Area& r) { return !blank(db::text(r, "SWW")); },
            [](table::Area& r) { db::put_text(r, "SWW", ""); });
    }
    say_changed(s, "Usunalem SWW w ", changed);
    (void)db::tell_write_faults(s);
}

void CZYSC_NIP_KRAJ(Session& s) {
    long changed = 0;
    table::Area& zo = s.areas().area(kCustomerArea);
    if (zo.in_use() && db::has(zo, "NIP_KRAJ")) {
        changed = change_each(
            s, kCustomerArea,
            [](const table::Area& r) { return begins_with(db::text(r, "NIP_KRAJ"), "IE"); },
            [](table::Area& r) { db::put_text(r, "NIP_KRAJ", ""); });
    }
    say_changed(s, "Usunalem IE w ", changed);
    (void)db::tell_write_faults(s);
}

}  // namespace vq5::repair::tasks
