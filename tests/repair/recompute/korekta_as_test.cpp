// The recomputation runs on small months: the carried-over items merged before the pass, the
// receipt-first orders, the header close, the average from the value totals, TORVEL0.TXT's
// prices at both ends, the reconciliation to the opening balance, deviation mode, the
// item-change log, and the task as a station starts it by name (reset, run, run again).
#include "repair/recompute/korekta_as.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/console/key_codes.h"
#include "recompute_fixture.h"
#include "repair/recompute/recompute_task.h"
#include "repair/recompute/vorta_pos.h"
#include "state/var_text.h"

namespace vq5::repair::recompute {
namespace {

using namespace testing;

// RD of every line in the order of the area's index `position`.
std::vector<std::string> line_order(RecomputeMonth& m, int position) {
    // set_order switches the area's index; the caller passes the position of the index it wants
    // read.
    table::Area& lines = m.area(kLineArea);
    EXPECT_TRUE(lines.set_order(position).ok());
    std::vector<std::string> seen;
    EXPECT_TRUE(lines.go_top().ok());
    while (!lines.eof()) {
        // Type and number are trimmed and joined, e.g. "PZ4".
        seen.push_back(trim(lines.table().text("RD")) + trim(lines.table().text("NRD")));
        // A failed skip ends the walk, so the loop cannot go on forever.
        if (!lines.skip(1).ok()) break;
    }
    return seen;
}

// Only the markers are set; company and the rest stay default.
MonthSetup with_markers(std::vector<std::string> markers) {
    MonthSetup setup;
    setup.markers = std::move(markers);
    return setup;
}

double item_number(RecomputeMonth& m, const std::string& key, const char* field) {
    // -99999 marks an item that is missing; exists leaves the item area on the found record, which
    // the field read here and the reads after it rely on.
    return m.exists(kItemArea, key) ? m.area(kItemArea).table().number(field) : -99999;
}

TEST(KorektaAs, CarriedItemsAreMergedBeforeThePassAndTheirTableIsDeleted) {
    RecomputeMonth m;
    m.stock("1", "A1", 0, 5, {{"NAZWA", T("STARA NAZWA")}, {"CENA", N(3)}});
    const std::vector<table::FieldDef> carried = {{"MAG", 'C', 1},    {"INDEKS", 'C', 8},
                                                  {"NAZWA", 'C', 40}, {"CENA", 'N', 14, 2},
                                                  {"JM", 'C', 3},     {"PKWIU", 'C', 14}};
    // The carried-over items sit in the month's directory as as_.dbf.
    m.db.make_table("26/03/as_.dbf", carried);
    {
        auto t = m.db.open_other("26/03/as_.dbf", fs::ShareMode::exclusive);
        // Fields are set by position: MAG, INDEKS, NAZWA and CENA; JM and PKWIU stay blank.
        const auto add = [&](const char* mag, const char* indeks, const char* nazwa, double cena) {
            ASSERT_TRUE(t->append_blank().ok());
            ASSERT_TRUE(t->set(0, T(mag)).ok());
            ASSERT_TRUE(t->set(1, T(indeks)).ok());
            ASSERT_TRUE(t->set(2, T(nazwa)).ok());
            ASSERT_TRUE(t->set(3, N(cena)).ok());
        };
        add("1", "A1", "NOWA NAZWA", 0);  // a price of 0 is not taken
        add("2", "B7", "NOWY TOWAR", 9.5);
        // Neither warehouse "0" nor a blank index makes an item, which the count of 2 below
        // confirms.
        add("0", "C0", "MAGAZYN ZERO", 1);
        add("1", "", "BEZ INDEKSU", 1);
        ASSERT_TRUE(t->close().ok());
    }
    // A stale index beside the table, to show the merge deletes it as well.
    m.db.tree().file("26/03/as_.ntx", "old index");

    ASSERT_TRUE(KOREKTA_AS(m.s()));
    EXPECT_TRUE(m.exists(kItemArea, "1A1"));
    EXPECT_EQ(trim(m.area(kItemArea).table().text("NAZWA")), "NOWA NAZWA");
    // The carried price was 0, so the item keeps its own 3 while its name is replaced.
    EXPECT_DOUBLE_EQ(m.area(kItemArea).table().number("CENA"), 3);
    ASSERT_TRUE(m.exists(kItemArea, "2B7")) << "an item the month lacked is created";
    EXPECT_EQ(trim(m.area(kItemArea).table().text("NAZWA")), "NOWY TOWAR");
    EXPECT_DOUBLE_EQ(m.area(kItemArea).table().number("CENA"), 9.5);
    EXPECT_FALSE(m.exists(kItemArea, "0C0")) << "warehouse 0 is passed over";
    EXPECT_EQ(m.records(kItemArea), 2u);
    EXPECT_FALSE(std::filesystem::exists(m.db.path("26/03/as_.dbf")));
    EXPECT_FALSE(std::filesystem::exists(m.db.path("26/03/as_.ntx")));
}

TEST(KorektaAs, ReceiptFirstOrdersPutReceiptsBeforeIssuesWhateverTheirDates) {
    const struct {
        const char* company;
        std::vector<std::string> expected;
    } cases[] = {
        // Positive receipts by date, then everything else (the negative receipt too) by date.
        {"HURTOWNIA TESTOWA", {"PZ4", "PZ2", "RS1", "PZ5", "RS3", "RS6"}},
        // Every receipt, then the negative issues, then the positive ones.
        {"REZI DOZO", {"PZ5", "PZ4", "PZ2", "RS6", "RS1", "RS3"}},
    };
    for (const auto& c : cases) {
        MonthSetup setup;
        setup.company = c.company;
        RecomputeMonth m(setup);
        // Set to "T" before the run; the check below shows the task gives it back unchanged.
        m.s().vars().set("J_ZLE_UZGO", T("T"));
        m.stock("1", "A1", 0, 5);
        m.doc_type("RS ", "RS");
        m.doc_type("PZ ", "PZ");
        m.doc_line("RS ", "1", "RS", "A1", 2, 6, D(1));
        m.doc_line("PZ ", "2", "PZ", "A1", 10, 4, D(20));
        m.doc_line("RS ", "3", "RS", "A1", 1, 6, D(21));
        m.doc_line("PZ ", "4", "PZ", "A1", 5, 4, D(5));
        m.doc_line("PZ ", "5", "PZ", "A1", -1, 4, D(2));
        m.doc_line("RS ", "6", "RS", "A1", -1, 6, D(25));

        ASSERT_TRUE(KOREKTA_AS(m.s())) << c.company;
        // The last index is the receipt-first order, checked by its file name containing dow4.
        const int dow4 = m.area(kLineArea).index_count();
        EXPECT_NE(m.area(kLineArea).index_path(dow4).find("dow4"), std::string::npos);
        EXPECT_EQ(line_order(m, dow4), c.expected) << c.company;
        EXPECT_EQ(state::text_of(m.s().vars(), "J_ZLE_UZGO"), "T") << "the ordering mode is restored";
        // The opening 0 plus receipts 10 and 5 and the negative receipt -1, less issues 2 and 1,
        // with the negative issue -1 adding 1 back: 12.
        EXPECT_NEAR(item_number(m, "1A1", "ILOSC"), 0 + 10 + 5 - 1 - 2 - 1 + 1, 1e-9);
    }
}

TEST(KorektaAs, HeaderCloseRemovesHeadersWithoutLinesOrTypeAndDoubles) {
    RecomputeMonth m;
    m.stock("1", "A1", 10, 5);
    m.doc_type("WZ ", "RS");
    m.doc_line("WZ ", "3", "RS", "A1", 1, 5);
    m.doc_header("WZ ", "1", D(10), {{"MAG", T("1")}});  // no lines: goes
    m.doc_header("WZ ", "2", D(10), {{"MAG", T("0")}});  // warehouse 0: stays
    m.doc_header("WZ ", "3", D(15), {{"MAG", T("1")}});  // its lines are there: one stays
    m.doc_header("WZ ", "3", D(15), {{"MAG", T("1")}});
    m.doc_header("   ", "4", D(15), {{"MAG", T("1")}});  // no type: goes

    ASSERT_TRUE(KOREKTA_AS(m.s()));
    table::Table& h = m.area(kHeaderArea).table();
    std::vector<std::string> kept;
    // Headers are checked in creation order; deleted ones drop out, leaving WZ2 for warehouse 0
    // and one WZ3.
    for (std::uint32_t n = 1; n <= 5; ++n) {
        ASSERT_TRUE(h.go_to(n).ok());
        if (!h.deleted()) kept.push_back(trim(h.text("RD")) + trim(h.text("NRD")));
    }
    EXPECT_EQ(kept, (std::vector<std::string>{"WZ2", "WZ3"}));
}

TEST(KorektaAs, AverageFromValueTotalsLeavesItemsWithoutStockOrValueAlone) {
    RecomputeMonth m;
    // quantity, opening value, receipts, issues, purchase price before
    m.stock("1", "UP", 10, 7, {{"B_BO_W", N(100)}, {"B_P_W", N(50)}, {"B_R_W", N(30)}});
    m.stock("1", "ZERO", 0, 7, {{"B_BO_W", N(100)}});
    m.stock("1", "MINUS", -2, 7, {{"B_BO_W", N(100)}});
    m.stock("1", "NEG", 5, 7, {{"B_BO_W", N(10)}, {"B_R_W", N(50)}});
    m.stock("U", "OUT", 10, 7, {{"B_BO_W", N(100)}});

    ASSERT_TRUE(KOREKTA_AS(m.s()));
    const struct {
        const char* key;
        double cena0;
        const char* oferta;
    } expected[] = {{"1UP", 12, "."}, {"1ZERO", 7, " "}, {"1MINUS", 7, " "},
                    {"1NEG", 7, " "}, {"UOUT", 0, "."}};
    for (const auto& e : expected) {
        EXPECT_NEAR(item_number(m, e.key, "CENA0"), e.cena0, 1e-9) << e.key;
        // Reads the record item_number left the item area on.
        EXPECT_EQ(m.area(kItemArea).table().text("OFERTA"), e.oferta) << e.key;
    }
}

TEST(KorektaAs, Torvel0SetsPurchasePricesFromTheLastReceiptAtBothEnds) {
    RecomputeMonth m(with_markers({"TORVEL0.TXT"}));
    // A1 has no receipt: its CENA0 comes from CENA_PZ 4, its blank VAT rate becomes 23, and CENA2
    // is 10 × 1.23 = 12.3.
    m.stock("1", "A1", 10, 9, {{"CENA_PZ", N(4)}, {"CENA", N(10)}, {"PODATEK0", T("  ")}});
    m.stock("1", "B2", 10, 9, {{"CENA_PZ", N(6)}});
    m.doc_type("PZ ", "PZ");
    m.doc_line("PZ ", "1", "PZ", "B2", 10, 8);

    ASSERT_TRUE(KOREKTA_AS(m.s()));
    // The marker switches the site to deviation mode and saves it to parametr.mem.
    EXPECT_EQ(state::text_of(m.s().vars(), "J_ODCH"), "T") << "the site runs in deviation mode now";
    EXPECT_TRUE(std::filesystem::exists(m.db.path("parametr.mem")));
    EXPECT_NEAR(item_number(m, "1A1", "CENA0"), 4, 1e-9);
    EXPECT_EQ(m.area(kItemArea).table().text("PODATEK0"), "23");
    EXPECT_NEAR(m.area(kItemArea).table().number("CENA2"), 12.3, 1e-9);
    // The receipt of the month moved the last receipt price; the end takes it once more.
    EXPECT_NEAR(item_number(m, "1B2", "CENA_PZ"), 8, 1e-9);
    EXPECT_NEAR(item_number(m, "1B2", "CENA0"), 8, 1e-9);
    auto log = m.db.open_other("VORTA/AS_POS.dbf");
    ASSERT_TRUE(log);
    EXPECT_EQ(log->record_count().value(), 1u) << "only the item that got its VAT rate";
}

TEST(KorektaAs, DeviationModeGivesTheResultOfTheDeviationRun) {
    // With either J_ODCH the quantity is 10 + 10 = 20; only "T" keeps the price at 10, while "N"
    // averages (100 + 120) / 20 = 11.
    for (const char* odch : {"T", "N"}) {
        RecomputeMonth m;
        m.s().vars().set("J_ODCH", T(odch));
        m.stock("1", "A1", 10, 10, {{"B_BO_W", N(100)}});
        m.doc_type("PZ ", "PZ");
        m.doc_line("PZ ", "1", "PZ", "A1", 10, 12);
        ASSERT_TRUE(KOREKTA_AS(m.s())) << odch;
        EXPECT_NEAR(item_number(m, "1A1", "ILOSC"), 20, 1e-9) << odch;
        EXPECT_NEAR(m.area(kItemArea).table().number("CENA0"), *odch == 'T' ? 10 : 11, 1e-9)
            << odch;
    }
}

TEST(KorektaAs, ReconcilingToTheOpeningBalanceTakesTheCountOfTheDateEntered) {
    RecomputeMonth m(with_markers({"ZORIDO.TXT"}));
    m.stock("1", "A1", 0, 3);
    m.stock("1", "B2", 0, 3);
    m.doc_type("BO ", "PZ");
    m.doc_line("BO ", "1", "PZ", "A1", 7, 3, D(1));
    m.doc_line("BO ", "2", "PZ", "A1", 2, 3, D(2));
    // A1 is counted at 7 on day 1 and at 2 on day 2; B2 only at 4 on day 2.
    m.doc_line("BO ", "2", "PZ", "B2", 4, 3, D(2), {{"LP", T("  2")}});
    m.db.keys().pause(60);  // the opening messages pass
    // "T" answers the prompt and Enter accepts the proposed date, the day-2 count, so A1 ends at 2
    // and B2 at 4.
    m.db.keys().type("T");
    m.db.keys().press(key::kEnter);  // the proposed date: that of the last count
    ASSERT_TRUE(KOREKTA_AS(m.s()));
    EXPECT_NEAR(item_number(m, "1A1", "ILOSC"), 2, 1e-9);
    EXPECT_NEAR(item_number(m, "1B2", "ILOSC"), 4, 1e-9);
    // Row 17 of the screen holds the date prompt.
    EXPECT_NE(m.s().console().screen().row_text(17).find("Data dowodu BO:"), std::string::npos);
}

TEST(VortaPos, OneRecordPerItemKeyInARow) {
    RecomputeMonth m;
    // A call whose key repeats that of the last record adds nothing, so four calls leave three
    // records.
    ASSERT_TRUE(VORTA_POS(m.s(), "1", "A1"));
    ASSERT_TRUE(VORTA_POS(m.s(), "1", "A1"));
    ASSERT_TRUE(VORTA_POS(m.s(), "2", "B2"));
    ASSERT_TRUE(VORTA_POS(m.s(), "1", "A1"));
    auto log = m.db.open_other("VORTA/AS_POS.dbf");
    ASSERT_TRUE(log);
    ASSERT_EQ(log->record_count().value(), 3u);
    // The key is the warehouse code followed by the item code padded to eight.
    const char* keys[] = {"1A1      ", "2B2      ", "1A1      "};
    for (std::uint32_t n = 1; n <= 3; ++n) {
        ASSERT_TRUE(log->go_to(n).ok());
        EXPECT_EQ(log->text("INDEKS"), keys[n - 1]);
        EXPECT_EQ(log->date("DATA"), m.s().clock().today());
        // CZAS holds five characters.
        EXPECT_EQ(log->text("CZAS").size(), 5u);
    }
    EXPECT_EQ(m.s().areas().current_number(), kLineArea) << "the caller's area stays";
}

TEST(RecomputationTask, ResetsBeforeEachRunSoThatRunningTwiceChangesNothing) {
    RecomputeMonth m;
    // Quantity 99 and receipts 77 are stale; the reset starts again from the opening quantity 5.
    m.stock("1", "A1", 99, 5, {{"B_BO_I", N(5)}, {"CENA_01", N(5)}, {"B_P_I", N(77)}});
    m.doc_type("PZ ", "PZ");
    m.doc_type("RS ", "RS");
    m.doc_line("PZ ", "1", "PZ", "A1", 10, 5);
    m.doc_line("RS ", "2", "RS", "A1", 3, 8);
    m.doc_header("PZ ", "1", D(15), {{"MAG", T("1")}, {"NETTO", N(12345)}});
    for (int run = 1; run <= 2; ++run) {
        ASSERT_TRUE(recomputation_task(m.s(), false)) << run;
        // 5 + 10 - 3 = 12 on both runs, with receipts 10 and issues 3.
        EXPECT_NEAR(item_number(m, "1A1", "ILOSC"), 5 + 10 - 3, 1e-9) << run;
        EXPECT_NEAR(m.area(kItemArea).table().number("B_P_I"), 10, 1e-9) << run;
        EXPECT_NEAR(m.area(kItemArea).table().number("B_R_I"), 3, 1e-9) << run;
        ASSERT_TRUE(m.exists(kHeaderArea, "PZ " + pad_left("1", 8))) << run;
        // The header's NETTO 12345 is recomputed from its line: 10 × 5 = 50.
        EXPECT_NEAR(m.area(kHeaderArea).table().number("NETTO"), 50, 1e-9) << run;
    }
}

}  // namespace
}  // namespace vq5::repair::recompute
