// Operations over the records of an area under a condition: walking and counting them,
// copying them to a new table, appending them from a table of another layout by field name,
// summing groups of equal keys, emptying and packing.

#include "platform/table/table_ops.h"

#include <gtest/gtest.h>

#include "dbf_test_util.h"

namespace vq5::table {
namespace {

using namespace testing;

// One fixture record: MAG, INDEKS, ILOSC, the deletion mark and the UWAGI memo text, which
// defaults to empty.
struct Line {
    std::string mag;
    std::string indeks;
    double ilosc;
    bool deleted = false;
    std::string uwagi = {};
};

// Six records in file order. Only the fourth is deleted, so five are live, and records 1, 2, 3 and
// 6 are in MAG "1". The last 1ABC line sits apart from the first two so that grouping by
// consecutive keys has to split it off.
const std::vector<Line> kLines = {
    {"1", "ABC", 10}, {"1", "ABC", 2.5, false, "note"},
    {"1", "XYZ", 1},  {"2", "ABC", 4, true},
    {"2", "ABC", 7},  {"1", "ABC", 100},
};

class TableOpsTest : public ::testing::Test {
  protected:
    // Builds as.dbf fresh for every test and closes it, so each test starts from the same six
    // records. The clock is handed to every call that creates a table.
    TableOpsTest() : clock_(test_clock()) {
        path_ = tree_.path("as.dbf");
        expect_ok(create_table(path_,
                               {{"MAG", 'C', 1},
                                {"INDEKS", 'C', 8},
                                {"ILOSC", 'N', 10, 3},
                                {"DATA", 'D', 8},
                                {"UWAGI", 'M', 10}},
                               &clock_));
        auto t = open_table(path_);
        for (const Line& l : kLines) {
            expect_ok(t->append_blank());
            put(*t, "MAG", Value::text(l.mag));
            put(*t, "INDEKS", Value::text(l.indeks));
            put(*t, "ILOSC", Value::number(l.ilosc));
            put(*t, "DATA", Value::date(ymd(2026, 3, 1)));
            put(*t, "UWAGI", Value::text(l.uwagi));
            if (l.deleted) expect_ok(t->set_deleted(true));
        }
        expect_ok(t->close());
    }

    // Selects work area `number` and opens the table there with an empty alias. An empty path
    // means the fixture's own as.dbf.
    Area& open(fs::ShareMode mode = fs::ShareMode::shared, int number = 1,
               const std::string& path = "") {
        areas_.select(number);
        expect_ok(areas_.use(path.empty() ? path_ : path, "", mode));
        return areas_.current();
    }

    // Walks the whole area under an empty Scope, so the result shows exactly which records a walk
    // visits under the current hide-deleted setting.
    static std::vector<double> quantities(Area& a) {
        std::vector<double> out;
        expect_ok(for_each(a, {}, [&](Table& t) {
            out.push_back(number_of(t, "ILOSC"));
            return Status();
        }));
        return out;
    }

    TestTree tree_;
    FixedClock clock_;
    std::string path_;
    WorkAreas areas_;
};

bool in_mag_1(const Table& t) {
    return text_of(t, "MAG") == "1";
}

TEST_F(TableOpsTest, WalksAndCountsUnderConditions) {
    Area& a = open();
    EXPECT_EQ(quantities(a), (std::vector<double>{10, 2.5, 1, 7, 100}));  // the deleted one hidden
    EXPECT_TRUE(a.eof());
    EXPECT_EQ(count_records(a, {}).value(), 5u);
    // Records 1, 2, 3 and 6 pass; the walk starts from the top even though the area was left at
    // its end.
    EXPECT_EQ(count_records(a, Scope{.condition = in_mag_1}).value(), 4u);
    // WHILE ends the walk at the first record that fails; REST starts where the area stands.
    EXPECT_EQ(count_records(a, Scope{.while_condition = in_mag_1}).value(), 3u);
    expect_ok(a.go_to(5));
    // From record 5, REST sees records 5 and 6 only.
    EXPECT_EQ(count_records(a, Scope{.rest = true}).value(), 2u);
    areas_.set_hide_deleted(false);
    // Showing deleted records brings record 4 back into the count.
    EXPECT_EQ(count_records(a, {}).value(), 6u);

    // The action's failure ends the walk with it.
    int seen = 0;
    // The action fails on the very first record, so for_each returns that failure and calls it no
    // more.
    Status stopped = for_each(a, {}, [&](Table& t) -> Status {
        ++seen;
        return make_fault(Fault::bad_request, t.path(), "stop");
    });
    EXPECT_FALSE(stopped.ok());
    EXPECT_EQ(seen, 1);
}

TEST_F(TableOpsTest, CopiesChosenFieldsOfChosenRecords) {
    Area& a = open();
    const std::string copy = tree_.path("xxx.dbf");
    // Field names are matched regardless of case and kept in the listed order. ILOSC comes first
    // in the copy and keeps its width and decimals.
    expect_ok(copy_to(a, copy, {"ilosc", "UWAGI", "MAG"}, Scope{.condition = in_mag_1}, &clock_));
    auto t = open_table(copy);
    ASSERT_TRUE(t);
    ASSERT_EQ(t->field_count(), 3);
    EXPECT_EQ(t->field(0).name, "ILOSC");
    EXPECT_EQ(t->field(0).decimals, 3);
    EXPECT_EQ(t->field(1).type, 'M');
    // Only the four MAG "1" records are copied; the second of them is source record 2.
    EXPECT_EQ(t->known_count(), 4u);
    expect_ok(t->go_to(2));
    EXPECT_EQ(number_of(*t, "ILOSC"), 2.5);
    EXPECT_EQ(text_of(*t, "UWAGI"), "note");  // into the copy's own memo file
    EXPECT_TRUE(tree_.exists("xxx.dbt"));

    Status unknown = copy_to(a, copy, {"NOPE"}, {}, &clock_);
    ASSERT_FALSE(unknown.ok());
    EXPECT_EQ(unknown.error().kind, Fault::bad_request);
}

TEST_F(TableOpsTest, CopyKeepsDeletedRecordsOnlyWhenTheyShow) {
    Area& a = open();
    areas_.set_hide_deleted(false);
    const std::string copy = tree_.path("all.dbf");
    // With deleted records shown, all six go across and record 4 keeps its deletion mark.
    expect_ok(copy_to(a, copy, {}, {}, &clock_));
    auto t = open_table(copy);
    ASSERT_TRUE(t);
    EXPECT_EQ(t->known_count(), 6u);
    expect_ok(t->go_to(4));
    EXPECT_TRUE(t->deleted());
}

TEST_F(TableOpsTest, AppendsByFieldNameAndLeavesChangedKindsBlank) {
    // Target layout: INDEKS narrower, ILOSC wider with other decimals, MAG now a number,
    // UWAGI now a character field, DATA missing, a field of its own.
    const std::string target = tree_.path("nowy.dbf");
    expect_ok(create_table(target,
                           {{"INDEKS", 'C', 2},
                            {"ILOSC", 'N', 6, 1},
                            {"MAG", 'N', 2},
                            {"UWAGI", 'C', 3},
                            {"WLASNE", 'C', 4}},
                           &clock_));
    Area& to = open(fs::ShareMode::shared, 2, target);
    Area& from = open(fs::ShareMode::shared, 3);
    // The four MAG "1" records are appended and none is skipped, since the default append never
    // reports busy.
    Result<AppendCounts> counts = append_from(to, from, Scope{.condition = in_mag_1});
    ASSERT_TRUE(counts.ok()) << counts.error().message();
    EXPECT_EQ(counts.value().appended, 4u);
    EXPECT_EQ(counts.value().skipped, 0u);

    Table& t = to.table();
    EXPECT_EQ(t.locked_record(), 4u);  // the last appended record stays locked for the caller
    expect_ok(t.unlock());
    expect_ok(t.go_to(2));
    // Record 2 as raw bytes. There is a blank deletion flag, then ABC cut to "AB". Next comes 2.5
    // right-aligned in 6 characters with 1 decimal, then a blank two-digit MAG because its type
    // changed. Last are the memo text "note" cut to 3 characters and the target's own empty
    // WLASNE.
    EXPECT_EQ(t.raw_record(), std::string(" AB") + "   2.5" + "  " + "not" + "    ");
    expect_ok(t.go_to(4));
    EXPECT_EQ(text_of(t, "INDEKS"), "AB");
    // 100 written into N(6,1) gives " 100.0".
    EXPECT_EQ(t.raw_field(1), " 100.0");
    EXPECT_EQ(field_of(t, "MAG"), Value::number(0));  // text in the source: left blank
}

TEST_F(TableOpsTest, AnAppendThatCannotBeHadNowIsSkippedAndCounted) {
    const std::string target = tree_.path("nowy.dbf");
    expect_ok(create_table(target, {{"INDEKS", 'C', 8}}, &clock_));
    Area& to = open(fs::ShareMode::shared, 2, target);
    Area& from = open(fs::ShareMode::shared, 3);
    int attempt = 0;
    // Every second attempt reports busy. Over the 5 live records, attempts 1, 3 and 5 append and
    // attempts 2 and 4 are skipped, so the counts are 3 and 2.
    Result<AppendCounts> counts = append_from(to, from, {}, [&](Table& t) -> Status {
        if (++attempt % 2 == 0) return make_fault(Fault::busy, t.path(), "append lock held");
        return t.append_blank();
    });
    ASSERT_TRUE(counts.ok());
    EXPECT_EQ(counts.value().appended, 3u);
    EXPECT_EQ(counts.value().skipped, 2u);
    EXPECT_EQ(to.table().record_count().value(), 3u);
}

TEST_F(TableOpsTest, SumsGroupsOfEqualKeys) {
    Area& a = open();
    const std::string sums = tree_.path("ass.dbf");
    auto key = [](const Table& t) { return Value::text(text_of(t, "MAG") + text_of(t, "INDEKS")); };
    // A nullopt field list sums the numeric fields. In this table that is ILOSC, while MAG, INDEKS
    // and DATA come from each group's first record.
    expect_ok(total_to(a, sums, key, std::nullopt, {}, &clock_));
    auto t = open_table(sums);
    ASSERT_TRUE(t);
    EXPECT_EQ(t->field_count(), 4);  // the memo field is not carried
    EXPECT_FALSE(t->has_memo());
    // Groups of consecutive equal keys; the deleted line is not part of any.
    const struct {
        std::string key;
        double sum;
    } expected[] = {{"1ABC", 12.5}, {"1XYZ", 1}, {"2ABC", 7}, {"1ABC", 100}};
    // The groups are 10+2.5=12.5, then 1, then 7, then record 6 alone as a second 1ABC group,
    // because only neighbours are merged. The key is compared with 5 trailing spaces because
    // INDEKS is 8 wide.
    ASSERT_EQ(t->known_count(), 4u);
    for (const auto& e : expected) {
        EXPECT_EQ(text_of(*t, "MAG") + text_of(*t, "INDEKS"), e.key + "     ");
        EXPECT_EQ(number_of(*t, "ILOSC"), e.sum);
        EXPECT_EQ(field_of(*t, "DATA"), Value::date(ymd(2026, 3, 1)));
        expect_ok(t->go_to(t->recno() + 1));
    }

    // Only the named fields are summed; the others come from the group's first record.
    t.reset();
    expect_ok(
        total_to(a, sums, key, std::vector<std::string>{}, Scope{.condition = in_mag_1}, &clock_));
    t = open_table(sums);
    EXPECT_EQ(number_of(*t, "ILOSC"), 10);
    // MAG is a character field, so asking to sum it makes total_to fail.
    Status not_numeric = total_to(a, sums, key, std::vector<std::string>{"MAG"}, {}, &clock_);
    EXPECT_FALSE(not_numeric.ok());
}

TEST_F(TableOpsTest, SumsThatDoNotFitShowStars) {
    const std::string path = tree_.path("small.dbf");
    expect_ok(create_table(path, {{"K", 'C', 1}, {"N", 'N', 3}}, &clock_));
    {
        auto t = open_table(path);
        for (int i = 0; i < 3; ++i) {
            expect_ok(t->append_blank());
            put(*t, "K", Value::text("a"));
            put(*t, "N", Value::number(600));
        }
    }
    Area& a = open(fs::ShareMode::shared, 2, path);
    expect_ok(total_to(
        a, tree_.path("sum.dbf"), [](const Table&) { return Value::text("a"); }, std::nullopt, {},
        &clock_));
    auto t = open_table(tree_.path("sum.dbf"));
    // Three times 600 is 1800, which does not fit in N(3), so the field is written as three
    // asterisks.
    EXPECT_EQ(t->raw_field(1), "***");
}

TEST_F(TableOpsTest, ZapAndPackNeedTheTableToThemselves) {
    Area& shared = open();
    // Both operations refuse a table that is open shared.
    EXPECT_EQ(zap(shared).error().kind, Fault::bad_request);
    EXPECT_EQ(pack(shared).error().kind, Fault::bad_request);
    expect_ok(areas_.close(1));

    Area& a = open(fs::ShareMode::exclusive);
    // Packing drops deleted record 4 and leaves the area on record 1.
    expect_ok(pack(a));
    EXPECT_EQ(a.table().known_count(), 5u);
    EXPECT_EQ(a.recno(), 1u);
    areas_.set_hide_deleted(false);
    // Even with deleted records shown, the walk yields only the five live quantities, so the
    // deleted record is gone from the file.
    EXPECT_EQ(quantities(a), (std::vector<double>{10, 2.5, 1, 7, 100}));
    expect_ok(a.go_to(2));
    // After the pack, the memo text of record 2 is still reachable.
    EXPECT_EQ(text_of(a.table(), "UWAGI"), "note");
    expect_ok(areas_.close(1));
    // The header is 32 + 5×32 + 2 = 194 bytes. A record is 1 for the deletion flag plus the field
    // widths 1+8+10+8+10, which gives 38.
    const std::size_t header_length = 32 + 5 * 32 + 2, record_length = 1 + 1 + 8 + 10 + 8 + 10;
    std::string bytes = tree_.read("as.dbf");
    // The packed file is 194 + 5×38 + 1 = 385 bytes, the last byte being the 0x1A end-of-file
    // mark.
    EXPECT_EQ(bytes.size(), header_length + 5 * record_length + 1);
    EXPECT_EQ(bytes.back(), '\x1A');
    // Bytes 4 to 7 of the header hold the record count, here 5.
    EXPECT_EQ(dbf::get_u32(bytes.data() + 4), 5u);

    Area& b = open(fs::ShareMode::exclusive);
    // After a zap, the area stands both at its start and at its end.
    expect_ok(zap(b));
    EXPECT_TRUE(b.eof());
    EXPECT_TRUE(b.bof());
    expect_ok(areas_.close(1));
    bytes = tree_.read("as.dbf");
    // Nothing is left but the header and the end mark.
    EXPECT_EQ(bytes.size(), header_length + 1);
    EXPECT_EQ(dbf::get_u32(bytes.data() + 4), 0u);
    // Zapping also cuts the memo file down to 512 bytes.
    EXPECT_EQ(tree_.read("as.dbt").size(), 512u);
}

}  // namespace
}  // namespace vq5::table
