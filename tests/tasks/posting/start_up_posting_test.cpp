// The start-up of a TRELBOK station whose last run left lines in its document buffer: they
// are posted as a document before the buffer is made anew, and a buffer that could not be
// posted is kept beside under a dated name instead of being deleted, as the maintenance run
// keeps it.
#include <gtest/gtest.h>

#include <string>

#include "db/catalog/catalog_station.h"
#include "db/primitives/net_use.h"
#include "db/start_up/init_dbf.h"
#include "db/start_up/left_buffer.h"
#include "db/start_up_fixture.h"
#include "state/first_values.h"
#include "tasks/register.h"

namespace vq5::tasks::posting {
namespace {

using db::testing::DbSession;
using db::testing::StartUpFixture;

class LeftBuffer : public ::testing::Test {
  protected:
    void SetUp() override {
        Session& s = db.s();
        state::create_public_variables(s);
        s.vars().set("STACJA", Value::number(3));
        tasks::register_procedures(s.procedures());
        s.procedures().set_unknown_handler(
            [](Session&, std::string_view, Args&) { return Value::logical(true); });
        fixture.make(db);
        rename_company("HURTOWNIA TRELBOK");
        append_indexed("26/03/as", {"as"}, {{"MAG", "1"}, {"INDEKS", "A1"}}, 10);
        append_indexed("26/03/slow", {"slow"}, {{"RD", "WZ "}, {"R_P", "R"}, {"S_Z", "S"}}, 0);
        // The buffer of station 3 as its last run left it: two units of A1 on WZ 12.
        db.make_table("rob/d03.dbf", db::layout_fields(db::document_buffer_layout(), fixture.site));
        auto dd = db.open_other("rob/d03.dbf", fs::ShareMode::exclusive);
        ASSERT_TRUE(dd->append_blank().ok());
        const std::pair<const char*, Value> line[] = {
            {"RD", Value::text("WZ ")},  {"NRD", Value::text("      12")},
            {"R_P", Value::text("R")},   {"S_Z", Value::text("S")},
            {"MAG", Value::text("1")},   {"INDEKS", Value::text("A1")},
            {"ILOSC", Value::number(2)}, {"CENA", Value::number(5)}};
        for (const auto& [f, v] : line) ASSERT_TRUE(dd->set(*dd->field_index(f), v).ok());
        ASSERT_TRUE(dd->close().ok());
        s.areas().select(1);
        ASSERT_TRUE(db::NET_USE(s, "firma", "firma", false, 1));
    }

    void rename_company(const std::string& name) {
        auto t = db.open_other("firma.dbf", fs::ShareMode::exclusive);
        ASSERT_TRUE(t->go_to(1).ok());
        ASSERT_TRUE(t->set(*t->field_index("NODB"), Value::text(name)).ok());
        ASSERT_TRUE(t->close().ok());
    }

    // A record appended through a work area with the table's index files, so they stay true.
    void append_indexed(const std::string& table, std::vector<std::string> indexes,
                        std::vector<std::pair<const char*, const char*>> texts, double stock) {
        table::WorkAreas areas;
        ASSERT_TRUE(areas.use(db.path(table + ".dbf"), "T", fs::ShareMode::exclusive).ok());
        const std::string folder = table.substr(0, table.find_last_of('/') + 1);
        for (const std::string& ix : indexes) {
            ASSERT_TRUE(areas.current().open_index(db.path(folder + ix + ".ntx")).ok());
        }
        ASSERT_TRUE(areas.current().append_blank().ok());
        for (const auto& [f, v] : texts) ASSERT_TRUE(areas.current().set(f, Value::text(v)).ok());
        if (stock != 0) {
            ASSERT_TRUE(areas.current().set("ILOSC", Value::number(stock)).ok());
        }
        ASSERT_TRUE(areas.close_all().ok());
    }

    table::Area& area(int n) { return db.s().areas().area(n); }

    DbSession db;
    StartUpFixture fixture;
};

TEST_F(LeftBuffer, IsPostedBeforeTheBufferIsMadeAnew) {
    ASSERT_TRUE(db::INIT_DBF(db.s()));
    EXPECT_EQ(db.records_in("26/03/dowod.dbf"), 1u);
    EXPECT_EQ(db.records_in("26/03/dow.dbf"), 1u);
    auto dowod = db.open_other("26/03/dowod.dbf");
    EXPECT_EQ(dowod->text("RD") + dowod->text("NRD"), "WZ       12");
    table::Area& as = area(2);
    ASSERT_TRUE(as.seek(Value::text("1A1")).ok());
    ASSERT_TRUE(as.found());
    EXPECT_DOUBLE_EQ(as.table().number("ILOSC"), 8);
    // The buffer is empty for the run.
    EXPECT_TRUE(area(4).in_use());
    EXPECT_TRUE(area(4).eof());
    EXPECT_EQ(db.s().vars().get("M_NAZWA").as_text(), "");
}

TEST_F(LeftBuffer, ThatCannotBePostedIsKeptUnderADatedName) {
    auto held = db.open_other("26/03/dowod.dbf");
    ASSERT_TRUE(held->lock_file());
    ASSERT_TRUE(db::INIT_DBF(db.s()));
    ASSERT_TRUE(held->unlock().ok());
    EXPECT_EQ(db.records_in("26/03/dow.dbf"), 0u);
    EXPECT_EQ(db.records_in("rob/d03_20260315_120037.dbf"), 1u);
    EXPECT_NE(db.tree().read("bledy.txt").find("rob\\d03_20260315_120037.dbf"), std::string::npos);
    EXPECT_TRUE(area(4).eof());
}

// The maintenance run makes the station's buffers anew before it rebuilds the documents, so it
// cannot post them: it keeps them aside rather than empty them.
TEST_F(LeftBuffer, TheMaintenanceRunKeepsItAsideInsteadOfEmptyingIt) {
    db::keep_left_buffer_aside(db.s());
    EXPECT_FALSE(db.tree().exists("rob/d03.dbf"));
    EXPECT_EQ(db.records_in("rob/d03_20260315_120037.dbf"), 1u);
    EXPECT_NE(db.tree().read("bledy.txt").find("rob\\d03_20260315_120037.dbf"), std::string::npos);
}

}  // namespace
}  // namespace vq5::tasks::posting
