// The month-end return of the outlet warehouses: the document AUTO_GG prepares in the buffer,
// what its posting does to the stock, the month that has ended, the type held by another
// station, and the sign-off that returns every stocked outlet with a number of its own.
#include "tasks/posting/auto_gg.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "db/sign_on/sign_off.h"
#include "posting_fixture.h"
#include "tasks/posting/rep_dow_with_d.h"

namespace vq5::tasks::posting {
namespace {

using namespace testing;

constexpr double kEps = 1e-6;

struct ReturnMonth : PostingMonth {
    ReturnMonth() {
        item({{"MAG", T("2")},
              {"INDEKS", T("A1")},
              {"NAZWA", T("TOWAR A")},
              {"ILOSC", N(1)},
              {"CENA0", N(2.5)},
              {"ATEST", T("ATEST-2")}});
    }
    void outlet(const std::string& mag, const std::string& indeks, double stock,
                double cost = 2.5) {
        item({{"MAG", T(mag)},
              {"INDEKS", T(indeks)},
              {"NAZWA", T("TOWAR " + indeks)},
              {"ILOSC", N(stock)},
              {"CENA0", N(cost)},
              {"PODATEK0", T("23")}});
    }
    // The buffer's lines as (INDEKS, ILOSC).
    std::vector<std::pair<std::string, double>> lines() {
        std::vector<std::pair<std::string, double>> out;
        table::Area& dd = area(kBufferArea);
        for ((void)dd.go_top(); !dd.eof(); (void)dd.skip()) {
            out.emplace_back(trim(dd.table().text("INDEKS")), dd.table().number("ILOSC"));
        }
        return out;
    }
    bool post() {
        s().vars().set("DRUK_F", Value::logical(true));
        return REP_DOW_WITH_D(s());
    }
    // Whether another station could take the "GG " type record now.
    bool type_free() {
        auto other = db.open_other("26/03/slow.dbf");
        for (std::uint32_t r = 1; r <= other->record_count().value(); ++r) {
            if (!other->go_to(r).ok()) return false;
            if (other->text("RD") == "GG ") return other->lock_record(r);
        }
        return true;
    }
};

TEST(AutoGG, OutletWithoutStockPreparesNothingAndTakesTheMainWarehouseAtest) {
    ReturnMonth m;
    m.outlet("3", "A1", 0);
    EXPECT_TRUE(AUTO_GG(m.s(), '3'));
    EXPECT_TRUE(m.lines().empty());
    EXPECT_EQ(m.s().areas().current_number(), kBufferArea);
    EXPECT_EQ(trim(m.at(kStockArea, "3A1").table().text("ATEST")), "ATEST-2");
    EXPECT_TRUE(m.type_free());
    // The type is written as the return needs it.
    table::Table& gg = m.at(kTypeArea, "GG ").table();
    EXPECT_EQ(trim(gg.text("OPIS")), "PRZESUNIECIE GG");
    EXPECT_EQ(gg.text("R_P") + gg.text("S_Z") + gg.text("CUV") + gg.text("KTO") + gg.text("MAG"),
              "MDCF2");
}

TEST(AutoGG, StockOfSevenReturnsToTheMainWarehouse) {
    ReturnMonth m;
    m.outlet("3", "A1", 7);
    m.outlet("3", "B2", 0);
    m.outlet("4", "C3", 5);  // another outlet stays as it is
    EXPECT_TRUE(AUTO_GG(m.s(), '3'));
    ASSERT_EQ(m.lines().size(), 1u);
    ASSERT_TRUE(m.area(kBufferArea).go_top().ok());
    table::Table& dd = m.area(kBufferArea).table();
    EXPECT_NEAR(dd.number("ILOSC"), -7, kEps);
    EXPECT_NEAR(dd.number("WARTOSC"), -17.50, kEps);
    EXPECT_EQ(dd.text("MAG"), "2");
    EXPECT_EQ(dd.text("ODB"), "3-MAG   ");
    EXPECT_EQ(dd.text("NRD"), "       1");
    EXPECT_EQ(dd.text("LP"), "  1");
    EXPECT_EQ(m.s().vars().get("M_ODB").as_text(), "3-MAG   ");
    // The outlet is a partner of the month.
    EXPECT_EQ(m.records(kWarehouseArea), 1u);
    // Held until the document is posted.
    EXPECT_FALSE(m.type_free());

    EXPECT_TRUE(m.post());
    EXPECT_TRUE(m.type_free());
    EXPECT_NEAR(m.item_number("3A1", "ILOSC"), 0, kEps);
    EXPECT_NEAR(m.item_number("2A1", "ILOSC"), 8, kEps);
    EXPECT_NEAR(m.item_number("4C3", "ILOSC"), 5, kEps);
    table::Table& header = m.area(kHeaderArea).table();
    EXPECT_EQ(header.text("RD") + header.text("NRD"), "GG        1");
    EXPECT_NEAR(m.at(kTypeArea, "GG ").table().number("NRD"), 1, kEps);
}

TEST(AutoGG, NegativeStockMovesGoodsFromTheMainWarehouseAndAddsItThere) {
    ReturnMonth m;
    m.outlet("3", "N9", -3, 1.2);
    EXPECT_TRUE(AUTO_GG(m.s(), '3'));
    ASSERT_EQ(m.lines().size(), 1u);
    EXPECT_NEAR(m.lines()[0].second, 3, kEps);
    // Warehouse 2 had no N9: it is added, priced at the purchase price.
    EXPECT_NEAR(m.item_number("2N9", "CENA"), 1.2, kEps);
    EXPECT_TRUE(m.post());
    EXPECT_NEAR(m.item_number("3N9", "ILOSC"), 0, kEps);
    EXPECT_NEAR(m.item_number("2N9", "ILOSC"), -3, kEps);
}

TEST(AutoGG, AfterTheMonthHasEndedNothingIsPreparedNorPosted) {
    ReturnMonth m;
    m.outlet("3", "A1", 7);
    m.line({{"MAG", T("2")}, {"INDEKS", T("A1")}, {"ILOSC", N(-7)}});
    m.s().vars().set("HH", T("26\\02"));
    m.db.tree().file("AUTO_GG.TXT");
    // Five days into March: February's last day is less than ten days ago.
    m.db.clock().set(*make_date(2026, 3, 5), db::testing::kTestSeconds);
    m.s().areas().select(kBufferArea);
    EXPECT_FALSE(AUTO_GG(m.s(), '3'));
    EXPECT_TRUE(m.lines().empty());
    m.line({{"MAG", T("2")}, {"INDEKS", T("A1")}, {"ILOSC", N(-7)}});
    EXPECT_TRUE(db::OUT_NET(m.s()));
    EXPECT_EQ(m.records(kHeaderArea), 0u);
    EXPECT_EQ(m.records(kLineArea), 0u);
    EXPECT_NEAR(m.item_number("3A1", "ILOSC"), 7, kEps);
}

TEST(AutoGG, LinesLeftInTheBufferAreHandedToTheHooksAndDropped) {
    ReturnMonth m;
    m.line({{"MAG", T("2")}, {"INDEKS", T("X1")}, {"ILOSC", N(-1)}});
    m.s().vars().set("M_VELTRANO", T("V1"));
    EXPECT_TRUE(AUTO_GG(m.s(), '5'));
    EXPECT_EQ(m.hooks_called, (std::vector<std::string>{"Zw_rez_wyjscie", "Zap_Veltrano"}));
    EXPECT_EQ(m.s().vars().get("M_VELTRANO").as_text(), "");
    EXPECT_TRUE(m.lines().empty());
    // An empty buffer is handed to nobody.
    EXPECT_TRUE(AUTO_GG(m.s(), '6'));
    EXPECT_EQ(m.hooks_called.size(), 2u);
}

TEST(AutoGG, TypeHeldByAnotherStationPreparesNoDocument) {
    ReturnMonth m;
    m.outlet("3", "A1", 7);
    m.type({{"RD", T("GG ")}, {"NRD", N(4)}});
    auto other = m.db.open_other("26/03/slow.dbf");
    ASSERT_TRUE(other->lock_record(1));
    EXPECT_FALSE(AUTO_GG(m.s(), '3'));
    EXPECT_TRUE(m.lines().empty());
    ASSERT_TRUE(other->unlock().ok());
    EXPECT_NEAR(m.at(kTypeArea, "GG ").table().number("NRD"), 4, kEps);
}

TEST(AutoGG, SignOffReturnsEveryStockedOutletUnderANumberOfItsOwn) {
    ReturnMonth m;
    m.db.tree().file("AUTO_GG.TXT");
    m.outlet("1", "A1", 2);
    m.outlet("3", "A1", 0);
    m.outlet("4", "A1", 3);
    m.outlet("4", "B2", 1);
    m.outlet("9", "A1", 4);
    EXPECT_TRUE(db::OUT_NET(m.s()));

    // One document per stocked outlet; every warehouse drew a number (1, 3 to 9), so the
    // documents of 1, 4 and 9 carry 1, 3 and 8.
    std::set<std::string> headers;
    table::Area& dowod = m.area(kHeaderArea);
    for ((void)dowod.go_top(); !dowod.eof(); (void)dowod.skip()) {
        headers.insert(dowod.table().text("RD") + dowod.table().text("NRD") +
                       dowod.table().text("ODB"));
    }
    EXPECT_EQ(headers, (std::set<std::string>{"GG        11-MAG   ", "GG        34-MAG   ",
                                              "GG        89-MAG   "}));
    EXPECT_EQ(m.records(kLineArea), 4u);
    EXPECT_NEAR(m.at(kTypeArea, "GG ").table().number("NRD"), 8, kEps);
    for (const char* outlet : {"1A1", "3A1", "4A1", "4B2", "9A1"}) {
        EXPECT_NEAR(m.item_number(outlet, "ILOSC"), 0, kEps) << outlet;
    }
    EXPECT_NEAR(m.item_number("2A1", "ILOSC"), 1 + 2 + 3 + 4, kEps);
    EXPECT_NEAR(m.item_number("2B2", "ILOSC"), 1, kEps);
    EXPECT_TRUE(m.type_free());
}

}  // namespace
}  // namespace vq5::tasks::posting
