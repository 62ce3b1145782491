/*
 * Lays out the demo for a task given by name. write_for_task upper-cases the name and sends it to
 * one of its own builders, to the import or order builders, or, for a device job name, to
 * write_for_device. demo_tasks lists the task names handled here, followed by every device job.
 * The local builders work on the month's stock table through open_stock, which also opens
 * whichever of its index files exist, so appended or changed records keep them right. Each step
 * that can fail goes through done, so the first failure sets `error` and ends the builder.
 */
#include "cli/demo/demo_for_task.h"

#include <filesystem>
#include <fstream>
#include <utility>

#include "cli/demo/demo_files.h"
#include "cli/demo/demo_for_devices.h"
#include "cli/demo/demo_for_imports.h"
#include "cli/demo/demo_generator.h"
#include "cli/demo/demo_orders.h"
#include "db/catalog/catalog_station.h"
#include "db/catalog/catalog_stock_items.h"
#include "platform/runtime/text.h"
#include "platform/table/work_areas.h"

namespace vq5::demo {

namespace {

// The outlet warehouses the month-end return empties, with the stock each holds of the
// month's first items.
constexpr std::pair<char, double> kOutlets[] = {{'3', 6}, {'4', -2}};
// How many of the first stock records are copied into each outlet. With both outlets that makes up
// to six new records.
constexpr int kOutletItems = 3;

// A step of writing the demo: false with `error` naming what failed, so that a directory
// half laid out is never reported as made.
bool done(const table::Status& s, const std::string& what, std::string& error) {
    // On a failed Status, `what` and its error go to failed, which fills `error`.
    return s ? true : failed(error, what, s.error());
}

// Month folder path: month_folder's name with its third character turned into '/', under `dir` and
// ending in a slash.
std::string month_path(const std::string& dir, JulianDay date) {
    std::string month = month_folder(date);
    month[2] = '/';
    return dir + "/" + month + "/";
}

// The month's stock table with its index files, alone.
bool open_stock(table::WorkAreas& areas, const std::string& month, JulianDay date,
                std::string& error) {
    if (table::Status s = areas.use(month + "as.dbf", "as", fs::ShareMode::exclusive); !s) {
        return failed(error, "cannot open " + month + "as.dbf", s.error());
    }
    db::Site site = demo_site(date);
    // The table's real field names go into the site, so the index list asked for below is the one
    // for the fields this as.dbf has.
    for (const table::Field& f : areas.current().table().fields()) site.table_fields.insert(f.name);
    for (const db::IndexFile& ix : db::stock_item_indexes(site)) {
        const std::string path = month + ix.file + ".ntx";
        // Index files absent from the month folder are skipped rather than failing.
        if (!std::filesystem::exists(path)) continue;
        if (table::Status s = areas.current().open_index(path); !s) {
            return failed(error, "cannot open " + path, s.error());
        }
    }
    // The table stays open in the current area for the caller.
    return true;
}

// AUTO_GG.TXT, and outlet warehouses holding stock of the month's first items: signing off
// near the end of the month returns it to warehouse 2.
bool month_end_return(const std::string& dir, JulianDay date, std::string& error) {
    if (!touch(std::filesystem::path(dir) / "AUTO_GG.TXT", error)) return false;
    const std::string month = month_path(dir, date);
    table::WorkAreas areas;
    if (!open_stock(areas, month, date, error)) return false;
    table::Area& as = areas.current();
    std::vector<std::vector<Value>> items;
    const std::string stock_table = month + "as.dbf";
    // Natural record order, so the first items are the first records of the file.
    if (!done(as.set_order(0), "cannot read " + stock_table, error) ||
        !done(as.go_top(), "cannot read " + stock_table, error)) {
        return false;
    }
    while (!as.eof() && static_cast<int>(items.size()) < kOutletItems) {
        std::vector<Value> record;
        // Values are kept by field position, to be written back by position below.
        for (int i = 0; i < as.table().field_count(); ++i) record.push_back(as.table().get(i));
        items.push_back(std::move(record));
        if (!done(as.skip(), "cannot read " + stock_table, error)) return false;
    }
    // MAG and ILOSC must both exist. Their positions say which values of each copy are replaced.
    const int mag = *as.table().field_index("MAG");
    const int stock = *as.table().field_index("ILOSC");
    // Each outlet gets every copied item: warehouse 3 with stock 6 and warehouse 4 with stock -2.
    // Three items give six new records, each otherwise equal to its source.
    for (const auto& [outlet, quantity] : kOutlets) {
        for (const std::vector<Value>& record : items) {
            const std::string what = "cannot add to " + stock_table;
            if (!done(as.append_blank(), what, error)) return false;
            for (int i = 0; i < static_cast<int>(record.size()); ++i) {
                if (!done(as.set(i, record[static_cast<std::size_t>(i)]), what, error))
                    return false;
            }
            if (!done(as.set(mag, Value::text(std::string(1, outlet))), what, error) ||
                !done(as.set(stock, Value::number(quantity, 3)), what, error)) {
                return false;
            }
        }
    }
    return done(areas.close_all(), "cannot write " + stock_table, error);
}

// A TRELBOK installation whose station 1 left a delivery note in its buffer: the next start
// posts it before the buffer is made anew.
bool left_buffer(const std::string& dir, JulianDay date, std::string& error) {
    {
        // firma.dbf gets the TRELBOK company name and is closed in this block, before the stock
        // and the buffer are touched.
        table::WorkAreas areas;
        if (table::Status s = areas.use(dir + "/firma.dbf", "firma", fs::ShareMode::exclusive);
            !s) {
            return failed(error, "cannot open firma.dbf", s.error());
        }
        if (!done(areas.current().set("NODB", Value::text("HURTOWNIA TRELBOK")),
                  "cannot write firma.dbf", error) ||
            !done(areas.close_all(), "cannot write firma.dbf", error)) {
            return false;
        }
    }
    const std::string month = month_path(dir, date);
    std::vector<std::vector<Value>> items;
    {
        table::WorkAreas areas;
        if (!open_stock(areas, month, date, error)) return false;
        table::Area& as = areas.current();
        const std::string what = "cannot read " + month + "as.dbf";
        // The first two items in whatever order open_stock leaves set. Only INDEKS, NAZWA, JM,
        // CENA and PODATEK0 are kept, in that order, which the line fields read as item[0] to
        // item[4].
        if (!done(as.go_top(), what, error)) return false;
        while (!as.eof() && items.size() < 2) {
            items.push_back({as.table().get("INDEKS"), as.table().get("NAZWA"),
                             as.table().get("JM"), as.table().get("CENA"),
                             as.table().get("PODATEK0")});
            if (!done(as.skip(), what, error)) return false;
        }
        // the stock table was only read: nothing to lose on close
        (void)areas.close_all();
    }
    // rob is made under the directory before the buffer table is created.
    std::filesystem::create_directories(dir + "/rob");
    const std::string buffer = dir + "/" + db::document_buffer_file(1, false) + ".dbf";
    // The buffer name may hold backslashes. They become '/' so the path can be created and opened
    // here.
    std::string posix = buffer;
    for (char& c : posix) c = c == '\\' ? '/' : c;
    if (table::Status s = table::create_table(
            posix, db::layout_fields(db::document_buffer_layout(), demo_site(date)));
        !s) {
        return failed(error, "cannot create " + posix, s.error());
    }
    table::WorkAreas areas;
    if (table::Status s = areas.use(posix, "dd", fs::ShareMode::exclusive); !s) {
        return failed(error, "cannot open " + posix, s.error());
    }
    table::Area& dd = areas.current();
    int lp = 0;
    for (const std::vector<Value>& item : items) {
        if (!done(dd.append_blank(), "cannot add to " + posix, error)) return false;
        // Each line belongs to the one note WZ 9001 of warehouse 1 and takes two units of its
        // item.
        const std::pair<const char*, Value> fields[] = {
            {"R_P", Value::text("R")},
            {"S_Z", Value::text("S")},
            {"RD", Value::text("WZ ")},
            {"NRD", Value::text("    9001")},
            {"DATA", Value::date(date)},
            {"MAG", Value::text("1")},
            {"LP", Value::text(pad_left(std::to_string(++lp), 3))},
            {"INDEKS", item[0]},
            {"NAZWA", item[1]},
            {"JM", item[2]},
            {"CENA", item[3]},
            {"PODATEK0", item[4]},
            {"NB", Value::text("N")},
            {"ILOSC", Value::number(2, 3)}};
        for (const auto& [f, v] : fields) {
            if (!done(dd.set(f, v), "cannot add to " + posix, error)) return false;
        }
    }
    return done(areas.close_all(), "cannot write " + posix, error);
}

// The month's stock out of step with its lines, as a recomputation run without the reset
// before it would leave it: every receipt and issue of the month counted twice. The task
// KOREKTA_AS, started by name, resets the items and posts the lines once.
bool stock_counted_twice(const std::string& dir, JulianDay date, std::string& error) {
    const std::string month = month_path(dir, date);
    table::WorkAreas areas;
    if (!open_stock(areas, month, date, error)) return false;
    table::Area& as = areas.current();
    const std::string what = "cannot write " + month + "as.dbf";
    if (!done(as.go_top(), what, error)) return false;
    while (!as.eof()) {
        // Both counts are read before any field is set, so ILOSC gains the original receipts minus
        // issues, and then both counts double. For example, ILOSC 10, B_P_I 4, B_R_I 1 becomes 13,
        // 8 and 2.
        const double received = as.table().number("B_P_I");
        const double issued = as.table().number("B_R_I");
        if (!done(as.set("ILOSC", Value::number(as.table().number("ILOSC") + received - issued, 3)),
                  what, error) ||
            !done(as.set("B_P_I", Value::number(2 * received, 3)), what, error) ||
            !done(as.set("B_R_I", Value::number(2 * issued, 3)), what, error) ||
            !done(as.skip(), what, error))
            return false;
    }
    return done(areas.close_all(), what, error);
}

}  // namespace

const std::vector<DemoTask>& demo_tasks() {
    // Built once, on the first call: the local tasks first, then every device job in its own
    // order.
    static const std::vector<DemoTask> tasks = [] {
        std::vector<DemoTask> all = {
            {"AUTO_GG", "signing off returns the stock of warehouses 1, 3 and 4 to warehouse 2"},
            {"REP_dow_WITH_d",
             "the next start posts the delivery note station 1 left in its buffer"},
            {"FV_ZAL_ARCHIWA", "vq5_tel 3 brings the order tables up to date and indexes them"},
            {"ADD_FV_ZAM_XX",
             "the next start merges the archived orders of 19\\02 into the shared ones"},
            {"RR_KROWA",
             "the next start posts three farmer purchases of krowa.dbf as two RR documents"},
            {"WZ_FENTO",
             "the next start of a ZIZAR company takes in the delivery note of wz0/wz1.dbf"},
            {"KOREKTA_AS",
             "vq5_tel KOREKTA_AS recomputes the stock, counted twice, from the month's lines"},
        };
        for (const DemoTask& t : demo_device_tasks()) all.push_back(t);
        return all;
    }();
    return tasks;
}

bool write_for_task(const std::string& dir, JulianDay date, const std::string& name,
                    std::string& error) {
    // Compared in upper_az form, so any letter case of a task name matches.
    const std::string upper = upper_az(name);
    if (upper == "AUTO_GG") return month_end_return(dir, date, error);
    if (upper == "REP_DOW_WITH_D") return left_buffer(dir, date, error);
    if (upper == "RR_KROWA") return write_farmer_purchases(dir, date, error);
    if (upper == "WZ_FENTO") return write_issue_documents(dir, date, error);
    if (upper == "KOREKTA_AS") return stock_counted_twice(dir, date, error);
    if (upper == "FV_ZAL_ARCHIWA") return write_order_archives(dir, date, error);
    if (upper == "ADD_FV_ZAM_XX") return write_archived_orders(dir, date, error);
    // Device names are compared in upper_az form. The name is passed on as given, and
    // write_for_device upper-cases it again.
    for (const DemoTask& t : demo_device_tasks()) {
        if (upper == upper_az(t.name)) return write_for_device(dir, date, name, error);
    }
    // Any other name fails here, including the repair task names, which this function does not
    // dispatch.
    error = "no demo for " + name;
    return false;
}

}  // namespace vq5::demo
