// A task that writes a document field by field tells the station once, at its end, which
// table a write did not reach, and does not report success; a later task starts clean.
#include "db/primitives/write_faults.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "db/db_session.h"

namespace vq5::db {
namespace {

using namespace testing;

const std::vector<table::FieldDef> kFields = {{"NAZWA", 'C', 10}, {"ILOSC", 'N', 8, 2}};

bool said(const std::vector<std::string>& seen, const std::string& text) {
    return std::find(seen.begin(), seen.end(), text) != seen.end();
}

TEST(WriteFaults, TheFirstFailedWriteIsToldOnceNamingItsTable) {
    DbSession db;
    db.make_table("26/03/dow.dbf", kFields, 2);
    db.make_table("26/03/dowod.dbf", kFields, 2);
    table::WorkAreas& areas = db.s().areas();
    areas.select(5);
    ASSERT_TRUE(areas.use(db.path("26/03/dow.dbf"), "dow", fs::ShareMode::shared).ok());
    areas.select(6);
    ASSERT_TRUE(areas.use(db.path("26/03/dowod.dbf"), "dowod", fs::ShareMode::shared).ok());
    std::vector<std::string>& seen = db.watch_message_row();

    EXPECT_TRUE(tell_write_faults(db.s()));
    EXPECT_TRUE(seen.empty());

    // Written without the record's lock: the write never reaches the file.
    EXPECT_FALSE(areas.area(6).set("ILOSC", Value::number(5)).ok());
    // A value of another kind: the program asked wrongly, and the file has not got it either.
    EXPECT_FALSE(areas.area(5).table().lock_record(1) &&
                 areas.area(5).set("ILOSC", Value::text("piec")).ok());

    EXPECT_FALSE(tell_write_faults(db.s()));
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_TRUE(said(seen, "Blad zapisu 26\\03\\dow.dbf"));
    EXPECT_NE(db.tree().read("bledy.txt").find("ILOSC"), std::string::npos);
    EXPECT_TRUE(tell_write_faults(db.s()));  // both taken: the next task starts clean
    EXPECT_EQ(seen.size(), 1u);
}

}  // namespace
}  // namespace vq5::db
