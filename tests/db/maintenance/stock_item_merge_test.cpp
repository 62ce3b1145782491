// The duplicate merge AS_DUBLOWANE: every record with the key of an earlier one is folded into
// the first, quantities summed and the opening price averaged by the opening quantities; a
// record another station has locked stays as it is.
#include "db/maintenance/stock_item_merge.h"

#include <gtest/gtest.h>

#include <map>

#include "db/catalog/catalog_stock_items.h"
#include "db/db_session.h"
#include "db/maintenance/stock_item_step.h"
#include "db/primitives/net_use.h"
#include "state/first_values.h"

namespace vq5::db {
namespace {

using testing::DbSession;

// An item record: warehouse, code, opening quantity at an opening price, receipts, value.
struct Item {
    const char* mag;
    const char* indeks;
    double b_bo_i;
    double cena_01;
    double n_p_i = 0;
    double b_bo_w = 0;
};

struct Merged {
    bool deleted;
    std::string key;
    double b_bo_i;
    double cena_01;
    double n_p_i;
    double b_bo_w;
};

// A data directory whose month folder holds the stock items.
struct StockTable {
    StockTable() { state::create_public_variables(db.s()); }

    // The items in a table open in area 2 (shared, as a task would have it) with index `as`.
    void items(const std::vector<Item>& rows) {
        Site site;
        site.jest_kod13 = true;
        db.make_table("26/03/as.dbf", stock_item_fields(site));
        auto t = db.open_other("26/03/as.dbf", fs::ShareMode::exclusive);
        for (const Item& i : rows) {
            ASSERT_TRUE(t->append_blank().ok());
            auto set = [&](const char* f, Value v) {
                ASSERT_TRUE(t->set(*t->field_index(f), v).ok());
            };
            set("MAG", Value::text(i.mag));
            set("INDEKS", Value::text(i.indeks));
            set("NAZWA", Value::text(std::string("Towar ") + i.indeks));
            set("B_BO_I", Value::number(i.b_bo_i, 3));
            set("CENA_01", Value::number(i.cena_01, 6));
            set("N_P_I", Value::number(i.n_p_i, 3));
            set("B_BO_W", Value::number(i.b_bo_w, 4));
        }
        ASSERT_TRUE(t->close().ok());
        db.s().areas().select(2);
        ASSERT_TRUE(NET_USE(db.s(), "26\\03\\as", "as", false, 1));
        ASSERT_TRUE(db.s().areas().current().create_index(db.path("26/03/as.ntx"), "mag+indeks"));
    }

    std::vector<Merged> records() {
        std::vector<Merged> out;
        table::Table& t = db.s().areas().area(2).table();
        for (std::uint32_t r = 1; r <= t.known_count(); ++r) {
            EXPECT_TRUE(t.go_to(r).ok());
            auto n = [&](const char* f) { return t.get(*t.field_index(f)).as_number(); };
            out.push_back({t.deleted(), trim(t.get(0).as_text()) + "+" + trim(t.get(1).as_text()),
                           n("B_BO_I"), n("CENA_01"), n("N_P_I"), n("B_BO_W")});
        }
        return out;
    }

    DbSession db;
};

class StockItemMerge : public ::testing::Test, protected StockTable {};

TEST_F(StockItemMerge, TwoRecordsOfOneItemBecomeOne) {
    items({{"1", "ABC", 10, 2.00, 1, 20}, {"1", "ABD", 5, 1.00}, {"1", "ABC", 30, 3.00, 4, 90}});
    EXPECT_EQ(AS_DUBLOWANE(db.s()), 1);
    const auto r = records();
    ASSERT_EQ(r.size(), 3u);
    EXPECT_FALSE(r[0].deleted);
    EXPECT_EQ(r[0].b_bo_i, 40);
    EXPECT_EQ(r[0].cena_01, 2.75);
    EXPECT_EQ(r[0].n_p_i, 5);
    EXPECT_EQ(r[0].b_bo_w, 20);  // values are not added
    EXPECT_FALSE(r[1].deleted);
    EXPECT_EQ(r[1].b_bo_i, 5);
    EXPECT_TRUE(r[2].deleted);
    EXPECT_EQ(r[2].b_bo_i, 30);  // the deleted record keeps what it had
    // The merged key was shown.
    EXPECT_NE(db.s().console().screen().text(21, 2, 30).find("1 ABC      Towar ABC"),
              std::string::npos);
}

// The first record of a key survives, whatever its place in the file.
TEST(StockItemMerges, EveryFurtherRecordOfAKeyMergesIntoTheFirst) {
    struct Case {
        const char* what;
        std::vector<Item> rows;
        int merged;
        double b_bo_i;
        double cena_01;
    };
    const std::vector<Case> cases = {
        {"three equal keys",
         {{"1", "X", 10, 2}, {"1", "X", 30, 3}, {"1", "X", 60, 1}},
         2,
         100,
         1.7},
        // Opening quantities that cancel out leave the price as it was.
        {"opening quantities adding up to nothing",
         {{"2", "Y", 10, 2}, {"2", "Y", -10, 9}},
         1,
         0,
         2},
        {"averages rounded to four places", {{"1", "Z", 1, 1}, {"1", "Z", 2, 2}}, 1, 3, 1.6667},
        {"other warehouses are other items", {{"1", "X", 1, 1}, {"2", "X", 2, 2}}, 0, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StockTable t;
        t.items(c.rows);
        EXPECT_EQ(AS_DUBLOWANE(t.db.s()), c.merged);
        const auto r = t.records();
        EXPECT_FALSE(r[0].deleted);
        EXPECT_EQ(r[0].b_bo_i, c.b_bo_i);
        EXPECT_EQ(r[0].cena_01, c.cena_01);
        int deleted = 0;
        for (const Merged& m : r) deleted += m.deleted ? 1 : 0;
        EXPECT_EQ(deleted, c.merged);
    }
}

TEST_F(StockItemMerge, ALockedDuplicateStaysAsItIs) {
    items({{"1", "ABC", 10, 2.00}, {"1", "ABC", 30, 3.00}});
    auto other = db.open_other("26/03/as.dbf");
    ASSERT_TRUE(other->lock_record(2));
    EXPECT_EQ(AS_DUBLOWANE(db.s()), 0);
    const auto r = records();
    EXPECT_FALSE(r[1].deleted);
    EXPECT_EQ(r[0].b_bo_i, 10);
    EXPECT_EQ(r[0].cena_01, 2);
    EXPECT_GE(db.keys().elapsed_ms(), 10000);
}

// While the merge waits for the kept record (another station holds it), the duplicate still
// holds its quantities: a station stopped at that moment loses none.
TEST_F(StockItemMerge, TheDuplicateGoesOnlyAfterItsQuantitiesWereAdded) {
    items({{"1", "ABC", 10, 2.00}, {"1", "ABC", 30, 3.00}});
    auto other = db.open_other("26/03/as.dbf");
    ASSERT_TRUE(other->lock_record(1));
    int waits = 0;
    db.keys().on_read([&](const Screen&) {
        if (waits++ > 0) return;
        auto reader = db.open_other("26/03/as.dbf");
        ASSERT_TRUE(reader->go_to(2).ok());
        EXPECT_FALSE(reader->deleted());
        ASSERT_TRUE(other->unlock().ok());
    });
    EXPECT_EQ(AS_DUBLOWANE(db.s()), 1);
    EXPECT_GT(waits, 0);
    const auto r = records();
    EXPECT_EQ(r[0].b_bo_i, 40);
    EXPECT_TRUE(r[1].deleted);
}

TEST_F(StockItemMerge, CalledByNameItWorksOnTheStockItems) {
    items({{"1", "ABC", 10, 2.00}, {"1", "ABC", 30, 3.00}});
    register_stock_item_procedures(db.s().procedures());
    db.s().areas().select(7);
    db.s().call("AS_DUBLOWANE");
    EXPECT_EQ(db.s().areas().current_number(), 7);
    EXPECT_TRUE(records()[1].deleted);
}

}  // namespace
}  // namespace vq5::db
