// find_or_add: a key found is left unlocked; a key missing is appended under the table's
// append lock, which holds until the caller's unlock, whatever records other stations hold;
// appends held elsewhere past the seconds give not_had with nothing appended.
#include "db/primitives/find_or_add.h"

#include <gtest/gtest.h>

#include "db/db_session.h"
#include "db/primitives/net_use.h"
#include "db/primitives/rec_lock.h"

namespace vq5::db {
namespace {

using namespace testing;

constexpr int kArea = 1;

class FindOrAdd : public ::testing::Test {
  protected:
    FindOrAdd() {
        db.make_table("zo.dbf", {{"ODB", 'C', 8}, {"N", 'N', 5}});
        {
            auto t = db.open_other("zo.dbf", fs::ShareMode::exclusive);
            EXPECT_TRUE(t->append_blank().ok());
            EXPECT_TRUE(t->set(0, Value::text("A1")).ok());
            EXPECT_TRUE(t->close().ok());
        }
        EXPECT_TRUE(NET_USE(db.s(), "zo", "ZO", false, 1));
        EXPECT_TRUE(area().create_index(db.path("zo.ntx"), "ODB").ok());
        other = db.open_other("zo.dbf");
        db.keys().on_read([this](const Screen&) { ++pauses; });
    }
    table::Area& area() { return db.s().areas().area(kArea); }

    DbSession db;
    std::unique_ptr<table::Table> other;
    int pauses = 0;
};

TEST_F(FindOrAdd, AKeyFoundIsLeftUnlocked) {
    EXPECT_EQ(find_or_add(db.s(), kArea, "A1      ", 1), Lookup::found);
    EXPECT_EQ(area().recno(), 1u);
    EXPECT_TRUE(other->lock_record(1));
    EXPECT_EQ(db.records_in("zo.dbf"), 1u);
}

TEST_F(FindOrAdd, AMissingKeyIsAddedHoldingTheAppendsUntilTheUnlock) {
    // another station at work on a record does not stand in the way
    ASSERT_TRUE(other->lock_record(1));
    ASSERT_EQ(find_or_add(db.s(), kArea, "B2      ", 1), Lookup::added);
    EXPECT_EQ(area().recno(), 2u);
    EXPECT_EQ(area().table().locked_record(), 2u);
    // nobody appends, or takes the new record or the whole table, while it is being filled
    EXPECT_FALSE(other->append_blank().ok());
    EXPECT_FALSE(other->lock_record(2));
    ASSERT_TRUE(other->unlock().ok());
    EXPECT_FALSE(other->lock_file());
    ASSERT_TRUE(area().set("ODB", Value::text("B2")).ok());
    ASSERT_TRUE(area().table().unlock().ok());
    EXPECT_TRUE(other->append_blank().ok());
    ASSERT_TRUE(other->unlock().ok());
    // the next lookup finds it through the index
    EXPECT_EQ(find_or_add(db.s(), kArea, "B2      ", 1), Lookup::found);
    EXPECT_EQ(area().recno(), 2u);
    EXPECT_EQ(db.records_in("zo.dbf"), 3u);
}

TEST_F(FindOrAdd, AppendsHeldElsewhereGiveNotHadAfterTheSeconds) {
    ASSERT_TRUE(other->lock_file());
    EXPECT_EQ(find_or_add(db.s(), kArea, "C3      ", 1), Lookup::not_had);
    EXPECT_EQ(pauses, 2);
    EXPECT_EQ(db.records_in("zo.dbf"), 1u);
    // held by nobody now, the same call adds it
    ASSERT_TRUE(other->unlock().ok());
    EXPECT_EQ(find_or_add(db.s(), kArea, "C3      ", 1), Lookup::added);
}

}  // namespace
}  // namespace vq5::db
