// The device jobs inside the maintenance run: the price verifiers loaded once a day (the mark
// alt_w.txt makes a second run on the same day leave their table alone), and a consignment-note
// table another station holds named and passed over while the run goes on to its end.
#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <filesystem>

#include "db/devices/device_fixture.h"
#include "db/devices/device_procedures.h"
#include "db/maintenance/init_ntx.h"
#include "db/primitives/net_use.h"
#include "db/start_up_fixture.h"
#include "platform/fs/file_info.h"
#include "platform/fs/file_ops.h"
#include "state/first_values.h"

namespace vq5::db::devices {
namespace {

using testing::column;
using testing::DbSession;
using testing::StartUpFixture;

class DeviceMaintenance : public ::testing::Test {
  protected:
    void SetUp() override {
        state::create_public_variables(db.s());
        db.s().vars().set("STACJA", Value::number(3));
        db.s().procedures().set_unknown_handler(
            [](Session&, std::string_view, Args&) { return Value::logical(true); });
        register_device_procedures(db.s().procedures());
    }

    void make() {
        fixture.make(db);
        db.s().areas().select(1);
        ASSERT_TRUE(NET_USE(db.s(), "firma", "firma", true, 1));
    }

    DbSession db;
    StartUpFixture fixture;
};

TEST_F(DeviceMaintenance, VerifiersAreLoadedOnceADay) {
    // The day's mark is the file date of alt_w.txt, which the system's clock writes: the
    // session's day is the real one here.
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    ASSERT_TRUE(::localtime_r(&now, &local));
    db.clock().set(*make_date(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday),
                   testing::kTestSeconds);
    fixture.site.files.insert("KOD13.TXT");
    db.tree().file("KOD13.TXT", "x");
    db.tree().file("ALT_W.TXT", "x");
    db.s().vars().set("J_NAZWA", Value::text("SKLEP (W)"));
    make();
    {
        auto as = db.open_other("26/03/as.dbf", fs::ShareMode::exclusive);
        for (std::uint32_t r = 1; r <= 2; ++r) {
            ASSERT_TRUE(as->go_to(r).ok());
            ASSERT_TRUE(as->set(*as->field_index("MAG"), Value::text("1")).ok());
            ASSERT_TRUE(as->set(*as->field_index("INDEKS"), Value::text(r == 1 ? "A" : "B")).ok());
            ASSERT_TRUE(
                as->set(*as->field_index("NAZWA"), Value::text(r == 1 ? "JAJA" : "MLEKO")).ok());
            ASSERT_TRUE(as->set(*as->field_index("KOD13"),
                                Value::text(r == 1 ? "2000000000017" : "2000000000024"))
                            .ok());
            ASSERT_TRUE(as->set(*as->field_index("CENA2"), Value::number(r * 1.5, 2)).ok());
        }
        ASSERT_TRUE(as->close().ok());
    }
    // the mark of an earlier day
    std::filesystem::last_write_time(
        db.path("ALT_W.TXT"),
        std::filesystem::file_time_type::clock::now() - std::chrono::hours(48));
    ASSERT_TRUE(INIT_NTX(db.s()));
    EXPECT_EQ(column(db, "WERYFIKA/tow.dbf", "CENA"),
              (std::vector<std::string>{"      1.50", "      3.00"}));
    const fs::Result<fs::FileInfo> mark = fs::file_info(db.s().paths(), "alt_w.txt");
    ASSERT_TRUE(mark.ok());
    EXPECT_EQ(mark.value().date, db.clock().today()) << "the day's mark";

    {
        auto tow = db.open_other("WERYFIKA/tow.dbf", fs::ShareMode::exclusive);
        ASSERT_TRUE(tow->go_to(1).ok());
        ASSERT_TRUE(tow->set(*tow->field_index("CENA"), Value::text("     99.99")).ok());
        ASSERT_TRUE(tow->close().ok());
    }
    ASSERT_TRUE(INIT_NTX(db.s()));
    EXPECT_EQ(column(db, "WERYFIKA/tow.dbf", "CENA"),
              (std::vector<std::string>{"     99.99", "      3.00"}))
        << "loaded once today already";
}

TEST_F(DeviceMaintenance, ConsignmentNotesHeldElsewhereAreNamedAndTheRunGoesOn) {
    db.tree().file("CMR.TXT", "x");
    make();
    std::vector<std::string>& seen = db.watch_message_row();
    testing::write_table(db, "cmr.dbf", {{"RD", 'C', 3, 0}}, {});
    auto other = db.open_other("cmr.dbf");  // another station prints a note
    ASSERT_TRUE(INIT_NTX(db.s()));
    EXPECT_NE(std::find(seen.begin(), seen.end(), "Plik CMR.DBF niedostepny"), seen.end());
    EXPECT_TRUE(db.s().areas().area(5).in_use()) << "the database opened at the end";
    other.reset();
    auto notes = db.open_other("cmr.dbf");
    EXPECT_EQ(notes->field_count(), 1) << "left as it was";
}

}  // namespace
}  // namespace vq5::db::devices
