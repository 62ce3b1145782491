// NET_USE: a table another station holds is tried again about once a second for the attempts
// given (0: until it is free), a key press shortens a pause, the exclusive opens of shared
// tables are announced, the message area is put back; a table that is missing or damaged is
// told and refused at once, never a run-time error.
#include "db/primitives/net_use.h"

#include <gtest/gtest.h>

#include <fstream>

#include "db/db_session.h"
#include "platform/runtime/errors.h"

namespace vq5::db {
namespace {

using namespace testing;

// Shared layout of the test tables: a 10-character name and an 8-wide number with 2 decimals.
const std::vector<table::FieldDef> kFields = {{"NAZWA", 'C', 10}, {"ILOSC", 'N', 8, 2}};

class NetUse : public ::testing::Test {
  protected:
    // Creates firma with 2 records, a station copy under rob and strukt05, then fills the screen
    // with a pattern so any message left behind would show.
    NetUse() {
        db.make_table("firma.dbf", kFields, 2);
        db.make_table("rob/d01.dbf", kFields);
        db.make_table("strukt05.dbf", kFields);
        fill_pattern(db.s().console());
    }
    DbSession db;
};

// When the open fails there is one pause per attempt asked for; a shared request against a shared
// holder opens at once with no pause.
TEST_F(NetUse, TriesAgainOncePerSecondWhileAnotherStationHoldsTheTable) {
    struct Case {
        const char* name;
        fs::ShareMode other;  // how the other station holds firma
        bool exclusive;       // how we ask for it
        int wait;
        bool opened;
        int pauses;  // one second each
    };
    const Case cases[] = {
        {"held exclusively, one attempt", fs::ShareMode::exclusive, false, 1, false, 1},
        {"held exclusively, three attempts", fs::ShareMode::exclusive, false, 3, false, 3},
        {"held exclusively, asked exclusively", fs::ShareMode::exclusive, true, 2, false, 2},
        {"held shared, asked exclusively", fs::ShareMode::shared, true, 4, false, 4},
        {"held shared, asked shared", fs::ShareMode::shared, false, 1, true, 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        DbSession fresh;
        fresh.make_table("firma.dbf", kFields, 2);
        fill_pattern(fresh.s().console());
        // A snapshot of the screen, so the test can check that the message area was put back
        // afterwards.
        const Screen before = fresh.s().console().screen();
        auto other = fresh.open_other("firma.dbf", k.other);
        int reads = 0;
        fresh.keys().on_read([&](const Screen&) { ++reads; });

        EXPECT_EQ(NET_USE(fresh.s(), "firma", "FIRMA", k.exclusive, k.wait), k.opened);
        EXPECT_EQ(reads, k.pauses);
        // Each pause takes one simulated second, so the time spent is 1000 ms times the number of
        // pauses.
        EXPECT_EQ(fresh.keys().elapsed_ms(), 1000 * k.pauses);
        EXPECT_EQ(fresh.s().areas().current().in_use(), k.opened);
        EXPECT_TRUE(same_screen(fresh.s().console().screen(), before));
    }
}

// Only an exclusive request for firma is announced, with the name as given plus .dbf; shared
// requests, the rob copies and strukt05 show an empty row.
TEST_F(NetUse, AnnouncesExclusiveOpensOfSharedTablesOnly) {
    struct Case {
        const char* file;
        bool exclusive;
        const char* shown;  // on the message row during the pause
    };
    const Case cases[] = {
        {"firma", true, "Otwieram plik firma.dbf"},
        {"FIRMA", true, "Otwieram plik FIRMA.dbf"},
        {"firma", false, ""},
        {"rob\\d01", true, ""},
        {"ROB\\D01", true, ""},
        {"strukt05", true, ""},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.file);
        DbSession fresh;
        fresh.make_table("firma.dbf", kFields);
        fresh.make_table("rob/d01.dbf", kFields);
        fresh.make_table("strukt05.dbf", kFields);
        const std::string file = lower_az(k.file);
        // The other station holds the asked table exclusively, so the single attempt fails and
        // exactly one pause is watched.
        auto other = fresh.open_other(file == "firma"      ? "firma.dbf"
                                      : file == "strukt05" ? "strukt05.dbf"
                                                           : "rob/d01.dbf",
                                      fs::ShareMode::exclusive);
        const Screen before = fresh.s().console().screen();
        std::vector<std::string>& seen = fresh.watch_message_row();

        EXPECT_FALSE(NET_USE(fresh.s(), k.file, "", k.exclusive, 1));
        ASSERT_EQ(seen.size(), 1u);
        EXPECT_EQ(seen[0], k.shown);
        EXPECT_TRUE(same_screen(fresh.s().console().screen(), before));
    }
}

// The key pressed in advance ends the first pause at once, so only the second pause's second
// passes, and poll_key then shows the key was used up.
TEST_F(NetUse, AKeyEndsAPauseAndIsUsedUp) {
    auto other = db.open_other("firma.dbf", fs::ShareMode::exclusive);
    db.keys().press('x');
    EXPECT_FALSE(NET_USE(db.s(), "firma", "FIRMA", false, 2));
    EXPECT_EQ(db.keys().elapsed_ms(), 1000);  // the first pause ended by the key at once
    EXPECT_EQ(db.s().console().poll_key(), 0);
}

// Wait 0 keeps trying; the other station lets go once the clock reaches 4000 ms, and the attempt
// after the next pause succeeds at 5000 ms.
TEST_F(NetUse, WithoutLimitItWaitsUntilTheOtherStationLetsGo) {
    auto other = db.open_other("firma.dbf", fs::ShareMode::exclusive);
    db.keys().on_read([&](const Screen&) {
        if (db.keys().elapsed_ms() >= 4000) other.reset();
    });
    EXPECT_TRUE(NET_USE(db.s(), "firma", "FIRMA", true, 0));
    EXPECT_EQ(db.keys().elapsed_ms(), 5000);
    EXPECT_TRUE(db.s().areas().current().table().exclusive());
}

// A hang-up during a wait without limit throws ProgramEnd instead of waiting on, and the notice is
// still taken off the screen.
TEST_F(NetUse, AHangUpEndsEvenAWaitWithoutLimit) {
    auto other = db.open_other("firma.dbf", fs::ShareMode::exclusive);
    const Screen before = db.s().console().screen();
    db.keys().pause(2.5);
    db.keys().hang_up();
    EXPECT_THROW(NET_USE(db.s(), "firma", "FIRMA", true, 0), ProgramEnd);
    EXPECT_TRUE(same_screen(db.s().console().screen(), before));  // the notice is gone

    // The sign-off that follows is not held up by the table, yet still gets it when free.
    EXPECT_FALSE(NET_USE(db.s(), "firma", "FIRMA", false, 0));
    other.reset();
    EXPECT_TRUE(NET_USE(db.s(), "firma", "FIRMA", false, 0));
}

// The alias fff is found without regard to case as FFF in area 7; opening another table there with
// no alias uses its base name D01 and drops FFF, all without any wait.
TEST_F(NetUse, OpensInTheCurrentAreaUnderTheAliasReplacingWhatWasThere) {
    db.s().areas().select(7);
    ASSERT_TRUE(NET_USE(db.s(), "FIRMA", "fff", false, 1));
    EXPECT_EQ(db.s().areas().find("FFF"), 7);
    EXPECT_EQ(db.s().areas().current().table().known_count(), 2u);
    ASSERT_TRUE(NET_USE(db.s(), "rob\\D01", "", false, 1));
    EXPECT_FALSE(db.s().areas().find("FFF"));
    EXPECT_EQ(db.s().areas().find("D01"), 7);
    EXPECT_EQ(db.keys().elapsed_ms(), 0);
}

// A name that already ends in .dbf is used as given and matches NOTE/ZO.DBF on disk whatever its
// letter case.
TEST_F(NetUse, ANameWithItsExtensionIsTakenAsItIs) {
    db.make_table("NOTE/ZO.DBF", kFields, 1);
    EXPECT_TRUE(NET_USE(db.s(), "note\\zo.dbf", "_zo_", true, 1));
    EXPECT_EQ(db.s().areas().find("_ZO_"), 1);
}

// An alias that area 1 already uses, asked for from area 2, throws RuntimeError instead of
// returning false.
TEST_F(NetUse, AnAliasAnotherAreaHoldsIsAnError) {
    ASSERT_TRUE(NET_USE(db.s(), "firma", "FIRMA", false, 1));
    db.s().areas().select(2);
    EXPECT_THROW(NET_USE(db.s(), "rob\\d01", "firma", false, 1), RuntimeError);
}

// A missing file is shown as "niedostepny" for 1000 ms and a damaged one as "uszkodzony" for 3000
// ms; neither is tried again, even with 5 attempts allowed.
TEST_F(NetUse, AMissingOrDamagedTableIsToldAndRefusedAtOnce) {
    struct Case {
        const char* file;
        const char* shown;
        int message_ms;
    };
    const Case cases[] = {
        {"05\\12\\as", "Plik 05\\12\\as niedostepny", 1000},
        {"brak", "Plik brak niedostepny", 1000},
        {"zly", "Plik zly uszkodzony", 3000},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.file);
        DbSession fresh;
        // Writes bytes that are not a table into zly.dbf, so opening it counts as damage.
        std::ofstream(fresh.path("zly.dbf"), std::ios::binary) << "to nie jest tabela";
        fill_pattern(fresh.s().console());
        const Screen before = fresh.s().console().screen();
        std::vector<std::string>& seen = fresh.watch_message_row();

        EXPECT_FALSE(NET_USE(fresh.s(), k.file, "", false, 5));
        ASSERT_EQ(seen.size(), 1u);  // the message's own wait, no retries
        EXPECT_EQ(seen[0], k.shown);
        EXPECT_EQ(fresh.keys().elapsed_ms(), k.message_ms);
        // After the refusal the current area is left with no table open.
        EXPECT_FALSE(fresh.s().areas().current().in_use());
        EXPECT_TRUE(same_screen(fresh.s().console().screen(), before));
    }
}

}  // namespace
}  // namespace vq5::db
