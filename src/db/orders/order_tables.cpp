// The maintenance of the three order tables: each is created when missing, opened alone,
// carried into the current layout when a field the site asks for is missing (or on "3"),
// repaired, given its index files anew and closed again.
#include <string>

#include "db/catalog/catalog_orders.h"
#include "db/maintenance/table_rebuild.h"
#include "db/orders/order_steps.h"
#include "db/primitives/file_x.h"
#include "db/primitives/net_use.h"
#include "db/primitives/step_support.h"
#include "platform/fs/file_ops.h"
#include "platform/runtime/text.h"
#include "platform/table/table_ops.h"
#include "ui/message_window.h"

namespace vq5::db {

namespace {

// The month's document tables, closed before an order table is created (as the stations do).
constexpr int kMonthLinesArea = 5;
constexpr int kMonthHeadersArea = 6;

// The order table open alone in its area (created first when missing). False after
// "Plik <table> niedostepny".
bool open_order_table(Session& s, const OrderTable& t, int month_area) {
    table::WorkAreas& areas = s.areas();
    areas.select(t.area);
    (void)areas.close(t.area);  // a table only this run had open
    if (!fs::file_exists(s.paths(), std::string(t.table) + ".dbf")) {
        (void)areas.close(month_area);  // read by this run only; reopened by the start-up open
        areas.select(t.area);
        if (!create_from_layout(s, t.table, *t.layout, step_site(s, ""))) return false;
        areas.select(t.area);
    }
    return open_table(s, t.table, t.alias, {.area = t.area, .attempts = kStepAttempts});
}

// Carries the records into a table of the current layout, left open alone in the same area.
bool rebuild_order_table(Session& s, const OrderTable& t) {
    RebuildPlan plan;
    plan.table = t.table;
    plan.alias = t.alias;
    plan.description = layout_description(t.table, *t.layout, step_site(s, ""));
    plan.attempts = kStepAttempts;
    plan.merge_second_copy = false;  // a second copy is merged into month-folder tables only
    return rebuild_table(s, plan);
}

// The indexes built anew; the table closed (the station opens it when it needs it).
bool index_and_close(Session& s, const OrderTable& t, const std::vector<IndexFile>& files) {
    const bool built = build_index_files(s, t.folder, files);
    // closed alone after every write went through: nothing waits in a buffer
    (void)s.areas().close(t.area);
    return built;
}

bool lines_outdated(Session& s) {
    const bool remarks = FILE_X(s, "KAMBLER.TXT") || FILE_X(s, "UWAGI.DOW");
    return (remarks && !has_field(s, "UWAGI")) ||
           (!has_field(s, "PARTIA") && FILE_X(s, "PARTIA.TXT")) ||
           (!has_field(s, "WYDANO2") && FILE_X(s, "PARTIA20.TXT")) ||
           (FILE_X(s, "KAMBLER.TXT") && (!has_field(s, "W5_DATA") || !has_field(s, "W5_CZAS")));
}

bool headers_outdated(Session& s) {
    if (first_argument_begins(s, kFullRebuild) || !has_field(s, "N22") ||
        !has_field(s, "ARC_DATA")) {
        return true;
    }
    if (FILE_X(s, "KAMBLER.TXT") &&
        (!has_field(s, "KIER") || !has_field(s, "WW") || !has_field(s, "Y_WAGA"))) {
        return true;
    }
    return FILE_X(s, "NODB2.TXT") && !has_field(s, "NODB2");
}

bool advances_outdated(Session& s) {
    return first_argument_begins(s, kFullRebuild) || !has_field(s, "KONCOWA") ||
           !has_field(s, "KORYGOWANO") || (FILE_X(s, "NODB2.TXT") && !has_field(s, "NODB2"));
}

// Headers written before they had a driver take their customer's driver, where the customer
// register keeps one. False after the message naming the table when a header cannot be written.
bool fill_drivers(Session& s, const OrderTable& t) {
    table::Area& customers = s.areas().area(kCustomersArea);
    if (!customers.in_use() || customers.order() == 0 || !customers.table().field_index("KIER") ||
        !has_field(s, "KIER")) {
        return true;
    }
    table::Area& headers = s.areas().current();
    const table::Status walked = table::for_each(headers, {}, [&](table::Table& h) {
        if (!customers.seek(Value::text(h.text("ODB"))) || !customers.found()) {
            return table::Status();
        }
        const std::string driver = customers.table().text("KIER");
        if (trim(driver).empty()) return table::Status();
        return h.set(*h.field_index("KIER"), Value::text(driver));
    });
    return walked || say_table_fault(s, std::string(t.table) + ".dbf", walked.error());
}

}  // namespace

bool order_lines_step(Session& s) {
    const OrderTable& t = order_lines();
    if (!open_order_table(s, t, kMonthLinesArea)) return false;
    if (lines_outdated(s) && !rebuild_order_table(s, t)) return false;
    return index_and_close(s, t, order_line_indexes(step_site(s, "")));
}

bool order_headers_step(Session& s) {
    const OrderTable& t = order_headers();
    if (!open_order_table(s, t, kMonthHeadersArea)) return false;
    if (headers_outdated(s)) {
        ui::OKNO_(s.console(), "Kopiuje");
        const bool had_driver = has_field(s, "KIER");
        if (!rebuild_order_table(s, t)) return false;
        ui::OKNO_(s.console(), "zaciagam");
        if (!had_driver && !fill_drivers(s, t)) return false;
    }
    // The vehicle of a loaded order is chosen again at each loading.
    if (FILE_X(s, "KAMBLER.TXT") && !set_in_every_record(s, "AUTO", Value::text(""))) return false;
    return index_and_close(s, t, order_header_indexes(step_site(s, "")));
}

bool advance_headers_step(Session& s) {
    const OrderTable& t = advance_headers();
    if (!open_order_table(s, t, kMonthHeadersArea)) return false;
    if (advances_outdated(s) && !rebuild_order_table(s, t)) return false;
    // A conversion that could not be done said why and left the table as it was (closed):
    // the run goes on with it unconverted, and the next run tries again.
    if (!convert_advance_rates_2011(s) &&
        !open_table(s, t.table, t.alias, {.area = t.area, .attempts = kStepAttempts})) {
        return false;
    }
    return index_and_close(s, t, advance_header_indexes());
}

}  // namespace vq5::db
