#include "tasks/update/stock_compaction.h"

#include <cstdint>
#include <vector>

#include "db/catalog/catalog_stock_items.h"
#include "db/catalog/site_reader.h"
#include "db/maintenance/stock_item_repairs.h"
#include "db/primitives/net_use.h"
#include "db/primitives/step_support.h"
#include "db/primitives/table_replacement.h"
#include "platform/console/entry_form.h"
#include "platform/console/key_codes.h"
#include "platform/fs/file_ops.h"
#include "platform/table/table_ops.h"
#include "tasks/update/update_support.h"

namespace vq5::tasks::update {

namespace {

constexpr int kTakeAttempts = 20;
constexpr std::string_view kAlias = "as";

// The dialog: the warning, then the period on one row.
constexpr int kWarningRow = 7;
constexpr int kPeriodRow = 10;
constexpr std::string_view kFromLabel = "Przeorac as.dbf w okresie od:";
constexpr int kToCol = 41;
constexpr std::string_view kToLabel = "do";
constexpr int kMonthRow = 17;

// The company table stays in area 1; everything else is let go before the months are taken.
constexpr int kFirstClosedArea = 2;
constexpr int kLastClosedArea = 250;

// The month's stock table held alone in area 2; "Problem z <month>\as" when another station
// keeps it.
bool take_alone(Session& s, const std::string& table) {
    if (db::open_table(
            s, table, kAlias,
            {.area = kStockArea, .exclusive = true, .attempts = kTakeAttempts, .report = false})) {
        return true;
    }
    return say_problem(s, table);
}

// The table held in area 2 replaced by its records that are not deleted, in their order.
bool pack(Session& s, const std::string& table) {
    table::Area& as = s.areas().area(kStockArea);
    const table::ReplacementFill fill = [&as](table::Area& fresh) -> table::Result<std::uint64_t> {
        const table::Result<std::uint64_t> meant = table::count_records(as, {});
        if (!meant) return meant.error();
        const table::Result<table::AppendCounts> copied = table::append_from(fresh, as, {});
        if (!copied) return copied.error();
        return meant.value();
    };
    if (db::replace_table(s, table, db::layout_of(as.table()), fill, kStockArea)) return true;
    // the replacement failed and said so; the old table was only read
    (void)s.areas().close(kStockArea);
    return false;
}

// The bar codes and raw-material codes asked for once by their marker files, then the index
// files of the month's orders; I_SUR tells the stations where the raw-material order stands.
bool index_anew(Session& s, const std::string& month, const std::string& table) {
    db::Site site = db::read_site(s, month);
    site.table_fields = db::fields_of(s);
    site.stock_fields = site.table_fields;
    if (!db::take_over_codes(s, site)) return say_problem(s, table);
    const std::vector<db::IndexFile> files =
        db::stock_item_indexes(site, db::kCompactionIndexRules);
    if (!db::build_index_files(s, month, files)) return false;
    if (const int order = db::raw_material_order(files); order > 0) {
        s.vars().set("I_SUR", Value::number(static_cast<double>(order)));
    }
    return true;
}

}  // namespace

bool KOP_AS(Session& s, const std::string& month) {
    const std::string table = db::in_folder(month, "as");
    if (!fs::file_exists(s.paths(), table + ".dbf")) return false;
    table::WorkAreas& areas = s.areas();
    if (areas.area(kStockArea).in_use()) {
        // another month's table, written out when its index files were built
        (void)areas.close(kStockArea);
    }
    if (!take_alone(s, table) || !pack(s, table) || !take_alone(s, table)) return false;
    const bool indexed = index_anew(s, month, table);
    const table::Status closed = areas.close(kStockArea);
    areas.select(1);
    if (!indexed) return false;
    if (!closed) return db::say_table_fault(s, table + ".dbf", closed.error());
    return true;
}

bool MIESIACE_AS(Session& s, JulianDay start, JulianDay end) {
    if (start == kEmptyDate || end == kEmptyDate || start > end) return false;
    std::string previous;
    for (JulianDay day = start; day <= end; ++day) {
        const std::string dmy = format_dmy(day);  // dd.mm.yyyy
        const std::string month = dmy.substr(8, 2) + "\\" + dmy.substr(3, 2);
        if (month == previous) continue;
        previous = month;
        s.console().say(kMonthRow, 0, month);
        // a month that could not be compacted said so, or has no stock table; the walk goes on
        (void)KOP_AS(s, month);
    }
    return true;
}

bool TAMPELUS_AS(Session& s) {
    Console& c = s.console();
    const SavedRect screen = c.save(Screen::kWhole);
    const int row = c.row();
    const int col = c.col();
    const bool cursor = c.cursor_visible();
    auto restore = [&] {
        c.restore(screen);
        c.set_cursor(row, col);
        c.show_cursor(cursor);
    };
    c.clear_screen();
    c.say(kWarningRow, 0,
          "Zak\x88"
          "adam, \xBE"
          "e nikogo nie ma w programie!!!!");
    c.say(kPeriodRow, 0, kFromLabel);
    c.say(kPeriodRow, kToCol, kToLabel);
    Value from = Value::date(*make_date(2010, 1, 1));
    Value to = Value::date(s.clock().today());
    EntryForm form(c);
    form.add({kPeriodRow, static_cast<int>(kFromLabel.size()) + 1, Binding::to(from), "", {}});
    form.add({kPeriodRow, kToCol + static_cast<int>(kToLabel.size()) + 1, Binding::to(to), "", {}});
    c.show_cursor(true);
    const int key = form.read();
    c.show_cursor(false);
    const JulianDay start = from.is_date() ? from.as_date() : kEmptyDate;
    const JulianDay end = to.is_date() ? to.as_date() : kEmptyDate;
    if (key == key::kEsc || start == kEmptyDate || end == kEmptyDate || start > end) {
        restore();
        return false;
    }
    for (int area = kFirstClosedArea; area <= kLastClosedArea; ++area) {
        // the tables of the start-up open were only read so far: nothing of theirs is pending
        if (s.areas().area(area).in_use()) (void)s.areas().close(area);
    }
    s.areas().select(1);
    // the walk always runs here: the period was checked above
    (void)MIESIACE_AS(s, start, end);
    restore();
    return true;
}

}  // namespace vq5::tasks::update
