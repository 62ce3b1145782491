// The maintenance run on a data directory as stations leave it: every index written anew and
// sound, the records as they were, the blank warehouse codes filled, and the tables that may be
// passed over passed over while those that may not end the run.
#include "db/maintenance/init_ntx.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "db/db_session.h"
#include "db/primitives/net_use.h"
#include "db/start_up_fixture.h"
#include "platform/fs/file_ops.h"
#include "platform/table/ntx_checker.h"
#include "state/first_values.h"

namespace vq5::db {
namespace {

using testing::DbSession;
using testing::StartUpFixture;

class InitNtxTest : public ::testing::Test {
  protected:
    void SetUp() override {
        state::create_public_variables(db.s());
        db.s().vars().set("STACJA", Value::number(3));
        db.s().procedures().set_unknown_handler([this](Session&, std::string_view name, Args&) {
            called.emplace_back(name);
            return Value::logical(true);
        });
        fixture.make(db);
    }

    void alone() {
        db.s().areas().select(1);
        ASSERT_TRUE(NET_USE(db.s(), "firma", "firma", true, 1));
    }

    // Every index file of the month folder is sound and holds one item per record.
    void expect_sound_indexes() {
        namespace stdfs = std::filesystem;
        int checked = 0;
        for (const auto& entry : stdfs::directory_iterator(db.path("26/03"))) {
            if (entry.path().extension() != ".ntx") continue;
            const table::NtxCheckReport report = table::check_ntx(entry.path().string());
            EXPECT_TRUE(report.ok()) << entry.path() << ": " << report.faults.front();
            ++checked;
        }
        EXPECT_GE(checked, 14);
    }

    void set_all(const std::string& table, const char* field, const Value& v) {
        auto t = db.open_other(table, fs::ShareMode::exclusive);
        ASSERT_TRUE(t);
        const int f = *t->field_index(field);
        for (std::uint32_t r = 1; r <= t->record_count().value(); ++r) {
            ASSERT_TRUE(t->go_to(r).ok());
            ASSERT_TRUE(t->set(f, v).ok());
        }
        ASSERT_TRUE(t->close().ok());
    }

    DbSession db;
    StartUpFixture fixture;
    std::vector<std::string> called;
};

TEST_F(InitNtxTest, EveryIndexIsWrittenAnewAndTheRecordsStay) {
    // Items with names and codes, so the index keys differ from record to record.
    {
        auto t = db.open_other("26/03/as.dbf", fs::ShareMode::exclusive);
        for (std::uint32_t r = 1; r <= 2; ++r) {
            ASSERT_TRUE(t->go_to(r).ok());
            ASSERT_TRUE(t->set(*t->field_index("MAG"), Value::text("1")).ok());
            ASSERT_TRUE(
                t->set(*t->field_index("INDEKS"), Value::text(r == 1 ? "JAJA" : "MLEKO")).ok());
            ASSERT_TRUE(
                t->set(*t->field_index("NAZWA"), Value::text(r == 1 ? "JAJA L" : "MLEKO 2%")).ok());
        }
        ASSERT_TRUE(t->close().ok());
    }
    ASSERT_TRUE(fs::delete_file(db.s().paths(), "26\\03\\dow1.ntx").ok());
    alone();
    ASSERT_TRUE(INIT_NTX(db.s()));
    expect_sound_indexes();
    EXPECT_EQ(db.records_in("26/03/as.dbf"), 2u);
    EXPECT_TRUE(db.s().areas().area(5).in_use());
    EXPECT_FALSE(db.s().areas().area(1).table().exclusive()) << "opened for everybody at the end";
    EXPECT_TRUE(called.empty()) << called.front();
}

// The progress window counts the steps the run takes here: numbered one after another, the
// last one at the count (with and without the order archives, which only some sites keep).
TEST_F(InitNtxTest, ProgressCountsEveryStepItShows) {
    for (const bool orders : {false, true}) {
        SCOPED_TRACE(orders ? "with FV_ZAL.TXT" : "without FV_ZAL.TXT");
        if (orders) std::ofstream(db.path("FV_ZAL.TXT")) << "x";
        std::vector<std::string> shown;
        int hidden = 0;  // showings of a step's window with the count out of sight
        db.keys().on_present([&shown, &hidden](const Screen& screen) {
            bool window = false, counted = false;
            for (int row = 0; row < Screen::kRows; ++row) {
                const std::string text = screen.row_text(row);
                window = window || text.find("Otwieram plik") != std::string::npos;
                const std::size_t at = text.find("Indeksowanie: ");
                if (at == std::string::npos) continue;
                counted = true;
                const std::size_t open = text.find('(', at);
                const std::string count = text.substr(open, text.find(')', open) - open + 1);
                if (shown.empty() || shown.back() != count) shown.push_back(count);
            }
            if (window && !shown.empty() && !counted) ++hidden;
        });
        alone();
        ASSERT_TRUE(INIT_NTX(db.s()));
        db.keys().on_present(nullptr);
        const std::size_t n = orders ? 14 : 13;
        EXPECT_EQ(hidden, 0) << "a step's window hid the run's count";
        ASSERT_EQ(shown.size(), n);
        for (std::size_t k = 1; k <= n; ++k) {
            EXPECT_EQ(shown[k - 1], "(" + std::to_string(k) + "/" + std::to_string(n) + ")");
        }
    }
}

// Every record with a blank warehouse code gets warehouse 1, however many there are and
// wherever the new code sorts them in the indexes; the others keep theirs.
TEST_F(InitNtxTest, EveryBlankWarehouseCodeMovesToWarehouseOne) {
    const std::vector<std::string> codes = {" ", "2", " ", " ", "3", " ", " "};
    for (const char* table : {"26/03/as.dbf", "26/03/dow.dbf", "26/03/dowod.dbf"}) {
        auto t = db.open_other(table, fs::ShareMode::exclusive);
        ASSERT_TRUE(t) << table;
        const int mag = *t->field_index("MAG");
        for (std::uint32_t r = 1; r <= t->record_count().value(); ++r) {
            ASSERT_TRUE(t->go_to(r).ok());
            ASSERT_TRUE(t->set(mag, Value::text(" ")).ok());
        }
        for (const std::string& code : codes) {
            ASSERT_TRUE(t->append_blank().ok());
            ASSERT_TRUE(t->set(mag, Value::text(code)).ok());
        }
        ASSERT_TRUE(t->close().ok());
    }
    std::ofstream(db.path("MAGPUSTY.TXT")) << "x";
    alone();
    ASSERT_TRUE(INIT_NTX(db.s()));
    EXPECT_FALSE(fs::file_exists(db.s().paths(), "MAGPUSTY.TXT"));
    ASSERT_TRUE(db.s().areas().close_all().ok());
    for (const char* table : {"26/03/as.dbf", "26/03/dow.dbf", "26/03/dowod.dbf"}) {
        auto t = db.open_other(table);
        ASSERT_TRUE(t) << table;
        const int mag = *t->field_index("MAG");
        const std::uint32_t n = t->record_count().value();
        ASSERT_GE(n, codes.size()) << table;
        const std::uint32_t first_appended = n - static_cast<std::uint32_t>(codes.size()) + 1;
        for (std::uint32_t r = 1; r <= n; ++r) {
            ASSERT_TRUE(t->go_to(r).ok());
            const std::string was = r < first_appended ? " " : codes[r - first_appended];
            EXPECT_EQ(t->get(mag).as_text(), was == " " ? "1" : was)
                << table << " record " << r;
        }
    }
    expect_sound_indexes();
}

// The register is passed over and the run goes on; its index, dropped with the others, cannot
// be written, so the final opening names it and the station signs off.
TEST_F(InitNtxTest, PartnerRegisterHeldElsewhereIsPassedOver) {
    auto held = db.open_other("26/03/zd.dbf");
    auto& seen = db.watch_message_row();
    alone();
    EXPECT_FALSE(INIT_NTX(db.s()));
    EXPECT_TRUE(table::check_ntx(db.path("26/03/dow1.ntx")).ok()) << "the run went on";
    EXPECT_TRUE(table::check_ntx(db.path("26/03/pk.ntx")).ok());
    bool said = false;
    for (const std::string& row : seen)
        said |= row.find("Plik 26\\03\\zd niedostepny") != std::string::npos;
    EXPECT_TRUE(said);
}

TEST_F(InitNtxTest, ExchangeRatesHeldElsewhereEndTheRun) {
    testing::make_indexed(db, "wal",
                          {{"WALUTA", 'C', 3, 0},
                           {"DATA", 'D', 8, 0},
                           {"KURS", 'N', 12, 6},
                           {"DATA_KURSU", 'D', 8, 0}},
                          {});
    auto held = db.open_other("wal.dbf");
    auto& seen = db.watch_message_row();
    alone();
    EXPECT_FALSE(INIT_NTX(db.s()));
    bool said = false;
    for (const std::string& row : seen)
        said |= row.find("Plik wal.dbf niedostepny") != std::string::npos;
    EXPECT_TRUE(said);
}

TEST_F(InitNtxTest, ReconciliationDeclinedSetsTheMarkerAside) {
    std::ofstream(db.path("SCAL_O_D.TXT")) << "x";
    db.keys().pause(1000);  // the run's messages pass; the question gets the answer
    db.keys().type("N\r");
    alone();
    ASSERT_TRUE(INIT_NTX(db.s()));
    EXPECT_TRUE(fs::file_exists(db.s().paths(), "SCAL_O_D.TX_"));
    EXPECT_FALSE(fs::file_exists(db.s().paths(), "SCAL_O_D.TXT"));
    EXPECT_TRUE(called.empty());
}

}  // namespace
}  // namespace vq5::db
