/*
 * Writes the order tables of two demo installations into DIR. Each function builds a db::Site from
 * demo_site plus the names of the regular files already in DIR, so the catalogue layouts give the
 * fields that installation would have. It then writes the tables with write_table in a && chain,
 * which stops at the first failure with `error` set. write_order_archives touches FV_ZAL.TXT
 * before the directory is scanned, and it drops fields to leave an older layout.
 * write_archived_orders writes the current layouts with indexes, plus a period archive that holds
 * more orders than the shared tables.
 */
#include "cli/demo/demo_orders.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <vector>

#include "cli/demo/demo_files.h"
#include "cli/demo/demo_generator.h"
#include "db/catalog/catalog_orders.h"
#include "platform/runtime/text.h"
#include "platform/table/work_areas.h"

namespace vq5::demo {

namespace {

// Takes `fields` by value and returns it with every field whose name is in `names` removed. Names
// not in the list are ignored, and the remaining fields keep their order.
std::vector<table::FieldDef> without(std::vector<table::FieldDef> fields,
                                     const std::vector<std::string>& names) {
    std::erase_if(fields, [&](const table::FieldDef& f) {
        return std::find(names.begin(), names.end(), f.name) != names.end();
    });
    return fields;
}

// The site is the demo's own for `date`, plus the upper_az form of each regular file name in dir.
// Subdirectories are skipped. The iterator throws std::filesystem::filesystem_error if dir cannot
// be read; it does not set `error`.
db::Site order_site(const std::string& dir, JulianDay date) {
    db::Site site = demo_site(date);
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        if (entry.is_regular_file()) site.files.insert(upper_az(entry.path().filename().string()));
    }
    return site;
}

// An order header (RD "ZAM") of warehouse "1" for customer odb. Callers pass NRD already padded to
// the field, as "       1".
Record order(const char* odb, const char* nrd, JulianDay day, const char* nazwa) {
    return {{"R_P", Value::text("R")}, {"S_Z", Value::text("S")},   {"RD", Value::text("ZAM")},
            {"NRD", Value::text(nrd)}, {"DATA", Value::date(day)},  {"MAG", Value::text("1")},
            {"ODB", Value::text(odb)}, {"NODB", Value::text(nazwa)}};
}

// A line starts as a copy of its header, so RD, NRD, DATA, ODB and the rest match it. NODB is
// removed, and the line number, item and quantity (three decimals) are added.
Record line(Record r, const char* lp, const char* indeks, double ilosc) {
    r.erase("NODB");
    r["LP"] = Value::text(lp);
    r["INDEKS"] = Value::text(indeks);
    r["ILOSC"] = Value::number(ilosc, 3);
    return r;
}

}  // namespace

bool write_order_archives(const std::string& dir, JulianDay date, std::string& error) {
    const std::filesystem::path d(dir);
    // The touch comes before order_site, so FV_ZAL.TXT is among the files the site sees when it
    // picks the layouts.
    if (!touch(d / "FV_ZAL.TXT", error)) return false;
    const db::Site site = order_site(dir, date);
    const Record first = order("K00001", "       1", date, "Demo order");
    // Two FZ invoices of customer K00001 with equal amounts, one dated 2010-12-31 and one
    // 2011-01-01, so that only the date tells them apart.
    const std::vector<Record> invoices = {
        {{"RD", Value::text("FZ ")},
         {"NRD", Value::text("       1")},
         {"DATA", Value::date(*make_date(2010, 12, 31))},
         {"ODB", Value::text("K00001")},
         {"N22", Value::number(100, 2)},
         {"V22", Value::number(22, 2)}},
        {{"RD", Value::text("FZ ")},
         {"NRD", Value::text("       2")},
         {"DATA", Value::date(*make_date(2011, 1, 1))},
         {"ODB", Value::text("K00001")},
         {"N22", Value::number(100, 2)},
         {"V22", Value::number(22, 2)}},
    };
    // The headers lose ARC_NR, ARC_DATA and ARC_CZAS, and the advance invoices lose KORYGOWANO and
    // KONCOWA. No index list is passed for any of the three tables.
    return write_table(d / "FV_ZAM" / "dowod.dbf",
                       without(db::layout_fields(*db::order_headers().layout, site),
                               {"ARC_NR", "ARC_DATA", "ARC_CZAS"}),
                       {first}, {}, error) &&
           write_table(d / "FV_ZAM" / "dow.dbf", db::layout_fields(*db::order_lines().layout, site),
                       {line(first, "  1", "JAJA", 30), line(first, "  2", "MLEKO", 12)}, {},
                       error) &&
           write_table(d / "FV_ZAL" / "dowod.dbf",
                       without(db::layout_fields(*db::advance_headers().layout, site),
                               {"KORYGOWANO", "KONCOWA"}),
                       invoices, {}, error);
}

bool write_archived_orders(const std::string& dir, JulianDay date, std::string& error) {
    const std::filesystem::path d(dir);
    // No marker file is written here, so the site contains only what DIR already holds.
    const db::Site site = order_site(dir, date);
    // A fixed day in February 2019 matches the xx1902 archive names. The third order is dated one
    // day later.
    const JulianDay february = *make_date(2019, 2, 11);
    const Record known = order("K00001", "      11", february, "Order already shared");
    const Record second = order("K00002", "      12", february, "Archived order");
    const Record third = order("K00001", "      13", february + 1, "Archived order");
    const std::vector<table::FieldDef> headers =
        db::layout_fields(*db::order_headers().layout, site);
    const std::vector<table::FieldDef> lines = db::layout_fields(*db::order_lines().layout, site);
    // The shared tables hold only `known` and get their index files. The archive pair has no
    // indexes and repeats `known` with `second` and `third`, so the archive has two more headers
    // and three more lines than the shared tables.
    return write_table(d / "FV_ZAM" / "dowod.dbf", headers, {known}, db::order_header_indexes(site),
                       error) &&
           write_table(d / "FV_ZAM" / "dow.dbf", lines, {line(known, "  1", "JAJA", 30)},
                       db::order_line_indexes(site), error) &&
           write_table(d / "FV_ZAM" / "xx1902xx.dbf", headers, {known, second, third}, {}, error) &&
           write_table(d / "FV_ZAM" / "xx1902.dbf", lines,
                       {line(known, "  1", "JAJA", 30), line(second, "  1", "JAJA", 60),
                        line(second, "  2", "MLEKO", 24), line(third, "  1", "MASLO", 10)},
                       {}, error);
}

}  // namespace vq5::demo
