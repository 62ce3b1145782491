/*
 * Prepares a demo directory for the repair tasks. Each task gets its marker file and, where the
 * repair needs something to correct, changed customers, stock items or documents of the month.
 * write_for_repair upper-cases the task name and picks a builder, and three tasks need only a
 * marker. Table edits go through two shared paths. change_customers walks the first customers of
 * zo.dbf in record order and hands each to a callback with its position. read_records loads a
 * whole table so item_codes and bar_codes can rewrite as.dbf through write_table.
 */
#include "cli/demo/demo_for_repairs.h"

#include <filesystem>
#include <functional>

#include "cli/demo/demo_files.h"
#include "cli/demo/demo_generator.h"
#include "db/catalog/catalog_documents.h"
#include "db/catalog/catalog_partners.h"
#include "db/catalog/catalog_stock_items.h"
#include "platform/runtime/text.h"
#include "platform/table/work_areas.h"

namespace vq5::demo {

namespace {

namespace stdfs = std::filesystem;

// The month folder path: month_folder's name with its third character turned into '/', under `dir`
// and ending in a slash.
std::string month_dir(const std::string& dir, JulianDay date) {
    std::string month = month_folder(date);
    month[2] = '/';
    return dir + "/" + month + "/";
}

// Turns a Status into a bool. On failure it returns false and passes `what` and the status error
// to failed, which fills `error`.
bool done(const table::Status& s, const std::string& what, std::string& error) {
    return s ? true : failed(error, what, s.error());
}

// A month table of the demo opened alone with its index files, so that what is written keeps
// them right.
bool open_month_table(table::WorkAreas& areas, const std::string& month, const std::string& name,
                      const std::vector<db::IndexFile>& indexes, std::string& error) {
    const std::string path = month + name + ".dbf";
    if (!done(areas.use(path, name, fs::ShareMode::exclusive), "cannot open " + path, error)) {
        return false;
    }
    for (const db::IndexFile& ix : indexes) {
        const std::string ntx = month + ix.file + ".ntx";
        // Index files absent from the month folder are skipped, so a table whose indexes were
        // never built still opens.
        if (!stdfs::exists(ntx)) continue;
        if (!done(areas.current().open_index(ntx), "cannot open " + ntx, error)) return false;
    }
    // Ends on the top record, so a caller that only appends needs no move of its own.
    return done(areas.current().go_top(), "cannot read " + path, error);
}

// The first `count` customers of the month changed by `change`.
bool change_customers(const std::string& dir, JulianDay date, int count,
                      const std::function<table::Status(table::Area&, int)>& change,
                      std::string& error) {
    const std::string month = month_dir(dir, date);
    table::WorkAreas areas;
    if (!open_month_table(areas, month, "zo", db::partner_indexes("zo"), error)) return false;
    table::Area& zo = areas.current();
    // the first ones as the table holds them, as a reader of the file sees them
    if (!done(zo.set_order(0), "cannot read " + month + "zo.dbf", error) ||
        !done(zo.go_top(), "cannot read " + month + "zo.dbf", error)) {
        return false;
    }
    // Stops at `count` or at the end of the table, whichever comes first. n runs from 0 to
    // count-1, which keeps it inside the callers' arrays of exactly `count` values.
    for (int n = 0; n < count && !zo.eof(); ++n) {
        if (!done(change(zo, n), "cannot write " + month + "zo.dbf", error) ||
            !done(zo.skip(), "cannot read " + month + "zo.dbf", error)) {
            return false;
        }
    }
    return done(areas.close_all(), "cannot write " + month + "zo.dbf", error);
}

bool quoted_wp(const std::string& dir, JulianDay date, std::string& error) {
    // Names for the first four customers: three carry WP in quotes in different places, and one
    // has WP without quotes.
    const char* banks[] = {"Bank \"WP\" o/Lublin", "\"WP\" S.A. \"WP\"", "Bank WP bez znakow",
                           "Bank \"WP\" o/Chelm"};
    return touch(stdfs::path(dir) / "WP_NA_WB.TXT", error) &&
           change_customers(
               dir, date, 4,
               [&banks](table::Area& zo, int n) { return zo.set("BODB", Value::text(banks[n])); },
               error);
}

bool irish_codes(const std::string& dir, JulianDay date, std::string& error) {
    // The middle customer gets DE, a code other than IE, between two IE customers.
    const char* codes[] = {"IE", "DE", "IE"};
    return touch(stdfs::path(dir) / "NIP_KRAJ.---", error) &&
           change_customers(
               dir, date, 3,
               [&codes](table::Area& zo, int n) {
                   return zo.set("NIP_KRAJ", Value::text(codes[n]));
               },
               error);
}

// Every field of every record of a table.
bool read_records(const std::string& path, std::vector<Record>& records, std::string& error) {
    table::WorkAreas areas;
    // Each record becomes a Record mapping every field name of the table to its value. Records are
    // appended to `records`, which is not cleared first.
    if (!done(areas.use(path, "t", fs::ShareMode::exclusive), "cannot open " + path, error)) {
        return false;
    }
    table::Area& a = areas.current();
    if (!done(a.go_top(), "cannot read " + path, error)) return false;
    while (!a.eof()) {
        Record r;
        for (const table::Field& f : a.table().fields()) r[f.name] = a.table().get(f.name);
        records.push_back(std::move(r));
        if (!done(a.skip(), "cannot read " + path, error)) return false;
    }
    // Returns without close_all, since the table was only read.
    return true;
}

// The statistical codes of the first items, which SWW.--- clears.
bool item_codes(const std::string& dir, JulianDay date, std::string& error) {
    const std::string month = month_dir(dir, date);
    std::vector<Record> items;
    // Reading ends, and read_records' work areas with it, before write_table rewrites the same
    // file.
    if (!read_records(month + "as.dbf", items, error)) return false;
    // At most the first four records get SWW 15.81.11; a shorter table gets it on every record.
    for (std::size_t i = 0; i < items.size() && i < 4; ++i)
        items[i]["SWW"] = Value::text("15.81.11");
    db::Site site = demo_site(date);
    // The flags are decided on the demo site before the layout and index list are asked for, so
    // as.dbf is written with the fields and indexes those flags select.
    db::decide_stock_item_flags(site);
    return touch(stdfs::path(dir) / "SWW.---", error) &&
           write_table(month + "as.dbf", db::stock_item_fields(site), items,
                       db::stock_item_indexes(site), error);
}

// Items with bar codes (KOD13.TXT): the first three items get a card in warehouse 2 that carries
// one, which ROZODER.K13 gives to their cards in the other warehouses.
bool bar_codes(const std::string& dir, JulianDay date, std::string& error) {
    const std::string month = month_dir(dir, date);
    std::vector<Record> items;
    if (!read_records(month + "as.dbf", items, error)) return false;
    std::vector<Record> copies;
    // Up to three copies. Copy i gets KOD13 590123412345 followed by i, so 5901234123450 to
    // 5901234123452, in warehouse 2 with zero stock.
    for (std::size_t i = 0; i < items.size() && i < 3; ++i) {
        Record copy = items[i];
        copy["MAG"] = Value::text("2");
        copy["KOD13"] = Value::text("590123412345" + std::to_string(i));
        copy["ILOSC"] = Value::number(0, 3);
        copies.push_back(copy);
    }
    // The copies go after all originals, so the originals keep their record positions.
    items.insert(items.end(), copies.begin(), copies.end());
    db::Site site = demo_site(date);
    // KOD13.TXT is added to the site's files before the flags are decided, matching the marker
    // touched below.
    site.files.insert("KOD13.TXT");
    db::decide_stock_item_flags(site);
    return touch(stdfs::path(dir) / "KOD13.TXT", error) &&
           touch(stdfs::path(dir) / "ROZODER.K13", error) &&
           write_table(month + "as.dbf", db::stock_item_fields(site), items,
                       db::stock_item_indexes(site), error);
}

// The register (without its index, which the first run builds) and three sales corrections.
bool corrections(const std::string& dir, JulianDay date, std::string& error) {
    // The register holds a document's RD, NRD, DATA and ODB, and the same four again with a
    // trailing underscore. No decimals are given for these fields.
    const std::vector<table::FieldDef> fields = {
        {"RD", 'C', 3},  {"NRD", 'C', 8},  {"DATA", 'D', 8},  {"ODB", 'C', 8},
        {"RD_", 'C', 3}, {"NRD_", 'C', 8}, {"DATA_", 'D', 8}, {"ODB_", 'C', 8}};
    // The marker and an empty KOREK_22.DBF inside KOREKTY come first; no register index is
    // written.
    if (!touch(stdfs::path(dir) / "KOREKTY.KAM", error) ||
        !write_table(stdfs::path(dir) / "KOREKTY" / "KOREK_22.DBF", fields, {}, error)) {
        return false;
    }
    const std::string month = month_dir(dir, date);
    table::WorkAreas areas;
    const db::DocumentTable& dowod = *db::document_table("dowod");
    if (!open_month_table(areas, month, "dowod", db::table_indexes(dowod, demo_site(date)),
                          error)) {
        return false;
    }
    table::Area& h = areas.current();
    const char* texts[] = {"FV 12", "123/2026 korekta", "Zwrot towaru"};
    int n = 0;
    for (const char* text : texts) {
        // n counts the headers, so NRD runs 9001, 9002 and 9003, each right-aligned in eight
        // characters.
        const Record header = {{"R_P", Value::text("K")},
                               {"S_Z", Value::text("S")},
                               {"RD", Value::text("FK ")},
                               {"NRD", Value::text(pad_left(std::to_string(9001 + n++), 8))},
                               {"DATA", Value::date(date)},
                               {"MAG", Value::text("1")},
                               {"KTO", Value::text("O")},
                               {"ODBIORCA", Value::text(text)}};
        // Each header is a blank record appended and then filled field by field. The indexes
        // opened with dowod take in each new record as it is written.
        if (!done(h.append_blank(), "cannot add to " + month + "dowod.dbf", error)) return false;
        for (const auto& [field, value] : header) {
            if (!done(h.set(field, value), "cannot write " + month + "dowod.dbf", error)) {
                return false;
            }
        }
    }
    return done(areas.close_all(), "cannot write " + month + "dowod.dbf", error);
}

bool marker(const std::string& dir, const char* name, std::string& error) {
    return touch(stdfs::path(dir) / name, error);
}

}  // namespace

const std::vector<DemoTask>& demo_repair_tasks() {
    static const std::vector<DemoTask> tasks = {
        {"Rozoder_KOD13",
         "the next start gives items the bar codes of their warehouse 2 cards (ROZODER.K13 stays)"},
        {"Korekty_KAM", "the next start registers the month's sales corrections in KOREKTY\\"},
        {"Uzgodnij_FV",
         "the next start repairs VAT of FV invoices up to 16.03.2021 (make it --date 2021-03-16)"},
        {"WP_NA_WB", "the next start puts \"WB\" in place of \"WP\" in the customers' banks"},
        {"CZYSC_SWW", "the next start clears the statistical codes of the items"},
        {"CZYSC_NIP_KRAJ", "the next start clears the customers' country code IE"},
        {"Scal_zo_zd", "vq5_tel 3 offers to merge the suppliers into the customers"},
        {"TOTAL_ALT_F2", "vq5_tel 3 offers to recompute the turnover totals from fa_n"},
    };
    return tasks;
}

bool write_for_repair(const std::string& dir, JulianDay date, const std::string& name,
                      std::string& error) {
    const std::string upper = upper_az(name);
    if (upper == "ROZODER_KOD13") return bar_codes(dir, date, error);
    if (upper == "KOREKTY_KAM") return corrections(dir, date, error);
    // UZGODNIJ_FV, SCAL_ZO_ZD and TOTAL_ALT_F2 lay out only a marker file.
    if (upper == "UZGODNIJ_FV") return marker(dir, "UZGODNIJ.FV", error);
    if (upper == "WP_NA_WB") return quoted_wp(dir, date, error);
    if (upper == "CZYSC_SWW") return item_codes(dir, date, error);
    if (upper == "CZYSC_NIP_KRAJ") return irish_codes(dir, date, error);
    if (upper == "SCAL_ZO_ZD") return marker(dir, "SCAL_O_D.TXT", error);
    if (upper == "TOTAL_ALT_F2") return marker(dir, "CTRL_F2.TXT", error);
    error = "no demo for " + name;
    return false;
}

}  // namespace vq5::demo
