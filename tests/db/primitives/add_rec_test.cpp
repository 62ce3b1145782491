// ADD_REC: a blank record appended, current and locked in place of the area's earlier lock;
// while another station holds the append lock (here through its file lock) it tries again in
// half-second steps for the seconds given, or until it can (0).
#include "db/primitives/add_rec.h"

#include <gtest/gtest.h>

#include "db/db_session.h"
#include "db/primitives/net_use.h"
#include "db/primitives/rec_lock.h"

namespace vq5::db {
namespace {

using namespace testing;

class AddRec : public ::testing::Test {
  protected:
    AddRec() {
        db.make_table("dow.dbf", {{"NR", 'N', 5}}, 3);
        EXPECT_TRUE(NET_USE(db.s(), "dow", "DOW", false, 1));
        other = db.open_other("dow.dbf");
        db.keys().on_read([this](const Screen&) { ++pauses; });
    }
    table::Area& area() { return db.s().areas().current(); }

    DbSession db;
    std::unique_ptr<table::Table> other;
    int pauses = 0;
};

TEST_F(AddRec, AppendsALockedCurrentRecordInPlaceOfTheEarlierLock) {
    ASSERT_TRUE(REC_LOCK(db.s(), 1));
    EXPECT_TRUE(ADD_REC(db.s(), 1));
    EXPECT_EQ(pauses, 0);
    EXPECT_EQ(area().recno(), 4u);
    EXPECT_EQ(db.records_in("dow.dbf"), 4u);
    EXPECT_FALSE(other->lock_record(4));
    EXPECT_TRUE(other->lock_record(1));
}

TEST_F(AddRec, GivesUpAfterTheSecondsWhileTheTableIsHeld) {
    ASSERT_TRUE(other->lock_file());
    EXPECT_FALSE(ADD_REC(db.s(), 1));
    EXPECT_EQ(pauses, 2);
    EXPECT_EQ(db.keys().elapsed_ms(), 1000);
    EXPECT_EQ(db.records_in("dow.dbf"), 3u);
}

TEST_F(AddRec, WithoutLimitItWaitsForTheAppendLock) {
    ASSERT_TRUE(other->lock_file());
    db.keys().on_read([&](const Screen&) {
        if (db.keys().elapsed_ms() >= 2000) {
            ASSERT_TRUE(other->unlock().ok());
        }
    });
    EXPECT_TRUE(ADD_REC(db.s(), 0));
    EXPECT_EQ(db.keys().elapsed_ms(), 2500);
    EXPECT_EQ(db.records_in("dow.dbf"), 4u);
    EXPECT_EQ(area().table().locked_record(), 4u);
}

}  // namespace
}  // namespace vq5::db
