#include "db/orders/archive_merge.h"

#include <algorithm>
#include <vector>

#include "db/catalog/catalog_orders.h"
#include "db/catalog/site_reader.h"
#include "db/primitives/add_rec.h"
#include "db/primitives/file_x.h"
#include "db/primitives/net_use.h"
#include "platform/runtime/date.h"
#include "platform/runtime/text.h"
#include "platform/table/table_ops.h"
#include "ui/message_window.h"

namespace vq5::db {

namespace {

constexpr double kAppendSeconds = 10;
constexpr int kOpenAttempts = 20;
constexpr double kProblemSeconds = 5;
constexpr double kCountSeconds = 9;

constexpr int kLinesArea = 165;
constexpr std::size_t kOrderWithoutDate = 8 + 3 + 8;  // ODB, RD, NRD
constexpr int kHeadersArea = 166;
constexpr int kArchivedHeadersArea = 66;
constexpr int kArchivedLinesArea = 65;

// One of the four tables: the shared ones with the index the maintenance run keeps for them,
// the archived ones with an index built here at every run.
struct MergeTable {
    const char* table;
    const char* alias;
    int area;
    const char* index;      // in fv_zam, without ".ntx"
    std::string built_key;  // empty: the index exists and is opened
};

// The order an order record belongs to: customer, type, number and date.
std::string order_key(const table::Table& t) {
    return t.text("ODB") + t.text("RD") + t.text("NRD") + format_yyyymmdd(t.date("DATA"));
}

bool open_merge_table(Session& s, const MergeTable& m) {
    table::WorkAreas& areas = s.areas();
    areas.select(m.area);
    (void)areas.close(m.area);  // a table only this run had open
    if (!NET_USE(s, m.table, m.alias, true, kOpenAttempts)) return false;
    const fs::Result<std::string> index =
        s.paths().resolve(std::string("fv_zam\\") + m.index + ".ntx");
    if (!index) return false;
    table::Area& a = areas.current();
    return m.built_key.empty() ? static_cast<bool>(a.open_index(index.value()))
                               : static_cast<bool>(a.create_index(index.value(), m.built_key));
}

}  // namespace

int APP_X_Y(Session& s, int target, int source, const std::string& key,
            const SourceCondition& condition) {
    table::WorkAreas& areas = s.areas();
    const int was = areas.current_number();
    const std::uint32_t was_on = areas.current().in_use() ? areas.current().recno() : 0;
    table::Area& from = areas.area(source);
    table::Area& to = areas.area(target);
    int count = 0;
    if (from.seek(Value::text(key)) && from.found()) {
        table::Scope scope;
        scope.rest = true;
        scope.while_condition = condition;
        const table::Result<table::AppendCounts> appended = table::append_from(
            to, from, scope,
            [&s](table::Table& t) { return append_waiting(s, t, kAppendSeconds); });
        // appended alone or under the append lock: the lock goes with the last record written
        (void)to.table().unlock();
        if (appended) {
            count = static_cast<int>(appended.value().appended);
        } else {
            say_table_fault(s, to.table(), appended.error());
            count = -1;
        }
    }
    areas.select(was);
    // back where the caller stood: nothing changed waits there
    if (was_on != 0) (void)areas.current().go_to(was_on);
    return count;
}

void ADD_FV_ZAM_XX(Session& s) {
    const bool short_keys = has_kambler_marker(read_site(s, ""));
    const std::string date = short_keys ? "" : "+DTOS(data)";
    const MergeTable tables[] = {
        {"fv_zam\\dow", "dowzam", kLinesArea, "dow1", ""},
        {"fv_zam\\dowod", "dowodzam", kHeadersArea, "dowod1", ""},
        {"fv_zam\\xx1902xx", "xxdowod", kArchivedHeadersArea, "xx1902xx", "odb+rd+nrd" + date},
        {"fv_zam\\xx1902", "xxdow", kArchivedLinesArea, "xx1902", "odb+rd+nrd" + date + "+lp"},
    };
    for (const MergeTable& m : tables) {
        if (!open_merge_table(s, m)) {
            ui::OKNO_(s.console(), std::string("problem z ") + m.table,
                      Value::number(kProblemSeconds));
            return;
        }
    }
    Console& c = s.console();
    c.clear_screen();
    c.set_cursor(0, 0);
    c.clear_typeahead();

    table::WorkAreas& areas = s.areas();
    table::Area& archived = areas.area(kArchivedHeadersArea);
    table::Area& shared_headers = areas.area(kHeadersArea);
    table::Area& shared_lines = areas.area(kLinesArea);
    areas.select(kArchivedHeadersArea);
    int headers = 0, lines = 0;
    bool written = true;
    table::Status moved = archived.go_top();
    while (written && moved && !archived.eof()) {
        const std::uint32_t at = archived.recno();
        const std::string key = order_key(archived.table());
        // The line indexes of sites without dates in their keys hold the line number where
        // the date would be: cut to their length the whole key would compare the date with
        // line numbers and never find an order's lines. They are sought by customer, type and
        // number, which they hold; the condition still compares the date.
        const std::string lines_key = short_keys ? key.substr(0, kOrderWithoutDate) : key;
        const SourceCondition same_order = [key](const table::Table& t) {
            return begins_with(order_key(t), key);
        };
        if (shared_headers.seek(Value::text(key)) && !shared_headers.found()) {
            const int h = APP_X_Y(s, kHeadersArea, kArchivedHeadersArea, key, same_order);
            written = h >= 0;
            headers += std::max(h, 0);
            if (written && shared_lines.seek(Value::text(lines_key)) && !shared_lines.found()) {
                const int l = APP_X_Y(s, kLinesArea, kArchivedLinesArea, lines_key, same_order);
                written = l >= 0;
                lines += std::max(l, 0);
            }
        }
        moved = archived.go_to(at);
        if (moved) moved = archived.skip();
    }
    if (!moved) say_table_fault(s, archived.table(), moved.error());
    ui::OKNO_(c,
              "i_=" + pad_left(std::to_string(headers), 5) +
                  ", iii_:=" + pad_left(std::to_string(lines), 5),
              Value::number(kCountSeconds));
}

}  // namespace vq5::db
