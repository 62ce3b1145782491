// REC_LOCK: one attempt, then half-second pauses for the seconds given (0: until the other
// station lets go; no seconds: the first attempt only); the new lock replaces the area's
// earlier one, and the record is read again once locked.
#include "db/primitives/rec_lock.h"

#include <gtest/gtest.h>

#include "db/db_session.h"
#include "db/primitives/net_use.h"
#include "platform/runtime/errors.h"

namespace vq5::db {
namespace {

using namespace testing;

class RecLock : public ::testing::Test {
  protected:
    RecLock() {
        db.make_table("zo.dbf", {{"ODB", 'C', 6}}, 3);
        EXPECT_TRUE(NET_USE(db.s(), "zo", "ZO", false, 1));
        other = db.open_other("zo.dbf");
        db.keys().on_read([this](const Screen&) { ++pauses; });
    }
    table::Area& area() { return db.s().areas().current(); }

    DbSession db;
    std::unique_ptr<table::Table> other;
    int pauses = 0;
};

TEST_F(RecLock, TriesForTheSecondsGivenInHalfSecondSteps) {
    struct Case {
        const char* name;
        std::optional<double> seconds;
        int pauses;
    };
    const Case cases[] = {
        {"ten seconds: 21 attempts", 10.0, 20},
        {"half a second", 0.5, 1},
        {"one and a half", 1.5, 3},
        {"no seconds: the first attempt only", std::nullopt, 0},
        {"negative: the first attempt only", -1.0, 0},
    };
    ASSERT_TRUE(other->lock_record(2));
    ASSERT_TRUE(area().go_to(2).ok());
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        pauses = 0;
        const std::int64_t start = db.keys().elapsed_ms();
        EXPECT_FALSE(k.seconds ? REC_LOCK(db.s(), *k.seconds) : REC_LOCK(db.s()));
        EXPECT_EQ(pauses, k.pauses);
        EXPECT_EQ(db.keys().elapsed_ms() - start, 500 * k.pauses);
    }
    // A free record is locked at the first attempt.
    ASSERT_TRUE(area().go_to(3).ok());
    EXPECT_TRUE(REC_LOCK(db.s(), 10));
    EXPECT_EQ(area().table().locked_record(), 3u);
    EXPECT_FALSE(other->lock_record(3));
}

TEST_F(RecLock, WithoutLimitItWaitsUntilTheOtherStationUnlocks) {
    ASSERT_TRUE(other->lock_record(2));
    ASSERT_TRUE(other->go_to(2).ok());
    ASSERT_TRUE(other->set(0, Value::text("NOWY")).ok());
    ASSERT_TRUE(area().go_to(2).ok());
    db.keys().on_read([&](const Screen&) {
        if (db.keys().elapsed_ms() >= 3000) {
            ASSERT_TRUE(other->unlock().ok());
        }
    });
    EXPECT_TRUE(REC_LOCK(db.s(), 0));
    EXPECT_EQ(db.keys().elapsed_ms(), 3500);
    // What the other station wrote before letting go is what we now hold.
    EXPECT_EQ(area().table().get(0), Value::text("NOWY  "));
}

TEST_F(RecLock, ANewLockReplacesTheAreasEarlierOne) {
    ASSERT_TRUE(REC_LOCK(db.s(), 1));
    ASSERT_TRUE(area().go_to(2).ok());
    ASSERT_TRUE(REC_LOCK(db.s(), 1));
    EXPECT_TRUE(other->lock_record(1));
    EXPECT_FALSE(other->lock_record(2));
}

TEST_F(RecLock, AKeyShortensAPauseButNotTheRetries) {
    ASSERT_TRUE(other->lock_record(1));
    db.keys().press('a');
    EXPECT_FALSE(REC_LOCK(db.s(), 1.5));
    EXPECT_EQ(pauses, 3);
    EXPECT_EQ(db.keys().elapsed_ms(), 1000);
    EXPECT_EQ(db.s().console().poll_key(), 0);
}

TEST_F(RecLock, AHangUpEndsAWaitWithoutLimit) {
    ASSERT_TRUE(other->lock_record(1));
    db.keys().pause(1.2);
    db.keys().hang_up();
    EXPECT_THROW(REC_LOCK(db.s(), 0), ProgramEnd);
    EXPECT_FALSE(REC_LOCK(db.s(), 0));
    ASSERT_TRUE(other->unlock().ok());
    EXPECT_TRUE(REC_LOCK(db.s(), 0));
}

}  // namespace
}  // namespace vq5::db
