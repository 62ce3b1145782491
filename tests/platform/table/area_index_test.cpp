// Indexes in a work area: building one from a key text, opening files into the area's list and
// choosing the controlling one, moves in index order with the end and beginning flags as the
// xBase engines set them, seeks, and every write through the area reaching every open index.

#include <gtest/gtest.h>

#include "area_test_util.h"
#include "ntx_model.h"
#include "platform/table/ntx_bulk.h"
#include "platform/table/table_ops.h"

namespace vq5::table {
namespace {

using namespace testing;
using test::pad;

const std::vector<FieldDef> kCodes = {{"ID", 'N', 4}, {"KOD", 'C', 4}, {"DATA", 'D', 8}};

Row code(int id, const char* kod, bool deleted = false) {
    return Row{{Value::number(id), Value::text(kod), Value::date(ymd(2026, 3, id))}, deleted};
}

// Physical order differs from key order: by KOD the records come 4 2 5 1 3.
std::vector<Row> five_codes(std::vector<int> deleted = {}) {
    std::vector<Row> rows = {code(1, "D"), code(2, "B"), code(3, "E"), code(4, "A"), code(5, "C")};
    for (int d : deleted) rows[static_cast<std::size_t>(d - 1)].deleted = true;
    return rows;
}

class AreaIndexTest : public ::testing::Test {
  protected:
    // Opens the rows as area 1, exclusive, indexed on `key` into k.ntx.
    Area& open(const std::vector<Row>& rows, const std::string& key = "kod",
               fs::ShareMode mode = fs::ShareMode::exclusive) {
        table_path = write_table(tree, "kody.dbf", kCodes, rows);
        expect_ok(areas.use(table_path, "kody", mode));
        Area& a = areas.current();
        expect_ok(a.create_index(tree.path("k.ntx"), key));
        return a;
    }

    // Every record of the table with its key: what the index must hold.
    std::vector<NtxItem> items_now(Area& a, const std::function<std::string(const Table&)>& key) {
        std::vector<NtxItem> items;
        Table& t = a.table();
        const std::uint32_t count = t.record_count().value();
        for (std::uint32_t r = 1; r <= count; ++r) {
            expect_ok(t.go_to(r));
            items.push_back({key(t), r});
        }
        return items;
    }

    void expect_index_holds(const std::string& ntx, const std::vector<NtxItem>& items) {
        const NtxCheckReport report = check_ntx(ntx, &items);
        EXPECT_TRUE(report.ok()) << test::faults_of(report);
    }

    TestTree tree;
    WorkAreas areas;
    std::string table_path;
};

TEST_F(AreaIndexTest, MovesFollowTheKeyOrderWithTheFlagsOfPhysicalMoves) {
    Area& a = open(five_codes());
    EXPECT_EQ(a.order(), 1);
    EXPECT_EQ(spot(a), (Spot{4, false, false}));  // a new index stands on its top record
    // Key order 4 2 5 1 3.
    run_steps(a, {
                     {Move::prev, {4, false, true}},
                     {Move::next, {2, false, false}},
                     {Move::skip3, {3, false, false}},
                     {Move::next, {6, true, false}},
                     {Move::next, {6, true, false}},
                     {Move::prev, {3, false, false}},
                     {Move::skip_back3, {2, false, false}},
                     {Move::skip_back10, {4, false, true}},
                     {Move::skip10, {6, true, false}},
                     {Move::bottom, {3, false, false}},
                     {Move::top, {4, false, false}},
                     // A record by number, then on in key order from it.
                     {Move::go3, {3, false, false}},
                     {Move::prev, {1, false, false}},
                     {Move::go5, {5, false, false}},
                     {Move::next, {1, false, false}},
                     {Move::go99, {6, true, false}},
                     {Move::prev, {3, false, false}},
                 });
    EXPECT_EQ(shown_backwards(a), (std::vector<std::uint32_t>{4, 2, 5, 1, 3}));
}

TEST_F(AreaIndexTest, HiddenRecordsArePassedOverInKeyOrder) {
    // Deleted: 4 (the first key), 3 (the last) and 5 (in the middle): 2 and 1 show.
    Area& a = open(five_codes({3, 4, 5}));
    EXPECT_EQ(spot(a), (Spot{2, false, false}));
    run_steps(a, {
                     {Move::prev, {2, false, true}},
                     {Move::next, {1, false, false}},
                     {Move::next, {6, true, false}},
                     {Move::prev, {1, false, false}},
                     {Move::bottom, {1, false, false}},
                     {Move::skip_back10, {2, false, true}},
                     // A hidden record by number; moves from it go on in key order.
                     {Move::go5, {5, false, false}},
                     {Move::next, {1, false, false}},
                     {Move::go5, {5, false, false}},
                     {Move::prev, {2, false, false}},
                 });
    // A filter hides like the deleted flag; with nothing left, the area is at both ends.
    a.set_filter([](const Table& t) { return text_of(t, "KOD") != "D   "; });
    EXPECT_EQ(shown(a), (std::vector<std::uint32_t>{2}));
    a.set_filter([](const Table&) { return false; });
    run_steps(a, {{Move::top, {6, true, true}}, {Move::bottom, {6, true, true}}});
    a.clear_filter();
    areas.set_hide_deleted(false);
    EXPECT_EQ(shown(a), (std::vector<std::uint32_t>{4, 2, 5, 1, 3}));
}

TEST_F(AreaIndexTest, SeekFindsTheFirstVisibleRecordWhoseKeyBeginsWithTheValue) {
    Area& a = open({
        code(1, "AB1"),
        code(2, "AB2", true),
        code(3, "AB2"),
        code(4, "AC1"),
        code(5, "B", true),
        code(6, "C"),
    });
    struct Case {
        const char* sought;
        bool found;
        std::uint32_t recno;
    };
    const Case cases[] = {
        {"AB", true, 1},   {"AB2", true, 3},  // the deleted 2 has the key first
        {"AC", true, 4},   {"A", true, 1},       {"", true, 1},
        {"AB1 ", true, 1}, {"AB1 XYZ", true, 1},  // longer than the key: cut to it
        {"B", false, 7},                          // only a hidden record has it
        {"AB3", false, 7}, {"ZZ", false, 7},     {"ab1", false, 7},  // no case folding
    };
    for (const Case& c : cases) {
        expect_ok(a.go_top());
        expect_ok(a.seek(Value::text(c.sought)));
        EXPECT_EQ(a.found(), c.found) << c.sought;
        EXPECT_EQ(a.recno(), c.recno) << c.sought;
        EXPECT_EQ(a.eof(), !c.found) << c.sought;
        EXPECT_FALSE(a.bof()) << c.sought;
    }
    // A move clears the found flag; moves go on from where the seek stood.
    expect_ok(a.seek(Value::text("AB2")));
    expect_ok(a.skip(1));
    EXPECT_EQ(spot(a), (Spot{4, false, false}));
    EXPECT_FALSE(a.found());
    expect_ok(a.seek(Value::text("ZZ")));
    expect_ok(a.skip(-1));
    EXPECT_EQ(spot(a), (Spot{6, false, false}));
}

TEST_F(AreaIndexTest, NumbersAndDatesAreSoughtAsTheKeyWritesThem) {
    struct Case {
        const char* key;
        Value sought;
        std::uint32_t recno;  // 0: not found
    };
    const Case cases[] = {
        {"id", Value::number(3), 3},  // a number field keys as STR(id, 4)
        {"id", Value::number(9), 0},
        {"STR(id,4)+kod", Value::number(5), 0},  // the number as STR of the whole key width
        {"STR(id,4)+kod", Value::text("   5"), 5},
        {"data", Value::date(ymd(2026, 3, 2)), 2},
        {"DTOS(data)+kod", Value::text("20260304"), 4},
        {"data", Value::date(ymd(2026, 4, 2)), 0},
    };
    for (const Case& c : cases) {
        Area& a = open(five_codes(), c.key);
        expect_ok(a.seek(c.sought));
        EXPECT_EQ(a.found(), c.recno != 0) << c.key;
        EXPECT_EQ(a.recno(), c.recno != 0 ? c.recno : 6u) << c.key;
        expect_ok(areas.close(1));
    }
}

TEST_F(AreaIndexTest, AKeyChangedThroughTheAreaMovesTheRecordInEveryIndex) {
    Area& a = open(five_codes());
    const std::string by_kod = tree.path("k.ntx");
    const std::string by_id = tree.path("i.ntx");
    expect_ok(a.create_index(by_id, "STR(id,4)"));
    a.clear_indexes();
    expect_ok(a.open_index(by_kod));
    expect_ok(a.open_index(by_id));
    ASSERT_EQ(a.index_count(), 2);
    EXPECT_EQ(a.order(), 1);

    // On B (record 2), KOD becomes DD: the record now sorts between D and E, and the next
    // skip goes on from its new place.
    expect_ok(a.seek(Value::text("B")));
    ASSERT_EQ(a.recno(), 2u);
    expect_ok(a.set("KOD", Value::text("DD")));
    expect_ok(a.skip(1));
    EXPECT_EQ(a.recno(), 3u);
    EXPECT_EQ(shown(a), (std::vector<std::uint32_t>{4, 5, 1, 2, 3}));
    expect_ok(a.seek(Value::text("B")));
    EXPECT_FALSE(a.found());
    expect_ok(a.seek(Value::text("DD")));
    EXPECT_EQ(a.recno(), 2u);

    // The other index learns of its own key changes, by value and by bytes.
    expect_ok(a.go_to(1));
    expect_ok(a.set("ID", Value::number(9)));
    expect_ok(a.go_to(3));
    expect_ok(a.set_raw(*a.table().field_index("ID"), "   0"));
    // A blank record goes in with its blank keys and moves when it is filled.
    expect_ok(a.append_blank());
    EXPECT_EQ(a.recno(), 6u);
    expect_ok(a.set("KOD", Value::text("AA")));
    expect_ok(a.append_blank());
    // Deleting keeps the items; the moves hide the record.
    expect_ok(a.go_to(4));
    expect_ok(a.set_deleted(true));
    expect_ok(a.set_order(2));
    EXPECT_EQ(shown(a), (std::vector<std::uint32_t>{3, 6, 7, 2, 5, 1}));
    expect_ok(a.set_order(1));
    EXPECT_EQ(shown(a), (std::vector<std::uint32_t>{7, 6, 5, 1, 2, 3}));

    a.clear_indexes();
    expect_index_holds(by_kod, items_now(a, [](const Table& t) { return text_of(t, "KOD"); }));
    expect_index_holds(by_id, items_now(a, [](const Table& t) {
                           return t.raw_field(*t.field_index("ID")) == "    "
                                      ? std::string("   0")
                                      : std::string(t.raw_field(*t.field_index("ID")));
                       }));
}

TEST_F(AreaIndexTest, TheListTakesFilesInOrderAndOneOfThemControls) {
    Area& a = open(five_codes());
    expect_ok(a.create_index(tree.path("d.ntx"), "DESCEND(kod)"));
    EXPECT_EQ(a.index_count(), 1);  // building an index leaves it the only one open
    a.clear_indexes();
    EXPECT_EQ(a.order(), 0);
    EXPECT_EQ(shown(a), (std::vector<std::uint32_t>{1, 2, 3, 4, 5}));

    expect_ok(a.go_to(5));
    expect_ok(a.open_index(tree.path("k.ntx")));  // the first file controls, from the top
    EXPECT_EQ(spot(a), (Spot{4, false, false}));
    expect_ok(a.open_index(tree.path("d.ntx")));
    EXPECT_EQ(a.order(), 1);
    EXPECT_EQ(a.index_key(1), "kod");
    EXPECT_EQ(a.index_key(2), "DESCEND(kod)");
    EXPECT_EQ(a.index_path(2), tree.path("d.ntx"));
    EXPECT_EQ(a.index_key(3), "");

    // Choosing another order keeps the record; the next skip goes on in the new order.
    expect_ok(a.go_to(5));
    expect_ok(a.set_order(2));
    EXPECT_EQ(a.recno(), 5u);
    expect_ok(a.skip(1));
    EXPECT_EQ(a.recno(), 2u);
    EXPECT_EQ(shown(a), (std::vector<std::uint32_t>{3, 1, 5, 2, 4}));
    expect_ok(a.set_order(0));
    EXPECT_EQ(shown(a), (std::vector<std::uint32_t>{1, 2, 3, 4, 5}));

    Status past = a.set_order(3);
    ASSERT_FALSE(past.ok());
    EXPECT_EQ(past.error().kind, Fault::bad_request);
    EXPECT_EQ(a.order(), 0);
    Status unordered = a.seek(Value::text("A"));
    ASSERT_FALSE(unordered.ok());
    EXPECT_EQ(unordered.error().kind, Fault::bad_request);
}

TEST_F(AreaIndexTest, AKeyOutsideTheLanguageIsRefusedWithItsName) {
    Area& a = open(five_codes());
    struct Case {
        const char* key;
        const char* named;
    };
    const Case cases[] = {{"soundex(kod)", "SOUNDEX"}, {"kod+nazwa", "NAZWA"}, {"xx->kod", "XX"}};
    for (const Case& c : cases) {
        // Written by another program: the file is fine, its key is not ours.
        NtxKeySet keys(4);
        NtxKeyInfo info{c.key, 4, 0, false};
        expect_ok(create_ntx(tree.path("obce.ntx"), info, keys));
        Status opened = a.open_index(tree.path("obce.ntx"));
        ASSERT_FALSE(opened.ok()) << c.key;
        EXPECT_NE(opened.error().message().find(c.named), std::string::npos)
            << opened.error().message();
        EXPECT_EQ(a.index_count(), 1) << c.key;

        Status built = a.create_index(tree.path("nowy.ntx"), c.key);
        ASSERT_FALSE(built.ok()) << c.key;
        EXPECT_NE(built.error().message().find(c.named), std::string::npos)
            << built.error().message();
    }
}

TEST_F(AreaIndexTest, AKeyNamingItsOwnTableByAliasIsEvaluatedThroughTheArea) {
    const std::string path = write_table(tree, "fa_nx.dbf", {{"ZAP", 'C', 6}, {"ID", 'N', 3}},
                                         {{{Value::text("ZZ"), Value::number(1)}},
                                          {{Value::text("AA"), Value::number(2)}},
                                          {{Value::text("MM"), Value::number(3)}}});
    expect_ok(areas.use(path, "", fs::ShareMode::exclusive));
    Area& a = areas.current();
    expect_ok(a.create_index(tree.path("fa_nx.ntx"), "fa_nx->zap+STR(fa_nx->id,3)"));
    EXPECT_EQ(shown(a), (std::vector<std::uint32_t>{2, 3, 1}));
    expect_ok(a.go_to(2));
    expect_ok(a.set("ZAP", Value::text("ZZ")));
    EXPECT_EQ(shown(a), (std::vector<std::uint32_t>{3, 1, 2}));

    // A table on its own (the data directory tool): its own alias from the file name, and no
    // other area.
    TableRecordSource alone(a.table());
    EXPECT_EQ(alone.alias(), "FA_NX");
    expect_ok(a.go_to(3));
    KeyExprResult own = KeyExpr::compile("FA_NX->zap", alone);
    ASSERT_TRUE(own.ok()) << own.error().message();
    EXPECT_EQ(own->key(alone), "MM    ");
    KeyExprResult other = KeyExpr::compile("as->zap", alone);
    ASSERT_FALSE(other.ok());
    EXPECT_EQ(other.error().name, "AS");
}

TEST_F(AreaIndexTest, AUniqueIndexShowsTheFirstRecordOfEachKey) {
    Area& a = open({code(1, "B"), code(2, "A"), code(3, "B"), code(4, "A"), code(5, "C")});
    expect_ok(a.create_index(tree.path("u.ntx"), "kod", true));
    EXPECT_EQ(shown(a), (std::vector<std::uint32_t>{2, 1, 5}));
    // Record 3 is not in the index: from it a skip goes to what follows its key.
    expect_ok(a.go_to(3));
    expect_ok(a.skip(1));
    EXPECT_EQ(a.recno(), 5u);
    expect_ok(a.go_to(3));
    expect_ok(a.skip(-1));
    EXPECT_EQ(a.recno(), 1u);
}

TEST_F(AreaIndexTest, WalksAndAppendsAcrossAreasKeepTheIndexes) {
    Area& a = open(five_codes({2}));
    // Changes made by a walk's action reach the index; the walk follows the key order (each
    // key grows a "1" and keeps its place among the others).
    std::vector<std::uint32_t> visited;
    expect_ok(for_each(a, {}, [&](Table& t) {
        visited.push_back(t.recno());
        return t.set(*t.field_index("KOD"), Value::text(text_of(t, "KOD").substr(0, 1) + "1"));
    }));
    EXPECT_EQ(visited, (std::vector<std::uint32_t>{4, 5, 1, 3}));

    // Records appended from another area go into this one's index with their keys.
    const std::string more = write_table(tree, "more.dbf", kCodes, {code(6, "AZ"), code(7, "XA")});
    areas.select(2);
    expect_ok(areas.use(more, "more", fs::ShareMode::shared));
    Result<AppendCounts> appended = append_from(a, areas.current());
    ASSERT_TRUE(appended.ok()) << appended.error().message();
    EXPECT_EQ(appended.value().appended, 2u);
    areas.select(1);
    EXPECT_EQ(shown(a), (std::vector<std::uint32_t>{4, 6, 5, 1, 3, 7}));
    expect_index_holds(tree.path("k.ntx"),
                       items_now(a, [](const Table& t) { return text_of(t, "KOD"); }));

    // Packing builds the index again from the records that are left.
    expect_ok(pack(a));
    EXPECT_EQ(a.index_count(), 1);
    EXPECT_EQ(shown(a), (std::vector<std::uint32_t>{3, 5, 4, 1, 2, 6}));
    expect_index_holds(tree.path("k.ntx"), {{pad("D1", 4), 1},
                                            {pad("E1", 4), 2},
                                            {pad("A1", 4), 3},
                                            {pad("C1", 4), 4},
                                            {pad("AZ", 4), 5},
                                            {pad("XA", 4), 6}});
    expect_ok(zap(a));
    EXPECT_EQ(spot(a), (Spot{1, true, true}));
    expect_index_holds(tree.path("k.ntx"), {});
}

}  // namespace
}  // namespace vq5::table
