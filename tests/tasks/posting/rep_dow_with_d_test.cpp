// Posting a document from the station's buffer on fixture months: the header, its lines and
// totals, the number drawn, the list price with price levels, the card customer, and the stock
// effects of every kind of document line, each against the item records afterwards.
#include "tasks/posting/rep_dow_with_d.h"

#include <gtest/gtest.h>

#include <string>

#include "posting_fixture.h"
#include "tasks/posting/deza_nrd.h"

namespace vq5::tasks::posting {
namespace {

using namespace testing;

constexpr double kEps = 1e-6;

// A type, an item with stock and a one-line buffer for it.
void sale_setup(PostingMonth& m, const std::string& rd = "FV ") {
    m.type({{"RD", T(rd)},
            {"OPIS", T("FAKTURA VAT")},
            {"R_P", T("R")},
            {"S_Z", T("S")},
            {"NRD", N(41)}});
    m.item({{"MAG", T("1")},
            {"INDEKS", T("A1")},
            {"NAZWA", T("TOWAR A")},
            {"ILOSC", N(10)},
            {"CENA0", N(8)},
            {"CENA", N(10)},
            {"CENA2", N(12.3)},
            {"PODATEK0", T("23")}});
    m.header(rd);
}

TEST(Posting, GrossLineGivesItsValueAndNetAndVatToTheHeader) {
    PostingMonth m;
    sale_setup(m);
    m.line({{"R_P", T("R")},
            {"S_Z", T("S")},
            {"MAG", T("1")},
            {"INDEKS", T("A1")},
            {"NAZWA", T("TOWAR A")},
            {"NB", T("B")},
            {"ILOSC", N(2)},
            {"CENA", N(12.3)},
            {"PODATEK", N(4.6)},
            {"PODATEK0", T("23")}});
    EXPECT_TRUE(REP_DOW_WITH_D(m.s()));

    table::Area& dowod = m.area(kHeaderArea);
    EXPECT_EQ(dowod.table().text("NRD"), "      42");  // the counter 41 plus one
    EXPECT_NEAR(dowod.table().number("NETTO"), 20.00, kEps);
    EXPECT_NEAR(dowod.table().number("VAT"), 4.60, kEps);
    EXPECT_NEAR(m.at(kTypeArea, "FV ").table().number("NRD"), 42, kEps);
    table::Area& dow = m.at(kLineArea, "FV       42  1");
    EXPECT_NEAR(dow.table().number("WARTOSC"), 24.60, kEps);
    EXPECT_EQ(dow.table().text("LP"), "  1");
    EXPECT_EQ(dow.table().text("ODB"), "ODB1    ");
    EXPECT_NEAR(m.item_number("1A1", "ILOSC"), 8, kEps);
    EXPECT_NEAR(m.item_number("1A1", "B_R_I_SD"), 2, kEps);
    // The buffer keeps the value it was posted with, in physical order at its first line.
    EXPECT_NEAR(m.area(kBufferArea).table().number("WARTOSC"), 24.60, kEps);
    EXPECT_EQ(m.area(kBufferArea).recno(), 1u);
}

TEST(Posting, TheThousandthAndFollowingLinesAreNumberedByBytes) {
    PostingMonth m;
    sale_setup(m);
    for (int i = 0; i < 1001; ++i) {
        m.line({{"R_P", T("R")},
                {"S_Z", T("S")},
                {"MAG", T("1")},
                {"INDEKS", T("A1")},
                {"ILOSC", N(0.001)},
                {"CENA", N(1)}});
    }
    EXPECT_TRUE(REP_DOW_WITH_D(m.s()));
    EXPECT_EQ(m.records(kLineArea), 1001u);
    table::Area& dow = m.area(kLineArea);
    ASSERT_TRUE(dow.go_bottom().ok());
    EXPECT_EQ(dow.table().text("LP"), "99;");
    ASSERT_TRUE(dow.skip(-1).ok());
    EXPECT_EQ(dow.table().text("LP"), "99:");
    ASSERT_TRUE(dow.skip(-1).ok());
    EXPECT_EQ(dow.table().text("LP"), "999");
}

struct LevelCase {
    const char* what;
    int type_level;
    double list_price;
};

class PriceLevels : public ::testing::TestWithParam<LevelCase> {};

TEST_P(PriceLevels, ListPriceLiesBetweenTheItemPriceAndItsMinimum) {
    PostingMonth m;
    m.s().vars().set("J_POZIOM", N(3));
    m.type(
        {{"RD", T("FV ")}, {"R_P", T("R")}, {"S_Z", T("S")}, {"POZIOM", N(GetParam().type_level)}});
    m.item(
        {{"MAG", T("1")}, {"INDEKS", T("A1")}, {"ILOSC", N(5)}, {"CENA", N(10)}, {"CENAM", N(8)}});
    m.header("FV ");
    m.line({{"R_P", T("R")},
            {"S_Z", T("S")},
            {"MAG", T("1")},
            {"INDEKS", T("A1")},
            {"NB", T("N")},
            {"ILOSC", N(1)},
            {"CENA", N(9.5)}});
    EXPECT_TRUE(REP_DOW_WITH_D(m.s()));
    EXPECT_NEAR(m.at(kLineArea, "FV        1  1").table().number("CENA_N"), GetParam().list_price,
                kEps);
}

INSTANTIATE_TEST_SUITE_P(Cases, PriceLevels,
                         ::testing::Values(LevelCase{"level_1", 1, 10.00},
                                           LevelCase{"level_2", 2, 9.00},
                                           LevelCase{"level_3", 3, 8.00}),
                         [](const auto& info) { return std::string(info.param.what); });

TEST(Posting, TransferAddsToTheTargetAtTheAveragePurchasePrice) {
    PostingMonth m;
    m.type({{"RD", T("MM ")}, {"OPIS", T("PRZESUNIECIE")}, {"R_P", T("M")}, {"S_Z", T("D")}});
    m.item({{"MAG", T("1")},
            {"INDEKS", T("A1")},
            {"NAZWA", T("TOWAR A")},
            {"ILOSC", N(5)},
            {"CENA0", N(3)},
            {"CENA", N(4)}});
    m.item({{"MAG", T("3")},
            {"INDEKS", T("A1")},
            {"NAZWA", T("TOWAR A")},
            {"ILOSC", N(10)},
            {"CENA0", N(2)}});
    m.header("MM ", "3       ");
    m.line({{"R_P", T("M")},
            {"S_Z", T("D")},
            {"MAG", T("1")},
            {"INDEKS", T("A1")},
            {"ILOSC", N(5)},
            {"CENA0", N(3)},
            {"CENA", N(3)}});
    EXPECT_TRUE(REP_DOW_WITH_D(m.s()));
    EXPECT_NEAR(m.item_number("1A1", "ILOSC"), 0, kEps);
    EXPECT_NEAR(m.item_number("3A1", "ILOSC"), 15, kEps);
    EXPECT_NEAR(m.item_number("3A1", "CENA0"), 2.333333, kEps);
    EXPECT_NEAR(m.item_number("3A1", "B_P_I"), 5, kEps);
    // The target had no selling price: it takes the source's.
    EXPECT_NEAR(m.item_number("3A1", "CENA"), 4, kEps);
}

TEST(Posting, TransferIntoAWarehouseWithoutTheItemAddsIt) {
    PostingMonth m;
    m.type({{"RD", T("MM ")}, {"R_P", T("M")}, {"S_Z", T("D")}});
    m.item({{"MAG", T("1")},
            {"INDEKS", T("A1")},
            {"NAZWA", T("TOWAR A")},
            {"ILOSC", N(5)},
            {"CENA0", N(3)},
            {"CENA", N(4)},
            {"ATEST", T("AT-7")}});
    m.header("MM ", "4       ");
    m.line({{"R_P", T("M")},
            {"S_Z", T("D")},
            {"MAG", T("1")},
            {"INDEKS", T("A1")},
            {"ILOSC", N(2)},
            {"CENA0", N(3)},
            {"CENA", N(3)}});
    EXPECT_TRUE(REP_DOW_WITH_D(m.s()));
    EXPECT_NEAR(m.item_number("4A1", "ILOSC"), 2, kEps);
    EXPECT_EQ(m.at(kStockArea, "4A1").table().text("NAZWA"), "TOWAR A" + std::string(23, ' '));
    EXPECT_EQ(trim(m.at(kStockArea, "4A1").table().text("ATEST")), "AT-7");
    EXPECT_NEAR(m.item_number("1A1", "ILOSC"), 3, kEps);
}

struct CardCase {
    const char* what;
    const char* customer;
    const char* booked_on;
};

class CardSale : public ::testing::TestWithParam<CardCase> {};

TEST_P(CardSale, IsBookedOnTheCardCustomerUnlessTheCustomerIsPol) {
    PostingMonth m;
    sale_setup(m);
    m.s().vars().set("M_ODB", T(GetParam().customer));
    m.s().vars().set("M_SPZ", T("C"));
    m.s().vars().set("M_NODB", T("Jan Kowalski"));
    m.line({{"R_P", T("R")},
            {"S_Z", T("S")},
            {"MAG", T("1")},
            {"INDEKS", T("A1")},
            {"ILOSC", N(1)},
            {"CENA", N(10)}});
    EXPECT_TRUE(REP_DOW_WITH_D(m.s()));
    EXPECT_EQ(m.area(kHeaderArea).table().text("ODB"), GetParam().booked_on);
    const bool card = std::string(GetParam().booked_on) == "POLKARD ";
    EXPECT_EQ(m.records(kCustomerArea), card ? 1u : 0u);
    if (card) {
        EXPECT_EQ(trim(m.at(kCustomerArea, "POLKARD ").table().text("NODB")), "Jan Kowalski");
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, CardSale,
                         ::testing::Values(CardCase{"pol_customer_kept", "POLMAR  ", "POLMAR  "},
                                           CardCase{"other_customer_on_card", "KOWALSKI",
                                                    "POLKARD "}),
                         [](const auto& info) { return std::string(info.param.what); });

TEST(Posting, DezaNumberFreeIsKeptAndTakenIsMovedPastWithTheCounter) {
    PostingMonth m;
    m.type({{"RD", T("SD ")}, {"R_P", T("R")}, {"S_Z", T("S")}, {"NRD", N(5)}});
    m.add(kHeaderArea, {{"RD", T("SD ")}, {"NRD", T("       7")}});
    m.add(kHeaderArea, {{"RD", T("SD ")}, {"NRD", T("       8")}});
    m.at(kTypeArea, "SD ");
    m.s().areas().select(kBufferArea);
    EXPECT_EQ(DEZA_NRD(m.s(), "SD ", "       6"), "       6");
    EXPECT_NEAR(m.at(kTypeArea, "SD ").table().number("NRD"), 5, kEps);
    EXPECT_EQ(DEZA_NRD(m.s(), "SD ", "       7"), "       9");
    EXPECT_NEAR(m.at(kTypeArea, "SD ").table().number("NRD"), 9, kEps);
    EXPECT_EQ(m.s().areas().current_number(), kBufferArea);
}

// One row per kind of document line of the stock-effects table.
struct StockCase {
    const char* what;
    const char* r_p;
    const char* s_z;
    std::string regon = "";
    std::string fv_changes = "T";
    double stock_after;  // from 10
    double issued;       // B_R_I
    double received;     // B_P_I
};

class StockEffects : public ::testing::TestWithParam<StockCase> {};

TEST_P(StockEffects, MoveTheItemOfTheLine) {
    const StockCase& c = GetParam();
    PostingMonth m("HURTOWNIA TESTOWA", c.regon);
    m.s().vars().set("J_FVZMIENI", T(c.fv_changes));
    m.type({{"RD", T("XX ")}, {"R_P", T(c.r_p)}, {"S_Z", T(c.s_z)}});
    m.item({{"MAG", T("1")}, {"INDEKS", T("A1")}, {"ILOSC", N(10)}, {"REZERWA0", N(5)}});
    m.header("XX ", "8       ");
    m.line({{"R_P", T(c.r_p)},
            {"S_Z", T(c.s_z)},
            {"MAG", T("1")},
            {"INDEKS", T("A1")},
            {"ILOSC", N(3)},
            {"CENA", N(2)}});
    EXPECT_TRUE(REP_DOW_WITH_D(m.s()));
    EXPECT_NEAR(m.item_number("1A1", "ILOSC"), c.stock_after, kEps);
    EXPECT_NEAR(m.item_number("1A1", "B_R_I"), c.issued, kEps);
    EXPECT_NEAR(m.item_number("1A1", "B_P_I"), c.received, kEps);
    const bool reserves = (std::string(c.r_p) == "R" || std::string(c.r_p) == "M") && c.issued > 0;
    EXPECT_NEAR(m.item_number("1A1", "REZERWA0"), reserves ? 2 : 5, kEps);
    EXPECT_EQ(m.records(kLineArea), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StockEffects,
    ::testing::Values(StockCase{"issue_R", "R", "S", "", "T", 7, 3, 0},
                      StockCase{"transfer_M", "M", "D", "", "T", 7, 3, 0},
                      StockCase{"sale_correction_KS", "K", "S", "", "T", 7, 3, 0},
                      StockCase{"receipt_P", "P", "Z", "", "T", 13, 0, 3},
                      StockCase{"purchase_correction_KZ", "K", "Z", "", "T", 13, 0, 3},
                      StockCase{"other_kind_KD", "K", "D", "", "T", 10, 0, 0},
                      StockCase{"makers_own_invoice", "R", "S", "555-010-20-30", "T", 10, 0, 0},
                      StockCase{"invoices_change_no_stock", "R", "S", "", "N", 10, 0, 0},
                      StockCase{"makers_own_other_issue", "R", "D", "555-010-20-30", "T", 7, 3, 0}),
    [](const auto& info) { return std::string(info.param.what); });

TEST(Posting, ReceiptSetsLastReceiptAndPurchasePrice) {
    PostingMonth m;
    m.type({{"RD", T("PZ ")}, {"R_P", T("P")}, {"S_Z", T("Z")}});
    m.item({{"MAG", T("1")}, {"INDEKS", T("A1")}, {"CENA_PZ", N(4)}});
    m.header("PZ ", "DOST1   ");
    m.s().vars().set("M_TEZ", N(30));
    m.line({{"R_P", T("P")},
            {"S_Z", T("Z")},
            {"MAG", T("1")},
            {"INDEKS", T("A1")},
            {"ILOSC", N(6)},
            {"CENA", N(5)}});
    EXPECT_TRUE(REP_DOW_WITH_D(m.s()));
    table::Table& as = m.at(kStockArea, "1A1").table();
    EXPECT_NEAR(as.number("CENA_PZ"), 5, kEps);
    EXPECT_EQ(as.text("RD_PZ"), "PZ ");
    EXPECT_EQ(as.text("NRD_PZ"), "       1");
    EXPECT_EQ(as.text("S_Z_PZ"), "Z");
    EXPECT_NEAR(as.number("ILOSC_PZ"), 6, kEps);
    EXPECT_NEAR(as.number("TEZ_PZ"), 30, kEps);
    EXPECT_EQ(as.date("DATA_PZ"), *make_date(2026, 3, 15));
    // A purchase type remarks its time of entry when it has no remark.
    EXPECT_EQ(m.area(kHeaderArea).table().text("ODBIORCA").substr(0, 32),
              "12:00:37 15.03.2026 - PISZ NR FV");
}

struct OpeningCase {
    const char* what;
    double last_price_before;
    double last_price_after;
};

class OpeningBalance : public ::testing::TestWithParam<OpeningCase> {};

TEST_P(OpeningBalance, KeepsAnExistingLastPurchasePrice) {
    PostingMonth m;
    m.type({{"RD", T("BO ")}, {"R_P", T("P")}, {"S_Z", T("D")}});
    m.item({{"MAG", T("1")}, {"INDEKS", T("A1")}, {"CENA_PZ", N(GetParam().last_price_before)}});
    m.header("BO ");
    m.line({{"R_P", T("P")},
            {"S_Z", T("D")},
            {"MAG", T("1")},
            {"INDEKS", T("A1")},
            {"ILOSC", N(6)},
            {"CENA", N(5)}});
    EXPECT_TRUE(REP_DOW_WITH_D(m.s()));
    EXPECT_NEAR(m.item_number("1A1", "CENA_PZ"), GetParam().last_price_after, kEps);
    EXPECT_NEAR(m.item_number("1A1", "ILOSC"), 6, kEps);
    // An opening balance is no receipt of goods: the last receipt stays as it was.
    EXPECT_EQ(m.at(kStockArea, "1A1").table().text("RD_PZ"), "   ");
}

INSTANTIATE_TEST_SUITE_P(Cases, OpeningBalance,
                         ::testing::Values(OpeningCase{"price_kept", 4, 4},
                                           OpeningCase{"price_set", 0, 5}),
                         [](const auto& info) { return std::string(info.param.what); });

struct SupplierCase {
    const char* what;
    const char* item_supplier;
    const char* line_supplier;
    const char* after;
};

class SupplierCode : public ::testing::TestWithParam<SupplierCase> {};

TEST_P(SupplierCode, HashGoesOnlyIntoAnItemWithoutSupplier) {
    PostingMonth m;
    m.type({{"RD", T("PZ ")}, {"R_P", T("P")}, {"S_Z", T("Z")}});
    m.item({{"MAG", T("1")}, {"INDEKS", T("A1")}, {"ODB", T(GetParam().item_supplier)}});
    m.header("PZ ", "DOST1   ");
    m.line({{"R_P", T("P")},
            {"S_Z", T("Z")},
            {"MAG", T("1")},
            {"INDEKS", T("A1")},
            {"ILOSC", N(1)},
            {"CENA", N(5)},
            {"ODB", T(GetParam().line_supplier)}});
    EXPECT_TRUE(REP_DOW_WITH_D(m.s()));
    EXPECT_EQ(m.at(kStockArea, "1A1").table().text("ODB"), GetParam().after);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SupplierCode,
    ::testing::Values(SupplierCase{"hash_into_empty", "", "#", "#       "},
                      SupplierCase{"hash_not_over_supplier", "DOST9", "#", "DOST9   "},
                      SupplierCase{"supplier_over_supplier", "DOST9", "DOST1", "DOST1   "}),
    [](const auto& info) { return std::string(info.param.what); });

TEST(Posting, SaleCorrectionTakesReturnedGoodsIntoTheWarehouseItsTypeNames) {
    PostingMonth m;
    m.type({{"RD", T("KFV")}, {"OPIS", T("KOREKTA MAG=5")}, {"R_P", T("K")}, {"S_Z", T("S")}});
    m.item({{"MAG", T("1")}, {"INDEKS", T("A1")}, {"ILOSC", N(10)}});
    m.header("KFV");
    m.s().vars().set("M_NB", T("B"));
    m.line({{"R_P", T("K")}, {"S_Z", T("S")}, {"MAG", T("1")}, {"INDEKS", T("A1")},
            {"NAZWA", T("TOWAR A")}, {"ILOSC", N(-2)}, {"CENA", N(12.3)}, {"PODATEK0", T("23")}});
    m.line({{"R_P", T("K")}, {"S_Z", T("S")}, {"MAG", T("1")}, {"INDEKS", T("A1")},
            {"ILOSC", N(1)}, {"CENA", N(12.3)}});
    EXPECT_TRUE(REP_DOW_WITH_D(m.s()));
    // The returned line went to warehouse 5, whose item was made with gross and net prices.
    EXPECT_NEAR(m.item_number("5A1", "ILOSC"), 2, kEps);
    EXPECT_NEAR(m.item_number("5A1", "CENA2"), 12.3, kEps);
    EXPECT_NEAR(m.item_number("5A1", "CENA"), 10, kEps);
    EXPECT_NEAR(m.item_number("1A1", "ILOSC"), 9, kEps);
    EXPECT_EQ(m.area(kBufferArea).table().text("MAG"), "5");
}

TEST(Posting, RetailDocumentWithAReturnIsMarked) {
    PostingMonth m;
    sale_setup(m, "SD ");
    m.line({{"R_P", T("R")}, {"S_Z", T("S")}, {"MAG", T("1")}, {"INDEKS", T("A1")},
            {"ILOSC", N(-1)}, {"CENA", N(10)}});
    EXPECT_TRUE(REP_DOW_WITH_D(m.s()));
    EXPECT_EQ(m.area(kHeaderArea).table().text("ZAP"), "S");
    // A retail line without a price basis is gross.
    ASSERT_TRUE(m.area(kLineArea).go_top().ok());
    EXPECT_EQ(m.area(kLineArea).table().text("NB"), "B");
}

TEST(Posting, LineThatCannotBeAppendedIsLeftOutWithItsTotalsAndStock) {
    PostingMonth m;
    sale_setup(m);
    m.item({{"MAG", T("1")}, {"INDEKS", T("B2")}, {"ILOSC", N(10)}});
    m.line({{"R_P", T("R")},
            {"S_Z", T("S")},
            {"MAG", T("1")},
            {"INDEKS", T("A1")},
            {"ILOSC", N(1)},
            {"CENA", N(10)}});
    m.line({{"R_P", T("R")},
            {"S_Z", T("S")},
            {"MAG", T("1")},
            {"INDEKS", T("B2")},
            {"ILOSC", N(2)},
            {"CENA", N(10)}});
    // Another station holds the lines' table through the first line's whole wait (15 s on the
    // test's clock) and lets go before the second.
    auto other = m.db.open_other("26/03/dow.dbf");
    ASSERT_TRUE(other->lock_file());
    m.db.keys().on_read([&](const Screen&) {
        if (m.db.keys().elapsed_ms() > 15500 && other->holds_file_lock()) {
            ASSERT_TRUE(other->unlock().ok());
        }
    });
    EXPECT_FALSE(REP_DOW_WITH_D(m.s()));
    EXPECT_EQ(m.records(kHeaderArea), 1u);
    EXPECT_EQ(m.records(kLineArea), 1u);
    table::Area& dow = m.area(kLineArea);
    ASSERT_TRUE(dow.go_top().ok());
    EXPECT_EQ(dow.table().text("INDEKS"), "B2      ");
    EXPECT_EQ(dow.table().text("LP"), "  1");
    EXPECT_NEAR(m.item_number("1A1", "ILOSC"), 10, kEps);
    EXPECT_NEAR(m.item_number("1B2", "ILOSC"), 8, kEps);
    ASSERT_TRUE(m.area(kHeaderArea).go_top().ok());
    EXPECT_NEAR(m.area(kHeaderArea).table().number("NETTO"), 20, kEps);
}

TEST(Posting, HeaderThatCannotBeAppendedWritesNothingOfTheDocument) {
    PostingMonth m;
    sale_setup(m);
    m.line({{"R_P", T("R")},
            {"S_Z", T("S")},
            {"MAG", T("1")},
            {"INDEKS", T("A1")},
            {"ILOSC", N(1)},
            {"CENA", N(10)}});
    auto other = m.db.open_other("26/03/dowod.dbf");
    ASSERT_TRUE(other->lock_file());
    EXPECT_FALSE(REP_DOW_WITH_D(m.s()));
    EXPECT_EQ(m.db.keys().elapsed_ms(), 55000);
    EXPECT_EQ(m.records(kHeaderArea), 0u);
    EXPECT_EQ(m.records(kLineArea), 0u);
    EXPECT_NEAR(m.item_number("1A1", "ILOSC"), 10, kEps);
    EXPECT_EQ(m.area(kBufferArea).recno(), 1u);
}

}  // namespace
}  // namespace vq5::tasks::posting
