// Work areas: aliases, the current area, free scratch areas, and moves through an area with
// the end and beginning flags as the xBase engines set them, passing over deleted records
// while they are hidden and over records the area's filter rejects.

#include "platform/table/work_areas.h"

#include <gtest/gtest.h>

#include "area_test_util.h"
#include "platform/runtime/errors.h"

namespace vq5::table {
namespace {

using namespace testing;

// A table of `n` records whose field ID holds 1..n; the records listed in `deleted` carry the
// deleted flag.
std::string numbered_table(const TestTree& tree, const std::string& name, int n,
                           const std::vector<int>& deleted = {}) {
    // The table has a numeric ID of width 4 and a character field NAZWA of width 5, so record
    // number and ID are the same for every record appended below.
    const std::string path = tree.path(name + ".dbf");
    expect_ok(create_table(path, {{"ID", 'N', 4}, {"NAZWA", 'C', 5}}));
    auto t = open_table(path);
    // Each pass appends a blank record and fills it in place; set_deleted then marks the record
    // just appended, so only the numbers listed in `deleted` are marked.
    for (int i = 1; i <= n; ++i) {
        expect_ok(t->append_blank());
        put(*t, "ID", Value::number(i));
        if (std::find(deleted.begin(), deleted.end(), i) != deleted.end()) {
            expect_ok(t->set_deleted(true));
        }
    }
    // The table is closed here so that the test opens it afresh through the work areas.
    expect_ok(t->close());
    return path;
}

// A Spot reads as {record number, end flag, beginning flag}: prev from record 1 stays on 1 and
// sets the beginning flag, and next past record 5 lands on 6 (count + 1) with the end flag.
TEST(WorkAreaMoves, EndAndBeginningAsTheEnginesSetThem) {
    TestTree tree;
    WorkAreas areas;
    // A new WorkAreas starts with area 1 current, so the table opens there under the alias "t".
    expect_ok(areas.use(numbered_table(tree, "t", 5), "t", fs::ShareMode::shared));
    Area& a = areas.current();
    // A fresh open stands on the first record with neither flag set.
    EXPECT_EQ(spot(a), (Spot{1, false, false}));
    // The moves clamp: next at the end stays on 6, skip_back10 from 2 stops on 1 with the
    // beginning flag, skip10 and go99 both land on 6 with the end flag, and bottom, top and go3
    // clear both flags.
    run_steps(a, {
                     {Move::prev, {1, false, true}},
                     {Move::next, {2, false, false}},
                     {Move::skip3, {5, false, false}},
                     {Move::next, {6, true, false}},
                     {Move::next, {6, true, false}},
                     {Move::prev, {5, false, false}},
                     {Move::skip_back3, {2, false, false}},
                     {Move::skip_back10, {1, false, true}},
                     {Move::skip10, {6, true, false}},
                     {Move::bottom, {5, false, false}},
                     {Move::top, {1, false, false}},
                     {Move::go3, {3, false, false}},
                     {Move::go99, {6, true, false}},
                 });
    // The end reads as blank fields.
    EXPECT_EQ(field_of(a.table(), "ID"), Value::number(0));
    // The character field reads as five spaces, the width it was created with.
    EXPECT_EQ(text_of(a.table(), "NAZWA"), "     ");
}

TEST(WorkAreaMoves, AnEmptyTableIsAtBothEnds) {
    TestTree tree;
    WorkAreas areas;
    // With no records the area stands on record 1, which is count + 1, and both flags are set at
    // once.
    expect_ok(areas.use(numbered_table(tree, "t", 0), "t", fs::ShareMode::shared));
    Area& a = areas.current();
    EXPECT_EQ(spot(a), (Spot{1, true, true}));
    // next on the empty table keeps the end flag but clears the beginning flag; prev, top and go3
    // set both again.
    run_steps(a, {{Move::bottom, {1, true, true}},
                  {Move::next, {1, true, false}},
                  {Move::prev, {1, true, true}},
                  {Move::top, {1, true, true}},
                  {Move::go3, {1, true, true}}});
}

TEST(WorkAreaMoves, DeletedRecordsAreInvisibleWhileHidden) {
    TestTree tree;
    WorkAreas areas;
    // Deleted records start out hidden, before any table is opened.
    EXPECT_TRUE(areas.hide_deleted());
    expect_ok(areas.use(numbered_table(tree, "t", 5, {1, 3, 5}), "t", fs::ShareMode::shared));
    Area& a = areas.current();
    // Record 1 is deleted, so the open lands on 2, the first visible record.
    EXPECT_EQ(spot(a), (Spot{2, false, false}));
    // Each next passes over one deleted record: 2 goes to 4, then 4 passes over 5 to 6 with the
    // end flag; prev from 2 finds only the deleted 1 and stays with the beginning flag.
    run_steps(a, {{Move::next, {4, false, false}},
                  {Move::next, {6, true, false}},
                  {Move::prev, {4, false, false}},
                  {Move::prev, {2, false, false}},
                  {Move::prev, {2, false, true}},
                  {Move::bottom, {4, false, false}},
                  {Move::skip_back10, {2, false, true}},
                  // A record number is taken as it is, the way a saved position comes back.
                  {Move::go3, {3, false, false}},
                  {Move::next, {4, false, false}}});
    // The setting lives in WorkAreas yet applies to an area that is already open: top and bottom
    // now reach the deleted records 1 and 5.
    areas.set_hide_deleted(false);
    run_steps(a, {{Move::top, {1, false, false}}, {Move::bottom, {5, false, false}}});
}

TEST(WorkAreaMoves, WithEveryRecordHiddenTheAreaIsAtBothEnds) {
    TestTree tree;
    WorkAreas areas;
    expect_ok(areas.use(numbered_table(tree, "t", 3, {1, 2, 3}), "t", fs::ShareMode::shared));
    Area& a = areas.current();
    // With all three records deleted, the open goes straight to record 4 (count + 1) with both
    // flags.
    EXPECT_EQ(spot(a), (Spot{4, true, true}));
    run_steps(a, {{Move::bottom, {4, true, true}}, {Move::prev, {4, true, true}}});
}

TEST(WorkAreaMoves, AFilterIsPassedOverLikeDeletedRecords) {
    TestTree tree;
    WorkAreas areas;
    expect_ok(areas.use(numbered_table(tree, "t", 6, {4}), "t", fs::ShareMode::shared));
    Area& a = areas.current();
    // The filter keeps even IDs; the cast makes the modulo work on the number the field returns.
    a.set_filter([](const Table& t) { return static_cast<int>(number_of(t, "ID")) % 2 == 0; });
    // From top, 1 fails the filter; next from 2 passes over 3 (odd), 4 (deleted) and 5 (odd) to
    // reach 6, and skip_back10 stops on 2 because 1 fails the filter.
    run_steps(a, {{Move::top, {2, false, false}},
                  {Move::next, {6, false, false}},  // 4 is deleted
                  {Move::next, {7, true, false}},
                  {Move::prev, {6, false, false}},
                  {Move::skip_back10, {2, false, true}}});
    EXPECT_TRUE(a.has_filter());
    // With the filter cleared, top reaches record 1 again.
    a.clear_filter();
    run_steps(a, {{Move::top, {1, false, false}}});
}

TEST(WorkAreaMoves, AnAppendStandsOnTheNewRecord) {
    TestTree tree;
    WorkAreas areas;
    expect_ok(areas.use(numbered_table(tree, "t", 0), "t", fs::ShareMode::shared));
    Area& a = areas.current();
    ASSERT_EQ(spot(a), (Spot{1, true, true}));
    // Appending to the empty area moves it onto the new record 1 and clears both flags.
    expect_ok(a.append_blank());
    EXPECT_EQ(spot(a), (Spot{1, false, false}));
    // One skip past the only record gives 2 with the end flag.
    expect_ok(a.skip(1));
    EXPECT_EQ(spot(a), (Spot{2, true, false}));
    // A move made on the table itself shows in the area's end flag as well.
    expect_ok(a.table().go_to(1));
    EXPECT_FALSE(a.eof());
}

TEST(WorkAreas, AliasesAreFoundInAnyCaseAndHeldByOneAreaOnly) {
    TestTree tree;
    const std::string as = numbered_table(tree, "as", 1);
    const std::string dow = numbered_table(tree, "DOW", 1);
    WorkAreas areas;
    // Area 1 is current before any select.
    EXPECT_EQ(areas.current_number(), 1);
    areas.select(4);
    expect_ok(areas.use(as, "as", fs::ShareMode::shared));
    areas.select(5);
    expect_ok(areas.use(dow, "", fs::ShareMode::shared));  // alias from the file name
    // Alias lookup ignores case in both directions: "as" is found as "AS" and "DOW" as "dow".
    EXPECT_EQ(areas.find("AS"), 4);
    EXPECT_EQ(areas.find("dow"), 5);
    EXPECT_EQ(areas.area(5).alias(), "DOW");
    // A name that only begins with an alias is not matched.
    EXPECT_EQ(areas.find("dowod"), std::nullopt);

    areas.select(6);
    // "As" clashes with area 4's "as" whatever the case, so the open fails as bad_request, names
    // the holding area in its message, and leaves area 6 empty.
    Status taken = areas.use(dow, "As", fs::ShareMode::shared);
    ASSERT_FALSE(taken.ok());
    EXPECT_EQ(taken.error().kind, Fault::bad_request);
    EXPECT_NE(taken.error().message().find("area 4"), std::string::npos);
    EXPECT_FALSE(areas.area(6).in_use());

    // Opening replaces what the current area held, and frees its alias.
    areas.select(4);
    // Opening in area 4 closes its table first, so "as" is no longer found anywhere.
    expect_ok(areas.use(dow, "dow2", fs::ShareMode::shared));
    EXPECT_EQ(areas.find("as"), std::nullopt);
    EXPECT_EQ(areas.find("DOW2"), 4);

    // After close the area is empty, its alias is gone, and asking for its table throws.
    expect_ok(areas.close(4));
    EXPECT_FALSE(areas.area(4).in_use());
    EXPECT_EQ(areas.find("dow2"), std::nullopt);
    EXPECT_THROW(areas.area(4).table(), RuntimeError);
}

TEST(WorkAreas, ScratchAreasAreTheFirstFreeInTheirRange) {
    TestTree tree;
    const std::string t = numbered_table(tree, "t", 1);
    WorkAreas areas;
    // Both ends of the range count: with 88 and 89 taken, first_free(88, 89) has nothing, and with
    // 88, 89 and 91 taken the first gap in 88..98 is 90.
    EXPECT_EQ(areas.first_free(88, 98), 88);
    for (int n : {88, 89, 91}) {
        areas.select(n);
        expect_ok(areas.use(t, "s" + std::to_string(n), fs::ShareMode::shared));
    }
    EXPECT_EQ(areas.first_free(88, 98), 90);
    EXPECT_EQ(areas.first_free(88, 89), std::nullopt);
    // close_all frees every area, so 88 is free again.
    expect_ok(areas.close_all());
    EXPECT_EQ(areas.first_free(88, 98), 88);
    // Area numbers run from 1 to 250; 0 and 251 throw.
    EXPECT_THROW(areas.select(251), RuntimeError);
    EXPECT_THROW(areas.select(0), RuntimeError);
    EXPECT_NO_THROW(areas.select(250));
}

TEST(WorkAreas, AFailedOpenLeavesTheAreaEmptyAndSaysWhy) {
    TestTree tree;
    const std::string t = numbered_table(tree, "t", 1);
    WorkAreas areas;
    expect_ok(areas.use(t, "t", fs::ShareMode::shared));
    // The current area held "t" before; the failed open still leaves it empty, and the fault kind
    // is not_found.
    Status missing = areas.use(tree.path("none.dbf"), "n", fs::ShareMode::shared);
    ASSERT_FALSE(missing.ok());
    EXPECT_EQ(missing.error().kind, Fault::not_found);
    EXPECT_FALSE(areas.current().in_use());

    // Another open holding the table exclusively: a conflict worth retrying.
    auto holder = open_table(t, fs::ShareMode::exclusive);
    Status busy = areas.use(t, "t", fs::ShareMode::shared);
    ASSERT_FALSE(busy.ok());
    EXPECT_EQ(busy.error().kind, Fault::in_use);
}

}  // namespace
}  // namespace vq5::table
