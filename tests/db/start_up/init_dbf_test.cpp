// The start-up open on a data directory as the maintenance run leaves it: every table in its
// work area with its alias and index list, the flags the tasks read, the partner registers
// brought up to date only when the station may do so, and every way the open can fail.
#include "db/start_up/init_dbf.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

#include "db/db_session.h"
#include "db/primitives/net_use.h"
#include "db/start_up_fixture.h"
#include "platform/fs/file_ops.h"
#include "platform/runtime/errors.h"
#include "platform/table/ntx_checker.h"
#include "state/first_values.h"

namespace vq5::db {
namespace {

using testing::DbSession;
using testing::StartUpFixture;

class InitDbfTest : public ::testing::Test {
  protected:
    void SetUp() override {
        state::create_public_variables(db.s());
        db.s().vars().set("STACJA", Value::number(3));
        db.s().procedures().set_unknown_handler([this](Session&, std::string_view name, Args&) {
            called.emplace_back(name);
            return Value::logical(rebuild_answer);
        });
    }

    void make() { fixture.make(db); }

    // The station signed on: the company table open in area 1, exclusively when alone.
    void signed_on(bool alone = false) {
        db.s().areas().select(1);
        ASSERT_TRUE(NET_USE(db.s(), "firma", "firma", alone, 1));
    }

    table::Area& area(int n) { return db.s().areas().area(n); }

    std::vector<std::string> index_files(int n) {
        std::vector<std::string> files;
        for (int i = 1; i <= area(n).index_count(); ++i) {
            const std::string path = area(n).index_path(i);
            files.push_back(path.substr(path.find_last_of('/') + 1));
        }
        return files;
    }

    std::string text(std::string_view var) { return db.s().vars().get(var).as_text(); }

    bool said(const std::vector<std::string>& seen, std::string_view text) {
        for (const std::string& row : seen) {
            if (row.find(text) != std::string::npos) return true;
        }
        return false;
    }

    DbSession db;
    StartUpFixture fixture;
    std::vector<std::string> called;
    bool rebuild_answer = true;
};

TEST_F(InitDbfTest, OpensEveryTableInItsAreaWithItsIndexList) {
    make();
    signed_on();
    ASSERT_TRUE(INIT_DBF(db.s()));

    struct Expected {
        int area;
        const char* alias;
        std::vector<std::string> indexes;
    };
    const std::vector<Expected> expected = {
        {1, "firma", {}},
        {2, "as", {"as.ntx", "as2.ntx"}},
        {3, "zo", {"zo.ntx", "zo_nip.ntx"}},
        {103, "zd", {"zd.ntx"}},
        {104, "zp", {"zp.ntx"}},
        {203, "zf", {"zf.ntx"}},
        {204, "zn", {"zn.ntx"}},
        {5, "dow", {"dow1.ntx", "dow2.ntx", "dow3.ntx"}},
        {6, "dowod", {"dowod1.ntx", "dowod2.ntx"}},
        {7, "fa_N", {"fa_n.ntx", "fa_n_.ntx"}},
        {8, "fa_nx", {"fa_nx.ntx"}},
        {9, "slow", {"slow.ntx"}},
        {10, "pk", {"pk.ntx"}},
    };
    for (const Expected& e : expected) {
        SCOPED_TRACE(e.alias);
        ASSERT_TRUE(area(e.area).in_use());
        EXPECT_EQ(area(e.area).alias(), e.alias);
        EXPECT_FALSE(area(e.area).table().exclusive());
        EXPECT_EQ(index_files(e.area), e.indexes);
        EXPECT_EQ(area(e.area).order(), e.indexes.empty() ? 0 : 1);
    }
    EXPECT_TRUE(area(4).in_use()) << "the station's document buffer";
    EXPECT_EQ(area(4).relation_count(), 1);
    EXPECT_FALSE(area(15).in_use()) << "no line codes at this site";
    EXPECT_FALSE(area(12).in_use()) << "no currency table in the month";

    EXPECT_EQ(db.records_in("26/03/pk.dbf"), 1u) << "an empty chart of accounts gets a record";
    EXPECT_EQ(text("PLIK"), "rob\\wydruk03.prn");
    EXPECT_EQ(text("HH"), "26\\03");
    EXPECT_EQ(db.s().vars().get("LEN_KOD13").as_number(), 13);
    EXPECT_EQ(text("JEST_WALUTA"), "N");
    EXPECT_EQ(text("JEST_NODB1"), "T");
    EXPECT_EQ(db.s().vars().get("I_AS_GRUPA").as_number(), 0);
    EXPECT_TRUE(called.empty()) << called.front();
}

TEST_F(InitDbfTest, CompanyHeldAloneBecomesSharedWithoutLettingGo) {
    make();
    signed_on(true);
    ASSERT_TRUE(area(1).table().exclusive());
    ASSERT_TRUE(INIT_DBF(db.s()));
    EXPECT_FALSE(area(1).table().exclusive());
    EXPECT_TRUE(db.open_other("firma.dbf")) << "another station can sign on now";
}

TEST_F(InitDbfTest, StockIndexListStopsAtTheFirstMissingFile) {
    make();
    // as3 is missing, as4 exists: the list is as, as2.
    ASSERT_TRUE(fs::copy_file(db.s().paths(), "26\\03\\as2.ntx", "26\\03\\as4.ntx").ok());
    signed_on();
    ASSERT_TRUE(INIT_DBF(db.s()));
    EXPECT_EQ(index_files(2), (std::vector<std::string>{"as.ntx", "as2.ntx"}));
}

// A lost index file makes the station rebuild every index and then open the database.
TEST_F(InitDbfTest, MissingIndexHandsOverToTheRebuild) {
    for (const char* lost : {"26/03/as.ntx", "26/03/dow2.ntx", "26/03/zo.ntx"}) {
        SCOPED_TRACE(lost);
        DbSession fresh;
        state::create_public_variables(fresh.s());
        fresh.s().vars().set("STACJA", Value::number(3));
        StartUpFixture f;
        f.make(fresh);
        ASSERT_EQ(std::remove(fresh.path(lost).c_str()), 0);
        fresh.s().areas().select(1);
        ASSERT_TRUE(NET_USE(fresh.s(), "firma", "firma", true, 1));
        EXPECT_TRUE(INIT_DBF(fresh.s()));
        EXPECT_TRUE(fresh.s().vars().get("BYLO_INDEKSOWANIE").as_logical());
        EXPECT_TRUE(table::check_ntx(fresh.path(lost)).ok());
        EXPECT_EQ(fresh.s().areas().area(5).index_count(), 3);
        EXPECT_FALSE(fresh.s().areas().area(1).table().exclusive());
    }
}

// The maintenance run the start-up open hands over to takes the company table alone again,
// in place, and keeps it so until its final start-up open: no station signs on meanwhile.
TEST_F(InitDbfTest, TheHandedOverRunHoldsTheCompanyTableAloneToItsEnd) {
    make();
    ASSERT_EQ(std::remove(db.path("26/03/as.ntx").c_str()), 0);
    std::ofstream(db.path("AKCYZANR.TXT")) << "x";  // a step near the end of the run
    std::vector<bool> others_kept_out;
    db.s().procedures().set_unknown_handler([&](Session& s, std::string_view name, Args&) {
        if (name == "Init_ntx_akc") {
            others_kept_out.push_back(s.areas().area(1).table().exclusive() &&
                                      !table::Table::open(db.path("firma.dbf"),
                                                          fs::ShareMode::shared)
                                           .ok());
        }
        return Value::logical(true);
    });
    signed_on();  // shared, as a station that found others at work signs on
    ASSERT_TRUE(INIT_DBF(db.s()));
    EXPECT_EQ(others_kept_out, std::vector<bool>{true});
    EXPECT_TRUE(table::check_ntx(db.path("26/03/as.ntx")).ok());
    EXPECT_FALSE(area(1).table().exclusive());
    EXPECT_TRUE(db.open_other("firma.dbf")) << "others sign on again after the run";
}

// Another station signed on: the run would rewrite tables under it, so it is left for later.
TEST_F(InitDbfTest, AHandOverWhileAnotherStationIsSignedOnLeavesTheRunForLater) {
    make();
    ASSERT_EQ(std::remove(db.path("26/03/dow2.ntx").c_str()), 0);
    const std::string as_ntx = db.tree().read("26/03/as.ntx");
    const std::string firma = db.tree().read("firma.dbf");
    auto working = db.open_other("firma.dbf");
    std::vector<std::string> rows;  // the message is wider than the row watch_message_row reads
    db.keys().on_read([&rows](const Screen& shown) { rows.push_back(shown.text(17, 0, 80)); });
    signed_on();
    EXPECT_THROW(INIT_DBF(db.s()), ProgramEnd);
    EXPECT_TRUE(said(rows, "Inne stanowiska pracuja - indeksowanie pozniej"));
    EXPECT_FALSE(db.s().vars().get("BYLO_INDEKSOWANIE").as_logical());
    EXPECT_FALSE(db.tree().exists("26/03/dow2.ntx"));
    EXPECT_EQ(db.tree().read("26/03/as.ntx"), as_ntx) << "no index rewritten";
    EXPECT_EQ(db.tree().read("firma.dbf"), firma);
    EXPECT_FALSE(area(1).in_use());
    ASSERT_TRUE(working->take_alone().ok()) << "the other station holds nothing of ours";
}

TEST_F(InitDbfTest, IndexStillMissingAfterARebuildFailsInsteadOfLooping) {
    make();
    ASSERT_TRUE(fs::delete_file(db.s().paths(), "26\\03\\dow2.ntx").ok());
    db.s().vars().set("BYLO_INDEKSOWANIE", Value::logical(true));
    auto& seen = db.watch_message_row();
    signed_on();
    EXPECT_FALSE(INIT_DBF(db.s()));
    EXPECT_TRUE(called.empty());
    EXPECT_TRUE(said(seen, "Plik 26\\03\\dow2 niedostepny"));
}

// KOD20.TXT asks for 20-character bar codes: a station alone hands over to the maintenance run,
// which widens them; after a maintenance run the table is used as it is rather than rebuilt
// again without end.
TEST_F(InitDbfTest, WiderBarCodesAreMadeByTheMaintenanceRunOnce) {
    fixture.site.files.insert("KOD13.TXT");
    make();
    std::ofstream(db.path("KOD20.TXT")) << "x";
    signed_on(true);
    ASSERT_TRUE(INIT_DBF(db.s()));
    const table::Table& as = area(2).table();
    EXPECT_EQ(as.field(*as.field_index("KOD13")).width, 20);
    EXPECT_EQ(db.s().vars().get("LEN_KOD13").as_number(), 20);

    ASSERT_TRUE(db.s().areas().close_all().ok());
    testing::make_indexed(db, "26/03/as", stock_item_fields(fixture.site),
                          stock_item_indexes(fixture.site), 1);
    signed_on();
    ASSERT_TRUE(INIT_DBF(db.s())) << "13 wide again, but the maintenance run has run";
    EXPECT_EQ(area(2).table().field(*area(2).table().field_index("KOD13")).width, 13);
}

TEST_F(InitDbfTest, EmptyDirectoryFailsOnTheStockItems) {
    testing::make_company(db.path("firma.dbf"), testing::slots_with({3}), "X", "03.26");
    auto& seen = db.watch_message_row();
    signed_on();
    EXPECT_FALSE(INIT_DBF(db.s()));
    EXPECT_TRUE(said(seen, "Plik 26\\03\\as niedostepny"));
    EXPECT_TRUE(called.empty());
}

TEST_F(InitDbfTest, CompanyTableHeldByAnotherStationEndsTheRun) {
    make();
    auto other = db.open_other("firma.dbf", fs::ShareMode::exclusive);
    auto& seen = db.watch_message_row();
    EXPECT_THROW(INIT_DBF(db.s()), ProgramEnd);
    EXPECT_TRUE(said(seen, "Musisz zaczekac"));
}

TEST_F(InitDbfTest, PricingLevelDropsToOneWithoutMemberPrices) {
    fixture.site.table_fields = {};
    make();
    // A stock table without CENAM (an older layout).
    std::vector<table::FieldDef> fields = stock_item_fields(fixture.site);
    std::erase_if(fields, [](const table::FieldDef& f) { return f.name.rfind("CENAM", 0) == 0; });
    testing::make_indexed(db, "26/03/as", fields, stock_item_indexes(fixture.site), 1);
    db.s().vars().set("J_POZIOM", Value::number(3));
    signed_on();
    ASSERT_TRUE(INIT_DBF(db.s()));
    EXPECT_EQ(db.s().vars().get("J_POZIOM").as_number(), 1);
}

// A customer register without E_MAIL: the station cannot work without it, so it is rebuilt at
// once, also while other stations work.
TEST_F(InitDbfTest, CustomersWithoutMailAreRebuiltAtOnce) {
    make();
    std::vector<table::FieldDef> old = partner_fields("zo", fixture.site);
    std::erase_if(old, [](const table::FieldDef& f) { return f.name == "E_MAIL"; });
    testing::make_indexed(db, "26/03/zo", old, partner_indexes("zo"), 2);
    auto working = db.open_other("firma.dbf");  // another station signed on
    signed_on();
    ASSERT_TRUE(INIT_DBF(db.s()));
    EXPECT_TRUE(area(3).table().field_index("E_MAIL"));
    EXPECT_EQ(area(3).table().record_count().value(), 2u);
    EXPECT_EQ(index_files(3), (std::vector<std::string>{"zo.ntx", "zo_nip.ntx"}));
}

TEST_F(InitDbfTest, CustomersWithoutMailHeldElsewhereEndTheRun) {
    make();
    std::vector<table::FieldDef> old = partner_fields("zo", fixture.site);
    std::erase_if(old, [](const table::FieldDef& f) { return f.name == "E_MAIL"; });
    testing::make_indexed(db, "26/03/zo", old, partner_indexes("zo"), 2);
    auto working = db.open_other("firma.dbf");
    auto holding = db.open_other("26/03/zo.dbf");
    auto& seen = db.watch_message_row();
    signed_on();
    EXPECT_THROW(INIT_DBF(db.s()), ProgramEnd);
    EXPECT_TRUE(said(seen, "Plik 26\\03\\zo niedostepny"));
    EXPECT_EQ(db.records_in("26/03/zo.dbf"), 2u) << "nothing lost";
}

// An outdated layout (NRBO 30 wide) is only changed by a station working alone: one signed on
// among others takes the company table alone for it when nobody else is at work any more.
TEST_F(InitDbfTest, OutdatedCustomersWaitForAStationAlone) {
    for (bool alone : {false, true}) {
        SCOPED_TRACE(alone ? "alone" : "others at work");
        DbSession fresh;
        state::create_public_variables(fresh.s());
        fresh.s().vars().set("STACJA", Value::number(3));
        StartUpFixture f;
        f.make(fresh);
        std::vector<table::FieldDef> old = partner_fields("zo", f.site);
        for (auto& field : old) {
            if (field.name == "NRBO") field.width = 30;
        }
        testing::make_indexed(fresh, "26/03/zo", old, partner_indexes("zo"), 1);
        std::unique_ptr<table::Table> working;
        if (!alone) working = fresh.open_other("firma.dbf");
        fresh.s().areas().select(1);
        ASSERT_TRUE(NET_USE(fresh.s(), "firma", "firma", false, 1));
        ASSERT_TRUE(INIT_DBF(fresh.s()));
        table::Table& zo = fresh.s().areas().area(3).table();
        EXPECT_EQ(zo.field(*zo.field_index("NRBO")).width, alone ? 40 : 30);
        EXPECT_FALSE(fresh.s().areas().area(1).table().exclusive());
    }
}

TEST_F(InitDbfTest, SecondCopyOfCustomersIsMergedWithArgument3) {
    make();
    testing::make_indexed(db, "26/03/zo_2", partner_fields("zo", fixture.site), {}, 2);
    db.s().vars().set("WWW", Value::text("3"));
    signed_on();
    ASSERT_TRUE(INIT_DBF(db.s()));
    EXPECT_EQ(area(3).table().record_count().value(), 2u);
    EXPECT_TRUE(fs::file_exists(db.s().paths(), "26\\03\\zo_2.DB_"));
    EXPECT_FALSE(fs::file_exists(db.s().paths(), "26\\03\\zo_2.DBF"));
}

TEST_F(InitDbfTest, LedgerJournalIsMadeWhenMissing) {
    make();
    ASSERT_TRUE(fs::delete_file(db.s().paths(), "26\\03\\fa_nx.dbf").ok());
    ASSERT_TRUE(fs::delete_file(db.s().paths(), "26\\03\\fa_nx.ntx").ok());
    signed_on();
    ASSERT_TRUE(INIT_DBF(db.s()));
    EXPECT_TRUE(area(8).in_use());
    EXPECT_EQ(index_files(8), (std::vector<std::string>{"fa_nx.ntx"}));
}

TEST_F(InitDbfTest, HandheldExportEndsTheRunAfterTheExport) {
    make();
    db.s().vars().set("WWW", Value::text("888"));
    signed_on();
    EXPECT_THROW(INIT_DBF(db.s()), ProgramEnd);
    EXPECT_EQ(called, (std::vector<std::string>{"Zazider_zam"}));
}

}  // namespace
}  // namespace vq5::db
