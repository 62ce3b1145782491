#include "tasks/update/item_attributes.h"

#include <string>
#include <vector>

#include "db/primitives/step_support.h"
#include "db/primitives/table_replacement.h"
#include "db/primitives/write_faults.h"
#include "platform/fs/folders.h"
#include "platform/runtime/text.h"
#include "platform/table/area_walk.h"
#include "platform/table/table_ops.h"
#include "state/station.h"
#include "tasks/update/update_support.h"
#include "ui/message_window.h"

namespace vq5::tasks::update {

namespace {

// The source of an attribute copy, alone in its area under `as2` for the length of the task.
constexpr int kSourceArea = 52;
constexpr std::string_view kSourceAlias = "as2";

// One attribute copy into the stock items.
struct AttributeCopy {
    std::string_view field;         // PODATEK0 or KOD_CN
    bool by_warehouse = false;      // the source is sought by MAG+INDEKS, else by INDEKS
    bool first_filled = false;      // of the source records of one code, the first filled one
    bool skip_warehouse_2 = false;  // warehouse "2" is the source itself
    std::string_view message;       // after the count
};

constexpr AttributeCopy kVat = {"PODATEK0", true, false, false, " zmian vat"};
// A blank code sorts first among the records of an item code: it must not hide a filled one.
constexpr AttributeCopy kTariff = {"KOD_CN", false, true, false, " zmian kodu_cn"};
constexpr AttributeCopy kFromWarehouse2 = {"KOD_CN", false, false, true, " zmian kodu_cn"};

// The source record for `item` in the source area, or false.
bool find_source(table::Area& source, const table::Table& item, const AttributeCopy& c) {
    const std::string indeks = item.text("INDEKS");
    // a miss is asked next by found(); the walk below stops at eof
    (void)source.seek(Value::text(c.by_warehouse ? item.text("MAG") + indeks : indeks));
    if (!source.found()) return false;
    if (!c.first_filled) return true;
    for (table::Walk at(source); at; at.next()) {
        if (rtrim(source.table().text("INDEKS")) != rtrim(indeks)) return false;
        if (!blank(source.table().text(c.field))) return true;
    }
    return false;
}

// Walks the stock items from the top in their order and sets the attribute where the source
// has another, not blank. The count grows also for an item another station held. False, after
// the station is told, when a change did not reach the file.
bool copy_attribute(Session& s, const AttributeCopy& c) {
    table::Area& stock = s.areas().area(kStockArea);
    table::Area& source = s.areas().area(kSourceArea);
    long changes = 0;
    // a walk over the items; each change went out on its own unlock
    for (table::Walk at(stock, table::Walk::from_top); at; at.next()) {
        const table::Table& item = stock.table();
        if (c.skip_warehouse_2 && begins_with(item.text("MAG"), "2")) continue;
        if (!find_source(source, item, c)) continue;
        const std::string value = source.table().text(c.field);
        if (blank(value) || rtrim(value) == rtrim(item.text(c.field))) continue;
        // held elsewhere, the record keeps its values; a failed write is told at the end
        (void)write_locked(s, kStockArea,
                           [&](table::Area& a) { (void)a.set(c.field, Value::text(value)); });
        ++changes;
    }
    // the source file is only read: nothing to lose on close
    (void)s.areas().close(kSourceArea);
    s.areas().select(kStockArea);
    // a move: the changes went on unlock
    (void)stock.go_top();
    if (!db::tell_write_faults(s)) return false;
    ui::OKNO_(s.console(), "Zrobilem " + count_text(changes, 6) + std::string(c.message),
              Value::number(20));
    return true;
}

// The index of the source table, built on the spot and controlling.
bool index_source(Session& s, const std::string& file, std::string_view key) {
    table::Area& source = s.areas().area(kSourceArea);
    const auto path = s.paths().resolve(file);
    if (path && source.create_index(path.value(), key)) return true;
    // the source file is only read: nothing to lose on close
    (void)s.areas().close(kSourceArea);
    return db::say_unavailable(s, file);
}

bool stock_with_tariff_codes(Session& s) {
    if (!take_shared(s, kStockArea, "as")) return false;
    if (!first_missing_field(s, kStockArea, {"KOD_CN"}).empty()) {
        ui::OKNO_(s.console(), "Brak pola KOD_CN", Value::number(1));
        return false;
    }
    return true;
}

// Warehouse "2" copied into the station's own table (a fresh copy each time, put in place of
// the last one by the safe replacement), open under as2 with its index on the item code.
bool copy_warehouse_2(Session& s) {
    const std::string copy = "ROB\\as" + std::to_string(state::station_number(s.vars()));
    // a missing folder shows up as the copy that cannot be made
    (void)fs::make_folders(s.paths(), "ROB");
    table::Area& stock = s.areas().area(kStockArea);
    std::vector<table::FieldDef> fields;
    for (const table::Field& f : stock.table().fields())
        fields.push_back({f.name, f.type, f.width, f.decimals});
    table::Scope warehouse_2;
    warehouse_2.condition = [](const table::Table& t) { return begins_with(t.text("MAG"), "2"); };
    const table::ReplacementFill fill = [&](table::Area& fresh) -> table::Result<std::uint64_t> {
        const table::Result<std::uint64_t> meant = table::count_records(stock, warehouse_2);
        if (!meant) return meant.error();
        const table::Result<table::AppendCounts> appended =
            table::append_from(fresh, stock, warehouse_2);
        if (!appended) return appended.error();
        return meant.value();
    };
    const bool replaced = db::replace_table(s, copy, fields, fill);
    s.areas().select(kStockArea);
    if (!replaced) return false;
    if (!db::open_table(s, copy, kSourceAlias, {.area = kSourceArea, .exclusive = true})) {
        return false;
    }
    return index_source(s, copy + ".ntx", "indeks");
}

}  // namespace

bool REP_VAT(Session& s) {
    if (!take_shared(s, kStockArea, "as")) return false;
    if (!open_delivered(s, "asss_vat", kSourceAlias, kSourceArea, {"MAG", "INDEKS", "PODATEK0"}) ||
        !index_source(s, "asss_vat.ntx", "mag+indeks")) {
        return false;
    }
    return copy_attribute(s, kVat);
}

bool REP_KOD_CN(Session& s) {
    if (!stock_with_tariff_codes(s)) return false;
    if (!open_delivered(s, "asss_cn", kSourceAlias, kSourceArea, {"INDEKS", "KOD_CN"}) ||
        !index_source(s, "asss_cn.ntx", "indeks+kod_cn")) {
        return false;
    }
    return copy_attribute(s, kTariff);
}

bool REP_2_ALL(Session& s) {
    if (!stock_with_tariff_codes(s) || !copy_warehouse_2(s)) return false;
    return copy_attribute(s, kFromWarehouse2);
}

bool REP_SWW(Session& s) {
    if (!take_shared(s, kStockArea, "as")) return false;
    table::Area& stock = s.areas().area(kStockArea);
    // moves; each change went out on its own unlock
    (void)stock.set_order(0);
    for (table::Walk at(stock, table::Walk::from_top); at; at.next()) {
        if (!contains(upper_az(stock.table().text("T_W_O_K")), "DOZO")) continue;
        // held elsewhere, the record keeps its values; a failed write is told at the end
        (void)write_locked(s, kStockArea,
                           [](table::Area& a) { (void)a.set("SWW", Value::text("DOZO")); });
    }
    // moves; each change went out on its own unlock
    (void)stock.set_order(1);
    (void)stock.go_top();
    return db::tell_write_faults(s);
}

}  // namespace vq5::tasks::update
