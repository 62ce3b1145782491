// Prices from a delivered asss.dbf: the purchase price always (from the last receipt when the
// delivered one is 0), the name only in REP_CENA and only when delivered, the selling prices
// only upwards and only from the price record of the item's own warehouse; the opening balance
// revalued at the new purchase prices with the rounding offset; the minimum-price floor.
#include <gtest/gtest.h>

#include "tasks/update/update_fixture.h"

namespace vq5::tasks::testing {
namespace {

// The stock table, the document lines and the document headers of the current month.
const std::string kAs = "26/03/as.dbf";
const std::string kDow = "26/03/dow.dbf";
const std::string kDowod = "26/03/dowod.dbf";

// The delivered price table; the purchase prices CENA0 and CENA_PZ carry six decimals, the selling
// prices two.
std::vector<table::FieldDef> price_fields() {
    return {{"MAG", 'C', 1},       {"INDEKS", 'C', 8},      {"NAZWA", 'C', 30},
            {"CENA0", 'N', 16, 6}, {"CENA_PZ", 'N', 16, 6}, {"CENA", 'N', 14, 2},
            {"CENA2", 'N', 14, 2}, {"CENAM", 'N', 14, 2},   {"CENA2M", 'N', 14, 2},
            {"PODATEK0", 'C', 2}};
}

Row item(const std::string& mag, const std::string& indeks, Row more = {}) {
    Row r = {{"MAG", T(mag)}, {"INDEKS", T(indeks)}};
    r.insert(r.end(), more.begin(), more.end());
    return r;
}

// One expected field value of one record.
struct Expect {
    std::uint32_t recno;
    std::string field;
    Value value;
};

// Text is compared after trimming the right side, numbers with EXPECT_DOUBLE_EQ. A field of the
// other kind reads as "?" or -999, so it fails as a plain mismatch.
void expect_fields(UpdateSession& u, const std::string& file, const std::vector<Expect>& after,
                   const std::string& what) {
    for (const Expect& e : after) {
        const Value got = u.field(file, e.recno, e.field);
        if (e.value.is_text()) {
            EXPECT_EQ(rtrim(got.is_text() ? got.as_text() : "?"), e.value.as_text())
                << what << ": record " << e.recno << " " << e.field;
        } else {
            EXPECT_DOUBLE_EQ(got.is_number() ? got.as_number() : -999, e.value.as_number())
                << what << ": record " << e.recno << " " << e.field;
        }
    }
}

// counted is the number the task must report as "N zmian cen"; only a higher selling price adds to
// it.
struct PriceCase {
    const char* what;
    std::vector<Row> items;
    std::vector<Row> prices;
    std::vector<Expect> after;  // in the stock table
    int counted;
};

// A delivered CENA0 of 0 takes CENA_PZ 12.5, and an equal CENA is not counted. With an equal CENA,
// the delivered CENA2, CENAM and PODATEK0 are ignored, while CENA0 and NAZWA are still taken. CENA
// 11 above 10 brings CENA, CENA2, CENAM, CENA2M and PODATEK0, and counts 1.
const std::vector<PriceCase>& price_cases() {
    // A lower CENA of 9.99 takes no selling price, but CENA0 1 is still taken. The warehouse case
    // lists warehouse 2 first, so each card must find its own warehouse's record; both prices are
    // higher, giving 2. A blank name keeps the item's. Warehouse 3 has no card, so nothing is
    // added and 1/A keeps CENA0 0.
    static const std::vector<PriceCase> cases = {
        {"a delivered purchase price of 0 takes the last receipt's",
         {item("1", "A", {{"CENA0", N(5, 6)}, {"CENA", N(20)}})},
         {item("1", "A", {{"CENA0", N(0, 6)}, {"CENA_PZ", N(12.5, 6)}, {"CENA", N(20)}})},
         {{1, "CENA0", N(12.5)}, {1, "CENA", N(20)}},
         0},
        {"an equal selling price changes only the purchase price and the name",
         {item("1", "A",
               {{"NAZWA", T("STARA")},
                {"CENA0", N(5, 6)},
                {"CENA", N(10)},
                {"CENA2", N(12.3)},
                {"CENAM", N(9)},
                {"PODATEK0", T("23")}})},
         {item("1", "A",
               {{"NAZWA", T("NOWA")},
                {"CENA0", N(7, 6)},
                {"CENA", N(10)},
                {"CENA2", N(99)},
                {"CENAM", N(99)},
                {"PODATEK0", T(" 8")}})},
         {{1, "CENA0", N(7)},
          {1, "NAZWA", T("NOWA")},
          {1, "CENA2", N(12.3)},
          {1, "CENAM", N(9)},
          {1, "PODATEK0", T("23")}},
         0},
        {"a higher selling price takes all five values",
         {item("1", "A", {{"CENA", N(10)}, {"PODATEK0", T(" 8")}})},
         {item("1", "A",
               {{"CENA0", N(8, 6)},
                {"CENA", N(11)},
                {"CENA2", N(13.53)},
                {"CENAM", N(9.5)},
                {"CENA2M", N(11.69)},
                {"PODATEK0", T("23")}})},
         {{1, "CENA", N(11)},
          {1, "CENA2", N(13.53)},
          {1, "CENAM", N(9.5)},
          {1, "CENA2M", N(11.69)},
          {1, "PODATEK0", T("23")},
          {1, "CENA0", N(8)}},
         1},
        {"a lower selling price is never taken",
         {item("1", "A", {{"CENA", N(10)}, {"CENA2", N(12.3)}})},
         {item("1", "A", {{"CENA0", N(1, 6)}, {"CENA", N(9.99)}, {"CENA2", N(1)}})},
         {{1, "CENA", N(10)}, {1, "CENA2", N(12.3)}, {1, "CENA0", N(1)}},
         0},
        {"the same code in two warehouses takes only its own warehouse's prices",
         {item("1", "X", {{"CENA", N(10)}}), item("2", "X", {{"CENA", N(20)}})},
         {item("2", "X", {{"CENA0", N(4, 6)}, {"CENA", N(25)}}),
          item("1", "X", {{"CENA0", N(3, 6)}, {"CENA", N(15)}})},
         {{1, "CENA", N(15)}, {1, "CENA0", N(3)}, {2, "CENA", N(25)}, {2, "CENA0", N(4)}},
         2},
        {"a blank delivered name keeps the item's",
         {item("1", "A", {{"NAZWA", T("JAJA L")}})},
         {item("1", "A", {{"CENA0", N(2, 6)}})},
         {{1, "NAZWA", T("JAJA L")}, {1, "CENA0", N(2)}},
         0},
        {"a price without an item adds none",
         {item("1", "A", {{"CENA", N(1)}})},
         {item("3", "A", {{"CENA0", N(2, 6)}, {"CENA", N(5)}})},
         {{1, "CENA", N(1)}, {1, "CENA0", N(0)}},
         0},
    };
    return cases;
}

// Each case runs in a fresh session with its own stock and delivery.
TEST(RepCena, TakesPricesAsTheRulesSay) {
    for (const PriceCase& c : price_cases()) {
        UpdateSession u;
        u.stock(c.items);
        u.delivered("asss.dbf", price_fields(), c.prices);
        EXPECT_TRUE(u.run("Rep_Cena").as_logical()) << c.what;
        expect_fields(u, kAs, c.after, c.what);
        // No price record ever adds a stock card.
        EXPECT_EQ(u.db.records_in(kAs), c.items.size()) << c.what;
        EXPECT_TRUE(u.showed(std::to_string(c.counted) + " zmian cen")) << c.what;
        EXPECT_EQ(u.messages().back(), "Koniec") << c.what;
        EXPECT_TRUE(u.exists("asss.dbf")) << c.what << ": the delivered table stays";
    }
}

// The delivered name NOWA is not taken. CENA 11 is higher than 10 and is taken, as is CENA0 3.
// ASSS_BO.DBF is created beforehand and expected to remain, as does asss.dbf.
TEST(RepCenaBO, KeepsTheNamesAndTakesThePrices) {
    UpdateSession u;
    u.stock({item("1", "A", {{"NAZWA", T("STARA")}, {"CENA", N(10)}})});
    u.delivered("asss.dbf", price_fields(),
                {item("1", "A", {{"NAZWA", T("NOWA")}, {"CENA0", N(3, 6)}, {"CENA", N(11)}})});
    u.touch("ASSS_BO.DBF");
    // Empty month documents, so there is no opening balance to revalue.
    u.documents({}, {});
    EXPECT_TRUE(u.run("Rep_CenaBO").as_logical());
    // The task's first message is its own name.
    EXPECT_EQ(u.messages().front(), "Rep_CenaBO");
    EXPECT_EQ(u.text(kAs, 1, "NAZWA"), "STARA");
    EXPECT_DOUBLE_EQ(u.number(kAs, 1, "CENA"), 11);
    EXPECT_DOUBLE_EQ(u.number(kAs, 1, "CENA0"), 3);
    EXPECT_TRUE(u.exists("asss.dbf"));
    EXPECT_TRUE(u.exists("ASSS_BO.DBF"));
}

// A document header whose WARTOSC0 and NETTO (four decimals) start from the same value.
Row header(const std::string& rd, const std::string& nrd, double wartosc0) {
    return {{"RD", T(rd)}, {"NRD", T(nrd)}, {"WARTOSC0", N(wartosc0)}, {"NETTO", N(wartosc0, 4)}};
}

// A line in warehouse 1 whose CENA0 and CENA both start at the given price, with six decimals.
Row line(const std::string& rd, const std::string& nrd, const std::string& lp,
         const std::string& indeks, double ilosc, double cena, double wartosc) {
    return {{"RD", T(rd)},         {"NRD", T(nrd)},       {"LP", T(lp)},
            {"MAG", T("1")},       {"INDEKS", T(indeks)}, {"ILOSC", N(ilosc, 3)},
            {"CENA0", N(cena, 6)}, {"CENA", N(cena, 6)},  {"WARTOSC", N(wartosc)}};
}

// Only BO lines are revalued; the FV header and line keep 50 and 9.
TEST(RepCenaBO, RevaluesTheOpeningBalanceWithTheRoundingOffset) {
    UpdateSession u;
    u.stock({item("1", "B", {{"CENA0", N(1, 6)}}), item("1", "C", {{"CENA0", N(1, 6)}})});
    u.delivered(
        "asss.dbf", price_fields(),
        {item("1", "B", {{"CENA0", N(2.335, 6)}}), item("1", "C", {{"CENA0", N(0.0725, 6)}})});
    u.documents({header("FV ", "1", 50), header("BO ", "1", 99)},
                {line("BO ", "1", "  1", "B", 3, 1, 3), line("BO ", "1", "  3", "C", 2, 1, 2),
                 // an item the stock table does not hold: its old value goes to the header
                 line("BO ", "1", "  2", "GONE", 2, 2, 4), line("FV ", "1", "  1", "B", 1, 9, 9)});
    EXPECT_TRUE(u.run("Rep_CenaBO").as_logical());

    // 3 x 2.335 is the amount 7.005; 2 x 0.0725 is 0.145, a hair below the half as a double:
    // only the rounding offset makes it 0.15.
    expect_fields(u, kDow,
                  {{1, "CENA0", N(2.335)},
                   {1, "CENA", N(2.335)},
                   {1, "WARTOSC", N(7.01)},
                   {2, "CENA", N(0.0725)},
                   {2, "WARTOSC", N(0.15)},
                   {3, "CENA", N(2)},
                   {3, "WARTOSC", N(4)},
                   {4, "CENA", N(9)},
                   {4, "WARTOSC", N(9)}},
                  "lines");
    // The BO header becomes the sum of its lines, 7.01 + 0.15 + 4 = 11.16, in place of 99; NETTO
    // follows WARTOSC0.
    expect_fields(u, kDowod,
                  {{1, "WARTOSC0", N(50)},
                   {1, "NETTO", N(50)},
                   {2, "WARTOSC0", N(11.16)},
                   {2, "NETTO", N(11.16)}},
                  "headers");
    EXPECT_EQ(u.messages().back(), "Koniec");
}

// With no BO document, dow, dowod and their first index files stay byte-identical, and only the
// stock card's CENA0 changes, to 2.5.
TEST(RepCenaBO, AMonthWithoutOpeningBalanceChangesOnlyTheStockItems) {
    UpdateSession u;
    u.stock({item("1", "B", {{"CENA0", N(1, 6)}})});
    u.delivered("asss.dbf", price_fields(), {item("1", "B", {{"CENA0", N(2.5, 6)}})});
    u.documents({header("FV ", "1", 50)}, {line("FV ", "1", "  1", "B", 3, 1, 3)});
    const std::vector<std::string> documents = {kDow, kDowod, "26/03/dow1.ntx", "26/03/dowod1.ntx"};
    const std::string before = u.bytes_of(documents);
    EXPECT_TRUE(u.run("Rep_CenaBO").as_logical());
    EXPECT_EQ(u.bytes_of(documents), before);
    EXPECT_DOUBLE_EQ(u.number(kAs, 1, "CENA0"), 2.5);
}

// The CENAM and CENA2M expected after the run, and whether the item adds to the reported count.
struct FloorCase {
    const char* what;
    Row item;
    double cenam, cena2m;
    bool counted;
};

// The floor is ten percent above the higher of CENA0 and CENA_PZ: 10 gives 11 and 2.5 gives 2.75.
// CENA2M is the floor with the rate added, 11 × 1.23 = 13.53; ZW adds none. B already has CENAM at
// 11 and keeps even its CENA2M of 1. D's 7 is above its floor of 1.1.
TEST(RepCenaM, RaisesMinimumPricesToTheFloor) {
    const FloorCase cases[] = {
        {"10.00 and 9.00 give the floor 11.00, at 23 % 13.53",
         item("1", "A",
              {{"CENA0", N(10, 6)}, {"CENA_PZ", N(9, 6)}, {"PODATEK0", T("23")}, {"CENAM", N(5)}}),
         11, 13.53, true},
        {"an item already at the floor is left and not counted",
         item("1", "B",
              {{"CENA0", N(10, 6)}, {"PODATEK0", T("23")}, {"CENAM", N(11)}, {"CENA2M", N(1)}}),
         11, 1, false},
        {"the receipt price when it is the higher; no rate for ZW",
         item("1", "C", {{"CENA0", N(1, 6)}, {"CENA_PZ", N(2.5, 6)}, {"PODATEK0", T("ZW")}}), 2.75,
         2.75, true},
        {"a minimum above the floor stays",
         item("1", "D", {{"CENA0", N(1, 6)}, {"CENAM", N(7)}, {"CENA2M", N(8)}}), 7, 8, false},
    };
    UpdateSession u;
    std::vector<Row> items;
    for (const FloorCase& c : cases) items.push_back(c.item);
    u.stock(items);
    // The marker file is created before the run and must be gone afterwards.
    u.touch("REPCENAM.TXT");
    EXPECT_TRUE(u.run("rep_cenam").as_logical());
    int counted = 0;
    // Stock records follow the order of the cases, so case i is record i + 1.
    for (std::uint32_t i = 0; i < std::size(cases); ++i) {
        EXPECT_DOUBLE_EQ(u.number(kAs, i + 1, "CENAM"), cases[i].cenam) << cases[i].what;
        EXPECT_DOUBLE_EQ(u.number(kAs, i + 1, "CENA2M"), cases[i].cena2m) << cases[i].what;
        counted += cases[i].counted;
    }
    EXPECT_EQ(counted, 2);
    // The count in the last message matches the two counted cases, padded to width 6.
    EXPECT_EQ(u.messages().back(), "Zrobilem     2 zmian CENAM");
    EXPECT_FALSE(u.exists("REPCENAM.TXT"));
}

}  // namespace
}  // namespace vq5::tasks::testing
