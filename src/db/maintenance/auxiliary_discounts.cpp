// The discount table hlp\rabat: per customer, warehouse and item the discount granted, and the
// salesman (KOMU) the customer belongs to. A full rebuild gives discounts their salesman, moves
// them to the main warehouse where asked, and keeps one discount per customer and item.
#include <cstdint>
#include <string>
#include <vector>

#include "db/catalog/catalog_auxiliary.h"
#include "db/catalog/site_reader.h"
#include "db/maintenance/auxiliary_steps.h"
#include "db/primitives/net_use.h"
#include "db/primitives/step_support.h"
#include "db/primitives/table_replacement.h"
#include "platform/fs/file_ops.h"
#include "platform/runtime/text.h"
#include "platform/table/table_ops.h"
#include "state/var_text.h"
#include "ui/message_window.h"

namespace vq5::db {

namespace {

constexpr int kArea = 88;
constexpr int kOpenAttempts = 1;
constexpr std::string_view kTable = "hlp\\rabat";
constexpr std::string_view kAlias = "cBieg";
constexpr double kNoticeSeconds = 2;

// The salesman of each discount that has none comes from the customer register, through the
// task that knows where the site keeps it.
void fill_salesmen(Session& s) {
    ui::OKNO_(s.console(), "REPLACE cbieg->komu WITH zo->komu", Value::number(kNoticeSeconds));
    table::Area& area = s.areas().area(kArea);
    std::vector<std::uint32_t> without;
    // A read-only walk: a record it cannot read ends the list, and those after it keep their
    // salesman empty until the next full rebuild.
    (void)table::for_each(area, {}, [&](table::Table& t) {
        if (!trim(t.text("ODB")).empty() && trim(t.text("KOMU")).empty()) {
            without.push_back(area.recno());
        }
        return table::Status();
    });
    for (std::uint32_t recno : without) {
        s.areas().select(kArea);
        if (!area.go_to(recno)) continue;
        Args args{Value::text(area.table().text("ODB"))};
        s.vars().set("M_ODB", args[0]);
        s.call("Rep_komu_W_zo", args);
        s.vars().set("M_ODB", args[0]);
    }
    s.areas().select(kArea);
}

// Sites that keep one warehouse's discounts for all warehouses (CBIEG.MAG) have them under the
// main warehouse.
bool move_to_main_warehouse(Session& s, table::Area& area) {
    if (!marker(s, "CBIEG.MAG")) return true;
    const std::string main = state::text_of(s.vars(), "J_MAG_GLOW");
    // a move: nothing changed waits in the buffer
    (void)area.go_top();
    if (area.eof() || !differs(area.table().text("MAG"), main)) return true;
    const int mag = *area.table().field_index("MAG");
    const table::Status moved =
        table::for_each(area, {}, [&](table::Table& t) { return t.set(mag, Value::text(main)); });
    return moved || say_table_fault(s, std::string(kTable) + ".dbf", moved.error());
}

Value discount_key(const table::Table& t) {
    return Value::text(t.text("ODB") + t.text("MAG") + t.text("INDEKS"));
}

// One discount per customer, warehouse and item: the first of each stays.
bool keep_first_of_each(Session& s, table::Area& area) {
    const std::vector<IndexFile>& index = auxiliary_table("rabat").indexes;
    if (!build_index_files(s, "hlp", index)) return false;
    if (!replace_by_totals(s, kTable, area.number(), discount_key, std::vector<std::string>{})) {
        return false;
    }
    if (!open_table(s, kTable, kAlias, {.area = kArea, .attempts = kOpenAttempts, .report = false}))
        return true;
    return build_index_files(s, "hlp", index);
}

}  // namespace

bool discount_step(Session& s, std::string_view) {
    if (!first_argument_begins(s, kFullRebuild) ||
        !fs::file_exists(s.paths(), std::string(kTable) + ".dbf")) {
        return true;
    }
    if (!open_table(s, kTable, kAlias, {.area = kArea, .attempts = kOpenAttempts, .report = false}))
        return true;
    if (has_field(s, "KOMU") && fs::file_exists(s.paths(), "HLP\\KOMU.TXT")) fill_salesmen(s);

    table::Area& area = s.areas().area(kArea);
    if (area.in_use() && has_field(s, "ODB") && has_field(s, "MAG") && has_field(s, "INDEKS")) {
        // A failure has been named to the station; the discounts stay as they were (the
        // replacement keeps them whole) and the run goes on, as with a table held elsewhere.
        (void)(move_to_main_warehouse(s, area) && keep_first_of_each(s, area));
    }
    // the records went out on commit; nothing more to lose on close
    (void)s.areas().close(kArea);
    return true;
}

}  // namespace vq5::db
