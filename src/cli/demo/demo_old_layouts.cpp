/*
 * Turns a freshly written demo directory into one an unmaintained installation would leave. Five
 * tables are each rewritten through the table engine with some fields dropped or narrowed, and
 * then a transfer queue pp.dbf is created and filled. write_old_layouts resolves each table name
 * through a PathResolver and hands it, with its list of field changes, to age. It stops at the
 * first failure with a message in error. age opens the original and a new copy in two work areas,
 * copies every record across, then renames the copy and its memo over the original.
 */
#include "cli/demo/demo_old_layouts.h"

#include <filesystem>
#include <functional>
#include <vector>

#include "cli/demo/demo_generator.h"
#include "db/catalog/catalog_auxiliary.h"
#include "platform/fs/path_resolver.h"
#include "platform/table/table_ops.h"
#include "platform/table/work_areas.h"

namespace vq5::demo {

namespace {

namespace stdfs = std::filesystem;

using FieldChange = std::function<void(std::vector<table::FieldDef>&)>;

// The original table is used in area 1 and its aged copy in area 2; append_from copies from the
// second area into the first.
constexpr int kOldArea = 1;
constexpr int kAgedArea = 2;
// More than the 200 orders the maintenance run keeps in the queue.
constexpr int kQueuedOrders = 260;
// Sent this long ago, an order belongs in the year's archive (after a month).
constexpr int kOldOrderDays = 45;
// An odd order is sent 5 days back plus up to 6 more from i % 7, so it stays short of
// kOldOrderDays.
constexpr int kRecentOrderDays = 5;

// Each FieldChange edits the field list before the aged table is created. The changes run in the
// order given, and a name that is not present leaves the list unchanged.
FieldChange without(std::string name) {
    return [name](std::vector<table::FieldDef>& fields) {
        std::erase_if(fields, [&](const table::FieldDef& f) { return f.name == name; });
    };
}

// Every field of that name gets the new width and decimals; its type is kept.
FieldChange resized(std::string name, int width, int decimals) {
    return [=](std::vector<table::FieldDef>& fields) {
        for (table::FieldDef& f : fields) {
            if (f.name != name) continue;
            f.width = width;
            f.decimals = decimals;
        }
    };
}

// Returns false so a caller can fail with a single return failed(...).
bool failed(std::string& error, const std::string& what, const table::TableError& e) {
    error = what + ": " + e.message();
    return false;
}

// Rewrites the table at `path` in the older layout, every record (deleted ones too) in its
// place, so that its index files still fit it.
bool age(const std::string& path, const std::vector<FieldChange>& changes, std::string& error) {
    // Deleted records stay visible, so append_from copies them too and each record keeps its
    // record number. That is what lets the table's old index files still fit.
    table::WorkAreas areas;
    areas.set_hide_deleted(false);
    areas.select(kOldArea);
    if (table::Status s = areas.use(path, "OLD", fs::ShareMode::exclusive); !s) {
        return failed(error, "cannot open " + path, s.error());
    }
    std::vector<table::FieldDef> fields;
    for (const table::Field& f : areas.current().table().fields()) {
        fields.push_back({f.name, f.type, f.width, f.decimals});
    }
    for (const FieldChange& change : changes) change(fields);

    // For as.dbf, replace_extension gives as.old, and the copy is created as as.old.dbf next to
    // it.
    const stdfs::path aged = stdfs::path(path).replace_extension(".old");
    const std::string aged_dbf = aged.string() + ".dbf";
    if (table::Status s = table::create_table(aged_dbf, fields); !s) {
        return failed(error, "cannot create " + aged_dbf, s.error());
    }
    areas.select(kAgedArea);
    if (table::Status s = areas.use(aged_dbf, "AGED", fs::ShareMode::exclusive); !s) {
        return failed(error, "cannot open " + aged_dbf, s.error());
    }
    const table::Result<table::AppendCounts> copied =
        table::append_from(areas.area(kAgedArea), areas.area(kOldArea));
    if (!copied) return failed(error, "cannot copy " + path, copied.error());
    // Both tables are closed before their files are renamed over each other.
    if (table::Status s = areas.close_all(); !s) return failed(error, "cannot close", s.error());

    std::error_code ec;
    const std::string memo = table::memo_path_for(aged_dbf);
    // The copy's memo is moved first, and only when it has one. The table file is renamed only if
    // that move succeeded, so on an error the original .dbf stays in place.
    if (stdfs::exists(memo, ec)) stdfs::rename(memo, table::memo_path_for(path), ec);
    if (!ec) stdfs::rename(aged_dbf, path, ec);
    if (ec) {
        error = "cannot put " + aged_dbf + " in place: " + ec.message();
        return false;
    }
    return true;
}

// Bank transfers waiting in the queue: every other one sent long enough ago for the archive.
bool transfer_queue(const std::string& dir, JulianDay date, std::string& error) {
    // The queue lies in the directory itself, not in the month folder.
    const std::string path = dir + "/pp.dbf";
    db::Site site = demo_site(date);
    // Fields come from the auxiliary catalogue's pp layout, with the switches of the demo site.
    const std::vector<table::FieldDef> fields =
        db::layout_fields(*db::auxiliary_table("pp").layout, site);
    if (table::Status s = table::create_table(path, fields); !s) {
        return failed(error, "cannot create " + path, s.error());
    }
    auto opened = table::Table::open(path, fs::ShareMode::exclusive);
    if (!opened) return failed(error, "cannot open " + path, opened.error());
    table::Table& t = *opened.value();
    // Looks a field up by name and writes the value into the current (just appended) record.
    auto put = [&t](std::string_view field, const Value& v) {
        return t.set(*t.field_index(field), v);
    };
    for (int i = 1; i <= kQueuedOrders; ++i) {
        // For i = 2 the order is sent 45 + 2 = 47 days before date, and for i = 3 it is 5 + 3 = 8
        // days. Every even order is at least 45 days old, every odd one at most 11.
        const JulianDay sent = date - (i % 2 == 0 ? kOldOrderDays : kRecentOrderDays) - i % 7;
        const std::string n = std::to_string(i);
        table::Status s = t.append_blank();
        // Each step runs only while the one before it succeeded, so the first failure is the one
        // reported.
        if (s) s = put("O_NODB", Value::text("ODBIORCA " + n));
        if (s) s = put("KWOTA", Value::text(std::to_string(100 + i) + ".00"));
        // For i = 13 the title reads "FV 13/2", since 13 % 12 + 1 is 2.
        if (s) s = put("TYTUL", Value::text("FV " + n + "/" + std::to_string(i % 12 + 1)));
        if (s) s = put("DATA", Value::date(sent));
        if (s) s = put("DATA_DR", Value::date(sent));
        if (!s) return failed(error, "cannot write " + path, s.error());
    }
    if (table::Status s = t.close(); !s) return failed(error, "cannot close " + path, s.error());
    return true;
}

}  // namespace

bool write_old_layouts(const std::string& dir, JulianDay date, std::string& error) {
    const fs::PathResolver paths(dir, dir);
    // month_folder gives "YY\MM", so for example "as.dbf" is resolved as "YY\MM\as.dbf" under dir.
    const std::string month = month_folder(date) + "\\";
    struct Aging {
        std::string table;
        std::vector<FieldChange> changes;
    };
    const Aging agings[] = {
        // The company table before the e-mail server and the waste register number.
        {"firma.dbf", {without("SMTP"), without("BDO")}},
        // Stock items without their opening-balance date.
        {month + "as.dbf", {without("DATA_BO")}},
        // Lines without the list price, headers with totals of two decimals.
        {month + "dow.dbf", {without("CENA_N")}},
        {month + "dowod.dbf", {resized("NETTO", 18, 2)}},
        // Customers with the short bank account and without e-mail.
        {month + "zo.dbf", {resized("NRBO", 30, 0), without("E_MAIL")}},
    };
    // A failure stops the loop; the tables aged before it stay aged.
    for (const Aging& a : agings) {
        const fs::Result<std::string> path = paths.resolve(a.table);
        if (!path) {
            error = "cannot find " + a.table + ": " + path.error().message;
            return false;
        }
        if (!age(path.value(), a.changes, error)) return false;
    }
    return transfer_queue(dir, date, error);
}

}  // namespace vq5::demo
