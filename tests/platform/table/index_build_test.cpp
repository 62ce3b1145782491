// Several indexes of a table built from one pass over its records: each file holds every
// record once under the key the evaluator gives it, in key order and equal keys by record
// number, as large tables are gathered in slices and sorted in pieces side by side; a key
// that names an area goes through the work area; progress is told on the caller's thread;
// one index that cannot be written does not keep the others from being built.

#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

#include "area_test_util.h"
#include "ntx_model.h"
#include "platform/table/ntx_checker.h"

namespace vq5::table {
namespace {

using namespace testing;

// Wide records (the remarks), so that the pass reads several blocks.
const std::vector<FieldDef> kLines = {
    {"RD", 'C', 2}, {"NRD", 'C', 5}, {"DATA", 'D', 8}, {"ILOSC", 'N', 7, 2}, {"UWAGI", 'C', 240}};

// Enough records for several blocks of the pass and pieces of the sort; few distinct keys,
// so that equal keys are ordered by record number across the pieces.
std::vector<Row> many_lines(int n) {
    std::vector<Row> rows;
    const char* const kinds[] = {"FV", "WZ", "fv", "PZ"};
    for (int i = 0; i < n; ++i) {
        rows.push_back(
            Row{{Value::text(kinds[i % 4]), Value::text(std::to_string(i % 97)),
                 i % 13 == 0 ? Value::empty_date() : Value::date(ymd(2026, 3, 1 + i % 28)),
                 Value::number((i % 50) * 0.25 - 3, 2), Value::text("uwagi")},
                i % 11 == 0});
    }
    return rows;
}

// The items of the file in the order its tree gives them.
std::vector<NtxItem> items_in_order(const std::string& ntx) {
    std::vector<NtxItem> items;
    const NtxCheckReport r =
        check_ntx_visiting(ntx, [&](std::string_view key, std::uint32_t recno, std::uint32_t) {
            items.push_back({std::string(key), recno});
        });
    EXPECT_TRUE(r.ok()) << test::faults_of(r);
    return items;
}

// What the index must hold: every record's key as the evaluator alone gives it, sorted; with
// `unique` the first record of each key.
std::vector<NtxItem> expected(Area& a, const std::string& key_text, bool unique) {
    const KeyExprResult key = KeyExpr::compile(key_text, *a.record());
    EXPECT_TRUE(key.ok());
    Table& t = a.table();
    std::vector<NtxItem> items;
    for (std::uint32_t r = 1; r <= t.record_count().value(); ++r) {
        expect_ok(t.go_to(r));
        items.push_back({key->evaluated_key(*a.record()), r});
    }
    std::sort(items.begin(), items.end());
    if (unique) {
        items.erase(std::unique(items.begin(), items.end(),
                                [](const NtxItem& x, const NtxItem& y) { return x.key == y.key; }),
                    items.end());
    }
    return items;
}

TEST(IndexBuild, EveryIndexOfOnePassHoldsEveryRecordInKeyOrder) {
    TestTree tree;
    constexpr int kRecords = 20'000;
    const std::string path = write_table(tree, "dow.dbf", kLines, many_lines(kRecords));
    WorkAreas areas;
    expect_ok(areas.use(path, "dow", fs::ShareMode::exclusive));
    Area& a = areas.current();
    struct Case {
        const char* file;
        const char* key;
        bool unique;
    };
    const Case cases[] = {
        {"d1.ntx", "rd+nrd", false},
        {"d2.ntx", "DTOS(data)+IIF(rd=\"F\",\"A\",rd)+STR(RECNO(),6)", false},
        {"d3.ntx", "UPPER(rd)+STR(ilosc,7,2)", true},
        {"d4.ntx", "DESCEND(DTOS(data))+STR(ilosc+1,8,2)", false},
        {"d5.ntx", "dow->nrd+rd", false},  // a key naming an area: through the work area
    };
    // The first four from the file in blocks, the last alone through the area.
    for (const auto& [first, last] : {std::pair<std::size_t, std::size_t>{0, 4}, {4, 5}}) {
        std::vector<Area::NewIndex> files;
        for (std::size_t i = first; i < last; ++i)
            files.push_back({tree.path(cases[i].file), cases[i].key, cases[i].unique});
        const std::thread::id caller = std::this_thread::get_id();
        std::vector<std::pair<std::uint32_t, std::uint32_t>> told;
        bool elsewhere = false;
        expect_ok(a.create_indexes(files, [&](std::uint32_t done, std::uint32_t total) {
            elsewhere = elsewhere || std::this_thread::get_id() != caller;
            told.emplace_back(done, total);
        }));
        EXPECT_FALSE(elsewhere) << "progress told on a worker thread";
        ASSERT_FALSE(told.empty());
        EXPECT_EQ(told.back(), std::make_pair(std::uint32_t{kRecords}, std::uint32_t{kRecords}));
        EXPECT_TRUE(std::is_sorted(told.begin(), told.end()));
        EXPECT_EQ(a.index_count(), 0) << "none is left open";
    }

    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        const std::vector<NtxItem> want = expected(a, c.key, c.unique);
        EXPECT_EQ(items_in_order(tree.path(c.file)), want);
    }
}

TEST(IndexBuild, OneIndexThatCannotBeWrittenLeavesTheOthersBuilt) {
    TestTree tree;
    const std::string path = write_table(tree, "dow.dbf", kLines, many_lines(300));
    WorkAreas areas;
    expect_ok(areas.use(path, "dow", fs::ShareMode::exclusive));
    Area& a = areas.current();
    const Status built = a.create_indexes({{tree.path("d1.ntx"), "rd+nrd"},
                                           {tree.path("none/d2.ntx"), "nrd"},
                                           {tree.path("d3.ntx"), "DTOS(data)"}});
    ASSERT_FALSE(built.ok());
    EXPECT_NE(built.error().file.find("none/d2.ntx"), std::string::npos) << built.error().message();
    EXPECT_EQ(items_in_order(tree.path("d1.ntx")), expected(a, "rd+nrd", false));
    EXPECT_EQ(items_in_order(tree.path("d3.ntx")), expected(a, "DTOS(data)", false));
    // A key outside the language builds nothing at all.
    EXPECT_FALSE(
        a.create_indexes({{tree.path("d4.ntx"), "rd"}, {tree.path("d5.ntx"), "NOSUCH"}}).ok());
    EXPECT_FALSE(tree.exists("d4.ntx"));
}

}  // namespace
}  // namespace vq5::table
