// The maintenance run on a freshly generated demo directory, with the station working alone:
// the run succeeds, every index file the catalogue names for the month and the partner
// registers is there again, the data directory tool's full check finds nothing wrong, and no
// table gained or lost a record.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "cli/dbf/commands.h"
#include "cli/demo/demo_generator.h"
#include "db/catalog/catalog_documents.h"
#include "db/catalog/catalog_partners.h"
#include "db/catalog/catalog_stock_items.h"
#include "db/db_session.h"
#include "db/maintenance/init_ntx.h"
#include "db/primitives/net_use.h"
#include "db/register.h"
#include "platform/fs/file_ops.h"
#include "platform/runtime/text.h"
#include "state/first_values.h"
#include "state/register.h"

namespace vq5 {
namespace {

using db::testing::DbSession;
namespace stdfs = std::filesystem;

// Stored in the session variable STACJA before the maintenance run, so the run works as this one
// station.
constexpr int kStation = 3;

// Records of every table file below the data directory, by its path relative to it.
std::map<std::string, std::uint32_t> record_counts(const std::string& root) {
    // The map is keyed by path relative to the data directory, so the scans before and after the
    // run can be matched table by table.
    std::map<std::string, std::uint32_t> counts;
    for (const auto& entry : stdfs::recursive_directory_iterator(root)) {
        // The extension is uppercased before comparing, so "dow.dbf" and "DOW.DBF" both count.
        // Directories and every other file, index files included, are skipped.
        if (!entry.is_regular_file() || upper_az(entry.path().extension().string()) != ".DBF") {
            continue;
        }
        const std::string relative = stdfs::relative(entry.path(), root).string();
        // Each table is opened in shared mode only to read its count. The handle is local, so it
        // goes out of scope at the end of the iteration.
        auto t = table::Table::open(entry.path().string(), fs::ShareMode::shared);
        // A table that will not open fails the test, but the scan goes on so the other counts are
        // still taken. Such a table gets no entry in the map.
        if (!t.ok()) {
            ADD_FAILURE() << relative << ": " << t.error().message();
            continue;
        }
        const auto n = t.value()->record_count();
        // A failed count is recorded as 0 rather than skipped, so the table still has an entry for
        // the later comparison.
        counts[relative] = n.ok() ? n.value() : 0;
    }
    return counts;
}

// The index files (DOS names) the catalogue gives the demo's month and partner registers.
std::vector<std::string> catalogue_indexes(JulianDay date) {
    // Rebuilds the site the demo generator used for this date, so the catalogue answers for the
    // directory that was actually written.
    db::Site site = demo::demo_site(date);
    db::decide_stock_item_flags(site);
    // Flags must be decided first. Every stock-item field name then goes into table_fields,
    // because the stock index list depends on which fields the table has.
    for (const table::FieldDef& f : db::stock_item_fields(site)) site.table_fields.insert(f.name);
    // Every month-level index name gets the month folder and a backslash as its prefix, in the DOS
    // form that the session paths resolve.
    const std::string month = demo::month_folder(date) + "\\";
    std::vector<std::string> names;
    for (const db::IndexFile& ix : db::stock_item_indexes(site)) {
        names.push_back(month + ix.file + ".ntx");
    }
    for (const db::DocumentTable& t : db::document_tables()) {
        // A document table the site lacks has no index files to expect.
        if (!db::has_table(t, site)) continue;
        for (const db::IndexFile& ix : db::table_indexes(t, site)) {
            names.push_back(month + ix.file + ".ntx");
        }
    }
    for (const db::PartnerRegister& r : db::partner_registers()) {
        for (const db::IndexFile& ix : db::partner_indexes(r.name)) {
            // Indexes of company-wide registers sit at the root of the data directory. All other
            // partner registers keep theirs in the month folder.
            names.push_back((r.company_wide ? std::string() : month) + ix.file + ".ntx");
        }
    }
    return names;
}

TEST(MaintenanceRun, DemoDirectoryComesOutSoundWithEveryRecord) {
    DbSession db;
    const JulianDay today = db.s().clock().today();
    demo::DemoOptions options;
    options.dir = db.tree().root();
    options.date = today;
    options.seed = 11;
    demo::DemoSummary summary;
    std::string error;
    // The demo is written before any session setup, so the first count sees only what the
    // generator produced.
    ASSERT_TRUE(demo::write_demo_directory(options, summary, error)) << error;
    const std::map<std::string, std::uint32_t> before = record_counts(db.tree().root());
    // Without any records in the month's line table, the count comparison at the end would prove
    // little.
    ASSERT_GT(before.at("26/03/dow.dbf"), 0u);

    Session& s = db.s();
    // Public variables and both procedure sets are registered before NET_USE and INIT_NTX, since
    // those run through the session's procedures.
    state::create_public_variables(s);
    state::register_procedures(s.procedures());
    db::register_procedures(s.procedures());
    std::vector<std::string> unknown;
    // A procedure that neither set provides is recorded and answered with logical true. The run
    // can then go on, and the test reports the name afterwards.
    s.procedures().set_unknown_handler([&unknown](Session&, std::string_view name, Args&) {
        unknown.emplace_back(name);
        return Value::logical(true);
    });
    s.vars().set("STACJA", Value::number(kStation));
    s.areas().select(1);
    // INIT_NTX runs with the firma table already open in work area 1.
    ASSERT_TRUE(db::NET_USE(s, "firma", "firma", true, 1));

    ASSERT_TRUE(db::INIT_NTX(s));
    // The streamed message is evaluated only when the expectation fails, that is, when the vector
    // is not empty. So front() is never called on an empty vector.
    EXPECT_TRUE(unknown.empty()) << unknown.front();
    const std::vector<std::string> indexes = catalogue_indexes(today);
    // Having at least 14 names keeps the loop below from passing on an empty or shortened list.
    EXPECT_GE(indexes.size(), 14u);
    for (const std::string& index : indexes) {
        EXPECT_TRUE(fs::file_exists(s.paths(), index)) << index;
    }
    // All areas are closed before the tool runs, so it checks files the session no longer holds
    // open.
    ASSERT_TRUE(s.areas().close_all().ok());

    std::ostringstream out, err;
    dbf_tool::ToolIo io{out, err};
    // Exit code 0 means the full check found nothing. On failure, both of the tool's output
    // streams are shown.
    EXPECT_EQ(dbf_tool::run_tool({"check", db.tree().root()}, io), 0) << out.str() << err.str();

    const std::map<std::string, std::uint32_t> after = record_counts(db.tree().root());
    // Only tables that existed before are checked, so a table created during the run would not
    // fail the test.
    for (const auto& [table, records] : before) {
        const auto found = after.find(table);
        ASSERT_NE(found, after.end()) << table << " is gone";
        EXPECT_EQ(found->second, records) << table;
    }
}

}  // namespace
}  // namespace vq5
