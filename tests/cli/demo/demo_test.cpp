// The demo data directory: every table opens with the engine and has the catalogue's fields,
// every index file is sound and holds every record, the company record names the month the
// data was made for with the slot string free, the same seed gives the same files, and an
// independent reader reads the company and stock-item tables.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "cli/demo/demo_for_task.h"
#include "cli/demo/demo_generator.h"
#include "db/catalog/catalog_documents.h"
#include "db/catalog/catalog_stock_items.h"
#include "platform/fs/fs_test_tree.h"
#include "platform/runtime/text.h"
#include "platform/table/ntx_checker.h"
#include "platform/table/table.h"
#include "support/case_name.h"
#include "support/shell.h"

namespace vq5::demo {
namespace {

using fs::testing::TestTree;

// The fixed day of 15 March 2026 puts the current month in folder 26/03; the seed defaults to 7 so
// that tests not about seeds see the same data.
DemoOptions options_for(const TestTree& tree, std::uint32_t seed = 7) {
    DemoOptions o;
    o.dir = tree.root();
    o.date = *make_date(2026, 3, 15);
    o.seed = seed;
    return o;
}

// Records a failure naming the path and returns null instead of aborting, so each caller decides
// with ASSERT_TRUE on the pointer.
std::unique_ptr<table::Table> open_table(const std::string& path) {
    auto opened = table::Table::open(path, fs::ShareMode::shared);
    if (!opened.ok()) {
        ADD_FAILURE() << path << ": " << opened.error().message();
        return nullptr;
    }
    return std::move(opened.value());
}

// Both overloads build the same "NAME WIDTH;" string, so expected and actual fields compare as one
// string; types and decimals are not part of it.
std::string names_of(const std::vector<table::FieldDef>& fields) {
    std::string out;
    for (const auto& f : fields) out += f.name + " " + std::to_string(f.width) + ";";
    return out;
}

std::string names_of(const table::Table& t) {
    std::string out;
    for (const auto& f : t.fields()) out += f.name + " " + std::to_string(f.width) + ";";
    return out;
}

class DemoDirectory : public ::testing::Test {
  protected:
    // Each test gets a fresh tree with the demo written into it, and the summary of what was
    // written.
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(write_demo_directory(options_for(tree), summary, error)) << error;
    }
    TestTree tree;
    DemoSummary summary;
};

TEST_F(DemoDirectory, TablesHaveTheCatalogueFieldsAndEveryIndexHoldsEveryRecord) {
    // The summary names the month with a backslash, while the files are read from the 26/03
    // folder.
    EXPECT_EQ(summary.month, "26\\03");
    db::Site site = demo_site(*make_date(2026, 3, 15));
    db::decide_stock_item_flags(site);
    struct Expected {
        std::string table;
        std::vector<table::FieldDef> fields;
        std::vector<db::IndexFile> indexes;
    };
    std::vector<Expected> all = {
        {"as", db::stock_item_fields(site), {}},
    };
    // The stock item table's field names go into site.table_fields before its indexes are asked
    // for, so indexes can depend on which fields the table has.
    for (const auto& f : all[0].fields) site.table_fields.insert(f.name);
    all[0].indexes = db::stock_item_indexes(site);
    // Document tables join the list only when has_table says the site has them.
    for (const db::DocumentTable& t : db::document_tables()) {
        if (db::has_table(t, site)) {
            all.push_back(
                {std::string(t.name), db::table_fields(t, site), db::table_indexes(t, site)});
        }
    }
    for (const Expected& e : all) {
        SCOPED_TRACE(e.table);
        auto t = open_table(tree.path("26/03/" + e.table + ".dbf"));
        ASSERT_TRUE(t);
        EXPECT_EQ(names_of(*t), names_of(e.fields));
        const std::uint32_t records = t->known_count();
        // An index is sound and holds every record when the checker finds no fault and counts as
        // many items as the table has records.
        for (const db::IndexFile& ix : e.indexes) {
            const auto report = table::check_ntx(tree.path("26/03/" + ix.file + ".ntx"));
            EXPECT_TRUE(report.ok())
                << ix.file << ": " << (report.faults.empty() ? "" : report.faults[0]);
            EXPECT_EQ(report.items, records) << ix.file;
        }
    }
}

// For March up to the 15th: at least 24 items, counts that match the summary, more lines than
// documents, and at least 3 egg items.
TEST_F(DemoDirectory, HoldsABelievableMonth) {
    auto items = open_table(tree.path("26/03/as.dbf"));
    auto lines = open_table(tree.path("26/03/dow.dbf"));
    auto headers = open_table(tree.path("26/03/dowod.dbf"));
    ASSERT_TRUE(items && lines && headers);
    EXPECT_GE(items->known_count(), 24u);
    EXPECT_EQ(items->known_count(), summary.items);
    EXPECT_EQ(lines->known_count(), summary.lines);
    EXPECT_EQ(headers->known_count(), summary.documents);
    EXPECT_GT(summary.lines, summary.documents);

    int eggs = 0;
    const int nazwa = *items->field_index("NAZWA");
    const int ilosc = *items->field_index("ILOSC");
    for (std::uint32_t r = 1; r <= items->known_count(); ++r) {
        ASSERT_TRUE(items->go_to(r).ok());
        if (items->get(nazwa).as_text().find("JAJA") != std::string::npos) ++eggs;
        EXPECT_GE(items->get(ilosc).as_number(), 0.0) << r;  // never sold below zero
    }
    EXPECT_GE(eggs, 3);

    // Every line's date lies in the month, up to the day the data was made for.
    const int data = *lines->field_index("DATA");
    for (std::uint32_t r = 1; r <= lines->known_count(); ++r) {
        ASSERT_TRUE(lines->go_to(r).ok());
        const JulianDay d = lines->get(data).as_date();
        EXPECT_GE(d, *make_date(2026, 3, 1));
        EXPECT_LE(d, *make_date(2026, 3, 15));
    }
}

// The single company record holds the month as "03.26"; a blank ST is what the test takes as every
// slot being free.
TEST_F(DemoDirectory, CompanyRecordNamesTheMonthWithAllSlotsFree) {
    auto firma = open_table(tree.path("firma.dbf"));
    ASSERT_TRUE(firma);
    ASSERT_EQ(firma->known_count(), 1u);
    ASSERT_TRUE(firma->go_to(1).ok());
    EXPECT_EQ(firma->get(*firma->field_index("BMR")).as_text(), "03.26");
    EXPECT_EQ(trim(firma->get(*firma->field_index("FK")).as_text()), "C:\\FF");
    EXPECT_EQ(trim(firma->get(*firma->field_index("ST")).as_text()), "");
    EXPECT_FALSE(trim(firma->get(*firma->field_index("NODB")).as_text()).empty());
}

// Seed 5 twice must give byte-identical files, archive months and index files included; seed 6
// must differ both in the current month and in an archive month.
TEST(DemoSeed, SameSeedSameFilesOtherSeedOtherData) {
    TestTree a, b, c;
    std::string error;
    DemoSummary s;
    ASSERT_TRUE(write_demo_directory(options_for(a, 5), s, error)) << error;
    ASSERT_TRUE(write_demo_directory(options_for(b, 5), s, error)) << error;
    ASSERT_TRUE(write_demo_directory(options_for(c, 6), s, error)) << error;
    for (const char* file :
         {"firma.dbf", "26/03/as.dbf", "26/03/dow.dbf", "26/03/dowod.dbf", "26/03/dow1.ntx",
          "26/03/as2.ntx", "25/03/dow.dbf", "26/02/dowod.dbf", "25/11/dowod1.ntx"}) {
        EXPECT_EQ(a.read(file), b.read(file)) << file;
    }
    EXPECT_NE(a.read("26/03/dow.dbf"), c.read("26/03/dow.dbf"));
    EXPECT_NE(a.read("25/08/dow.dbf"), c.read("25/08/dow.dbf"));
}

// A month of the recomputation's mix: exactly the lines asked for, and stock cards that hold
// what the month posted on top of the opening balance.
TEST(DemoMixedMonth, HoldsTheLinesAskedForAndCardsThatAddUp) {
    TestTree a;
    std::string error;
    DemoSummary s;
    DemoOptions o = options_for(a, 9);
    // Asks for exactly 777 lines; for seed 9, the summary must report 4 flawed lines among them.
    o.lines = 777;
    ASSERT_TRUE(write_demo_directory(o, s, error)) << error;
    EXPECT_EQ(s.lines, 777u);
    EXPECT_EQ(s.flawed_lines, 4u);

    auto items = open_table(a.path("26/03/as.dbf"));
    ASSERT_TRUE(items);
    for (std::uint32_t r = 1; r <= items->known_count(); ++r) {
        ASSERT_TRUE(items->go_to(r).ok());
        // The tolerance of 0.0005 absorbs floating-point error in the sum of the three fields.
        EXPECT_NEAR(items->number("ILOSC"),
                    items->number("B_BO_I") + items->number("B_P_I") - items->number("B_R_I"),
                    0.0005)
            << r;
        EXPECT_GE(items->number("ILOSC"), 0.0) << r;
    }
}

// Each reader line: record count, then the named fields of the first record.
std::optional<std::string> read_with_dbfread(const TestTree& tree, const std::string& table,
                                             const std::string& fields) {
    // Returns no value when dbfread is absent, so the caller can skip instead of failing. The
    // script decodes cp852 strictly, so an invalid byte makes the read fail. It prints the record
    // count and the first record's named fields, joined by '|', followed by a newline.
    if (!vq5::testing::have_dbfread()) return std::nullopt;
    const std::string script = tree.path("read.py");
    std::ofstream(script) << "import sys, dbfread\n"
                             "t = list(dbfread.DBF(sys.argv[1], encoding='cp852',\n"
                             "                     char_decode_errors='strict'))\n"
                             "print(len(t), *[str(t[0][f]) for f in sys.argv[2].split(',')],\n"
                             "      sep='|')\n";
    const std::string out = vq5::testing::run(std::string(vq5::testing::kSystemPython) + " " +
                                              script + " " + tree.path(table) + " " + fields);
    return out;
}

TEST_F(DemoDirectory, AnIndependentReaderReadsCompanyAndItems) {
    const auto firma = read_with_dbfread(tree, "firma.dbf", "BMR,FK");
    if (!firma) GTEST_SKIP() << "python3-dbfread is not installed";
    // One record, then BMR and FK; the item line starts with the summary's item count, and DATA_BO
    // prints as a date in ISO form.
    EXPECT_EQ(*firma, "1|03.26|C:\\FF\n");
    const auto items = read_with_dbfread(tree, "26/03/as.dbf", "MAG,INDEKS,DATA_BO");
    ASSERT_TRUE(items);
    EXPECT_EQ(*items, std::to_string(summary.items) + "|1|JA000001|2026-03-01\n");
}

TEST_F(DemoDirectory, ATaskItDoesNotKnowIsNamed) {
    std::string error;
    // A task name with no demo is refused with exactly this message.
    EXPECT_FALSE(write_for_task(tree.root(), options_for(tree).date, "REP_XYZ", error));
    EXPECT_EQ(error, "no demo for REP_XYZ");
}

struct ArgsCase {
    std::vector<std::string> args;
    bool ok;
    // The expected text is built in the same order as the test composes it: dir, seed, size, date,
    // then " old", " for:NAME" and " lines:N" only when set.
    std::string expected;  // the error, or "dir seed real yyyymmdd" (and " old" for old layouts)
};

class DemoArgs : public ::testing::TestWithParam<ArgsCase> {};

TEST_P(DemoArgs, AreReadOrRefused) {
    const ArgsCase& c = GetParam();
    std::string error;
    // Today is given as 20 May 2026, so without --date the date is 20260520; without --seed and
    // --size, the seed is 1 and the size is demo.
    const auto o = parse_demo_args(c.args, *make_date(2026, 5, 20), error);
    ASSERT_EQ(o.has_value(), c.ok) << error;
    if (o) {
        EXPECT_EQ(o->dir + " " + std::to_string(o->seed) + " " + (o->real_size ? "real" : "demo") +
                      " " + format_yyyymmdd(o->date) + (o->old_layouts ? " old" : "") +
                      (o->for_task.empty() ? "" : " for:" + o->for_task) +
                      (o->lines ? " lines:" + std::to_string(o->lines) : ""),
                  c.expected);
    } else {
        EXPECT_EQ(error, c.expected);
    }
}

// The refusals include an impossible day (30 February), a missing option value, lines outside 1 to
// 10000000, two directories and an unknown option.
INSTANTIATE_TEST_SUITE_P(
    Cases, DemoArgs,
    ::testing::Values(
        ArgsCase{{"d"}, true, "d 1 demo 20260520"},
        ArgsCase{{"--seed", "42", "d", "--date", "2025-12-31", "--size", "real"},
                 true,
                 "d 42 real 20251231"},
        ArgsCase{{"d", "--old-layouts"}, true, "d 1 demo 20260520 old"},
        ArgsCase{{"d", "--for", "AUTO_GG"}, true, "d 1 demo 20260520 for:AUTO_GG"},
        ArgsCase{{"d", "--for"}, false, "option --for needs a task name"},
        ArgsCase{{}, false, "no directory given"},
        ArgsCase{{"d", "e"}, false, "more than one directory given"},
        ArgsCase{{"d", "--date", "2025-02-30"}, false, "not a date (YYYY-MM-DD): 2025-02-30"},
        ArgsCase{{"d", "--seed", "x1"}, false, "not a seed number: x1"},
        ArgsCase{{"d", "--size", "big"}, false, "size must be demo or real: big"},
        ArgsCase{{"d", "--size"}, false, "option --size needs a value"},
        ArgsCase{{"d", "--lines", "3000"}, true, "d 1 demo 20260520 lines:3000"},
        ArgsCase{{"d", "--lines", "0"}, false, "lines must be a number from 1 to 10000000: 0"},
        ArgsCase{{"d", "--lines", "20000000"},
                 false,
                 "lines must be a number from 1 to 10000000: 20000000"},
        ArgsCase{{"d", "--fast"}, false, "unknown option --fast"}),
    [](const ::testing::TestParamInfo<ArgsCase>& info) {
        // The arguments are joined with spaces and turned by case_name into each case's test name,
        // or "no arguments" when there are none.
        std::string args;
        for (const std::string& a : info.param.args) args += " " + a;
        return vq5::testing::case_name(args.empty() ? "no arguments" : args);
    });

}  // namespace
}  // namespace vq5::demo
