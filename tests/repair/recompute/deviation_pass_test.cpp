// The per-line pass of installations in deviation mode against the ordinary pass, each month
// run through both: a receipt that leaves the item's price alone, the comma-list filter that
// matches no type, a line of the kind "S" deleted instead of repaired, the warehouse without
// purchase prices that keeps them, one row for each rule that reads differently in this mode,
// and the IS_VIEW trace.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "db/primitives/net_use.h"
#include "db/sign_on/company_table.h"
#include "pass_month.h"
#include "repair/recompute/is_view.h"
#include "support/case_name.h"

namespace vq5::repair::recompute {
namespace {

using namespace testing;

using Switches = std::function<void(RunState&)>;

// Switches that change nothing; the default for the ordinary pass and for table rows.
const Switches kNone = [](RunState&) {};
// J_ODCH 'T' is the run-state switch deviation mode reads; deviation_pass uses it unless a caller
// passes others.
const Switches deviation_mode = [](RunState& r) { r.J_ODCH = 'T'; };

// The pass as the deviation-mode run makes it, with the run's switches.
bool deviation_pass(PassMonth& m, const std::string& filter = "", bool selector = false,
                    const Switches& switches = deviation_mode) {
    // The caller's switches run first and the variant is set after them, so a row can leave J_ODCH
    // other than 'T' and still get the deviation variant, but no switch can replace the variant.
    return m.pass(filter, selector, [&](RunState& r) {
        switches(r);
        r.variant = deviation_variant();
    });
}

bool ordinary_pass(PassMonth& m, const std::string& filter = "", bool selector = false,
                   const Switches& switches = kNone) {
    // The ordinary pass hands the switches over as they are and sets no variant.
    return m.pass(filter, selector, switches);
}

// The company's second name line (name2 = NODB + NODB1), written while the month is closed
// to the company table and opened again as the start-up leaves it.
void second_name_line(PassMonth& m, const std::string& text) {
    Session& s = m.s();
    // The company area lets go of the table first, so that it does not hold the file while the
    // table is opened exclusively and changed.
    ASSERT_TRUE(s.areas().close(db::kCompanyArea).ok());
    {
        // The table is opened outside the work areas; record 1 is the company record whose NODB1
        // takes the text.
        auto t = m.db.open_other("firma.dbf", fs::ShareMode::exclusive);
        ASSERT_TRUE(t->go_to(1).ok());
        ASSERT_TRUE(t->set(*t->field_index("NODB1"), Value::text(text)).ok());
        // The close writes the change before the start-up open below reads it.
        ASSERT_TRUE(t->close().ok());
    }
    s.areas().select(db::kCompanyArea);
    ASSERT_TRUE(db::NET_USE(s, "firma", db::kCompanyAlias, false, 1));
    // The line area is made current again, as the passes and the tests expect.
    s.areas().select(kLineArea);
}

// A receipt of 10 at 12.00 into 10 at 10.00.
void receipt_into_stock(PassMonth& m) {
    // Warehouse "1", item "A1", 10 in stock at 10.00, with receipt totals 3 by quantity and 30 by
    // value and a last purchase price of 9 already recorded.
    m.stock("1", "A1", 10, 10, {{"B_P_I", N(3)}, {"B_P_W", N(30)}, {"CENA_PZ", N(9)}});
    m.doc_type("PZ ", "PZ");
    // One PZ line: 10 at 12.00.
    m.doc_line("PZ ", "1", "PZ", "A1", 10, 12);
}

TEST(DeviationPass, ReceiptLeavesThePurchasePriceAndPostsTheQuantity) {
    PassMonth ordinary;
    receipt_into_stock(ordinary);
    ASSERT_TRUE(ordinary_pass(ordinary));
    // (10 × 10 + 10 × 12) / 20 = 11.
    EXPECT_NEAR(ordinary.item_field("1A1", "CENA0"), 11, 1e-9) << "folded into the average";

    PassMonth m;
    receipt_into_stock(m);
    ASSERT_TRUE(deviation_pass(m));
    ASSERT_TRUE(m.exists(kItemArea, "1A1"));
    table::Table& as = m.area(kItemArea).table();
    // The item's price stays 10 while the quantity goes 10 + 10 = 20.
    EXPECT_NEAR(as.number("CENA0"), 10, 1e-9);
    EXPECT_NEAR(as.number("ILOSC"), 20, 1e-9);
    // The receipt totals still take the line: 3 + 10 = 13 by quantity and 30 + 10 × 12 = 150 by
    // value, and the last purchase price moves from 9 to 12.
    EXPECT_NEAR(as.number("B_P_I"), 13, 1e-9);
    EXPECT_NEAR(as.number("B_P_W"), 150, 1e-9);
    EXPECT_NEAR(as.number("CENA_PZ"), 12, 1e-9);
    EXPECT_NEAR(m.line_record(1).number("CENA0"), 12, 1e-9);
    EXPECT_NEAR(m.line_record(1).number("UPUST0"), 0, 1e-9) << "no line is marked";
}

// An opening balance, a purchase and an issue, each of its own document.
void three_documents(PassMonth& m) {
    // 10 in stock, then a PD line of 3, a PZ line of 4 and an RD line of 2, each under its own
    // type.
    m.stock("1", "A1", 10, 5);
    m.doc_type("BO ", "PD");
    m.doc_type("PZ ", "PZ");
    m.doc_type("WZ ", "RD");
    m.doc_line("BO ", "1", "PD", "A1", 3, 5);
    m.doc_line("PZ ", "2", "PZ", "A1", 4, 5);
    m.doc_line("WZ ", "3", "RD", "A1", 2, 5);
}

TEST(DeviationPass, CommaListFilterMatchesNoTypeSoThePairPostsEveryLineInTheFirstCall) {
    PassMonth m;
    three_documents(m);
    // The selector's first call in deviation mode posts all three lines: receipts 3 + 4 = 7 and
    // issues 2.
    ASSERT_TRUE(deviation_pass(m, ",BO,ZB,", true));
    EXPECT_NEAR(m.item_field("1A1", "ILOSC"), 15, 1e-9) << "10 + 3 + 4 - 2";
    EXPECT_NEAR(m.item_field("1A1", "B_P_I"), 7, 1e-9);
    EXPECT_NEAR(m.item_field("1A1", "B_R_I"), 2, 1e-9);
    // The header key is the type, padded to three, then the number right-aligned in eight.
    EXPECT_TRUE(m.exists(kHeaderArea, "BO        1"));
    ASSERT_TRUE(deviation_pass(m, ",BO,ZB,", false));
    EXPECT_NEAR(m.item_field("1A1", "ILOSC"), 15, 1e-9) << "the second call posts nothing";
    EXPECT_NEAR(m.item_field("1A1", "B_P_I"), 7, 1e-9);

    // The ordinary pair splits the month: the opening balance comes in the second call.
    PassMonth ordinary;
    three_documents(ordinary);
    ASSERT_TRUE(ordinary_pass(ordinary, ",BO,ZB,", true));
    // The ordinary first call leaves out the BO line: 10 + 4 - 2 = 12; the second call adds its 3.
    EXPECT_NEAR(ordinary.item_field("1A1", "ILOSC"), 12, 1e-9);
    ASSERT_TRUE(ordinary_pass(ordinary, ",BO,ZB,", false));
    EXPECT_NEAR(ordinary.item_field("1A1", "ILOSC"), 15, 1e-9);
}

void sale_of_kind_s(PassMonth& m) {
    m.stock("1", "A1", 10, 5);
    m.doc_type("WZ ", "RD");
    // The header carries R_P "S" and its line the kind SD.
    m.doc_header("WZ ", "1", D(15), {{"R_P", T("S")}});
    m.doc_line("WZ ", "1", "SD", "A1", 2, 5);
}

TEST(DeviationPass, LineOfKindSIsDeletedNotRepaired) {
    PassMonth m;
    sale_of_kind_s(m);
    ASSERT_TRUE(deviation_pass(m));
    // Deviation mode deletes the line, keeps the header's "S" and leaves the stock at 10; the
    // ordinary pass below rewrites the line's R_P to "R" and issues 2, giving 8.
    EXPECT_TRUE(m.line_record(1).deleted());
    EXPECT_EQ(m.at(kHeaderArea, "WZ        1").text("R_P"), "S");
    EXPECT_NEAR(m.item_field("1A1", "ILOSC"), 10, 1e-9);

    PassMonth ordinary;
    sale_of_kind_s(ordinary);
    ASSERT_TRUE(ordinary_pass(ordinary));
    EXPECT_EQ(ordinary.line_record(1).text("R_P"), "R");
    EXPECT_NEAR(ordinary.item_field("1A1", "ILOSC"), 8, 1e-9);
}

void issue_from_warehouse_u(PassMonth& m) {
    // Item A1 of warehouse U: 10 in stock at 7.00, issued 1 at 5.00.
    m.stock("U", "A1", 10, 7);
    m.doc_type("WZ ", "RD");
    m.doc_line("WZ ", "1", "RD", "A1", 1, 5, D(15), {{"MAG", T("U")}});
}

TEST(DeviationPass, ItemOfAWarehouseWithoutPurchasePricesKeepsItsPrice) {
    PassMonth m;
    issue_from_warehouse_u(m);
    ASSERT_TRUE(deviation_pass(m));
    // Deviation mode keeps 7 on both item and line and still takes the quantity 10 - 1 = 9; the
    // ordinary pass sets both prices to 0.
    EXPECT_NEAR(m.item_field("UA1", "CENA0"), 7, 1e-9);
    EXPECT_NEAR(m.item_field("UA1", "ILOSC"), 9, 1e-9);
    EXPECT_NEAR(m.line_record(1).number("CENA0"), 7, 1e-9);

    PassMonth ordinary;
    issue_from_warehouse_u(ordinary);
    ASSERT_TRUE(ordinary_pass(ordinary));
    EXPECT_NEAR(ordinary.item_field("UA1", "CENA0"), 0, 1e-9);
    EXPECT_NEAR(ordinary.line_record(1).number("CENA0"), 0, 1e-9);
}

// One rule that reads differently in deviation mode: the month, the switches of both runs, and
// one field after the ordinary pass and after the deviation-mode pass. Most rows run with
// another J_ODCH than "T", as a run started by name does: the changed conditions show there.
struct ChangedRule {
    // The label names the test case through case_name and names a failing row through PrintTo.
    const char* what;
    std::function<void(PassMonth&)> month;
    // Read through item_field by key; nullptr reads the same field of line record 1 instead.
    const char* item;  // the item read, or nullptr for the first line
    const char* field;
    double ordinary;
    double deviation;
    // Applied to both runs, so a row's conditions hold in the ordinary run as well.
    Switches switches = kNone;
    MonthSetup setup = {};
    // Written to NODB1 before the month is built; left empty, the company record is not touched.
    std::string second_name = {};
};

// A failing row names itself rather than its bytes.
void PrintTo(const ChangedRule& row, std::ostream* out) {
    *out << row.what;
}

MonthSetup with_markers(std::vector<std::string> markers) {
    // The default company with the given markers; the middle member stays empty.
    return {"HURTOWNIA TESTOWA", {}, std::move(markers)};
}

void receipt_of_a_kept_type(PassMonth& m) {
    // 10 at 10.00 with an opening quantity of 10, and a PZ type whose description holds M-+; the
    // line receives 10 at 12.00.
    m.stock("1", "A1", 10, 10, {{"B_BO_I", N(10)}});
    m.doc_type("PZ ", "PZ", {{"OPIS", T("PRZYJECIE M-+")}});
    m.doc_line("PZ ", "1", "PZ", "A1", 10, 12);
}

void transfer_into_stock(PassMonth& m) {
    // Warehouse 2 already holds 4 at 8.00; ODB "2" sends the line's 4 there from warehouse 1.
    m.stock("1", "A1", 10, 5);
    m.stock("2", "A1", 4, 8);
    m.doc_type("MM ", "MD");
    m.doc_line("MM ", "1", "MD", "A1", 4, 5, D(15), {{"ODB", T("2")}});
}

// An opening-balance issue "BO1" (not "BO ") of a type priced at cost.
void opening_issue(PassMonth& m) {
    // 10 at 4.00; the issue line of 2 is priced at 9.00.
    m.stock("1", "A1", 10, 4);
    m.doc_type("BO1", "RS", {{"CUV", T("C")}});
    m.doc_line("BO1", "1", "RS", "A1", 2, 9);
}

// Each row: label, month, item or nullptr, field, value after the ordinary pass, value after the
// deviation-mode pass, then switches, setup and second name where they differ from the defaults.
const std::vector<ChangedRule> kChangedRules = {
    {"B2 prices stocktaking also where CENA_ZB.--- exists",
     [](PassMonth& m) {
         // The stocktaking line comes at 9 with CENA_ZB 4.5 on the item: the ordinary pass leaves
         // 9 on the line, deviation mode gives 4.5.
         m.stock("1", "A1", 3, 4, {{"CENA_ZB", N(4.5)}});
         m.doc_type("ZB ", "RD");
         m.doc_line("ZB ", "1", "RD", "A1", 2, 9);
     },
     nullptr, "CENA", 9, 4.5, kNone, with_markers({"CENA_ZB.---"})},
    {"B5 starts an empty item from its last purchase only in deviation mode",
     [](PassMonth& m) {
         m.stock("1", "A1", 0, 0, {{"CENA_PZ", N(7)}});
         m.doc_type("MM ", "MD");
         m.doc_line("MM ", "1", "MD", "A1", 1, 0, D(15), {{"ODB", T("2")}});
     },
     nullptr, "CENA0", 7, 0},
    {"B8 leaves a correction that takes goods back at its own cost",
     [](PassMonth& m) {
         m.stock("1", "A1", 10, 10);
         m.doc_type("KS ", "KS");
         // A correction of -2 with its own cost 3: the ordinary pass gives the item's 10,
         // deviation mode keeps 3.
         m.doc_line("KS ", "1", "KS", "A1", -2, 15, D(15), {{"CENA0", N(3)}});
     },
     nullptr, "CENA0", 10, 3},
    {"C1 averages a correction purchase also at ZADARU",
     [](PassMonth& m) {
         m.stock("1", "A1", 10, 10);
         m.doc_type("KZ ", "KZ");
         m.doc_line("KZ ", "1", "KZ", "A1", 10, 12);
     },
     "1A1", "CENA0", 12, 11, [](RunState& r) { r.J_ZLE_UZGO = 'R'; },
     with_markers({"ZADARU.TXT"})},
    {"C6 gives no sale from negative stock the average",
     [](PassMonth& m) {
         // Stock is -5: the ordinary pass gives the sale the average 10, deviation mode leaves its
         // 3.
         m.stock("1", "A1", -5, 10);
         m.doc_type("FV ", "RS", {{"UZGODNIC", T("N")}});
         m.doc_line("FV ", "1", "RS", "A1", 1, 15, D(15), {{"CENA0", N(3)}});
     },
     nullptr, "CENA0", 10, 3},
    {"C7 prices a correction without a purchase price whatever the permission",
     [](PassMonth& m) {
         m.stock("1", "A1", 10, 10);
         m.doc_type("KS ", "KS", {{"UZGODNIC", T("N")}});
         // The line's cost is 0: the ordinary pass leaves 0, deviation mode prices it at the
         // item's 10.
         m.doc_line("KS ", "1", "KS", "A1", 1, 15, D(15), {{"CENA0", N(0)}});
     },
     nullptr, "CENA0", 0, 10},
    {"C9 prices opening lines also where CENA_ZB.--- exists",
     [](PassMonth& m) {
         m.stock("1", "A1", 10, 4);
         m.doc_type("BO ", "PD", {{"CUV", T("C")}});
         m.doc_line("BO ", "1", "PD", "A1", 2, 9);
     },
     nullptr, "CENA", 9, 4, kNone,
     MonthSetup{"HURTOWNIA TESTOWA", {"CENA_ZB"}, {"DUVO.TXT", "CENA_ZB.---"}}},
    {"C11 leaves a correction purchase at its purchase price at VEVA",
     [](PassMonth& m) {
         m.stock("1", "A1", 10, 10);
         m.doc_type("KZ ", "KZ");
         m.doc_line("KZ ", "1", "KZ", "A1", -2, 12, D(15), {{"CENA0", N(5)}});
     },
     nullptr, "CENA0", 12, 5, kNone, with_markers({"VEVA.TXT"})},
    {"C12_3 keeps the price of a receipt into negative stock",
     [](PassMonth& m) {
         // A receipt of 10 at 12 into -5 in stock: the ordinary pass takes 12, deviation mode
         // keeps 10.
         m.stock("1", "A1", -5, 10);
         m.doc_type("PZ ", "PZ");
         m.doc_line("PZ ", "1", "PZ", "A1", 10, 12);
     },
     "1A1", "CENA0", 12, 10},
    {"C12_4 and C12_5 leave the average of a type marked M-+", receipt_of_a_kept_type, "1A1",
     "CENA0", 11, 10},
    {"C12_4 marks no receipt", receipt_of_a_kept_type, nullptr, "UPUST0", 0.1, 0},
    {"C13 prices a return at VARUVIZA at the average",
     [](PassMonth& m) {
         m.stock("1", "A1", 10, 10);
         m.doc_type("RT ", "RD");
         // At the VARUVIZA company the ordinary pass gives the return 15, deviation mode the
         // average 10.
         m.doc_line("RT ", "1", "RD", "A1", 1, 15, D(15), {{"CENA0", N(3)}});
     },
     nullptr, "CENA0", 15, 10, kNone, MonthSetup{"VARUVIZA", {}, {}}},
    {"C14 sells an opening issue at the average also in the comma-list run", opening_issue,
     nullptr, "CENA", 9, 4,
     [](RunState& r) {
         // The comma-list run is set through the run state, since after() always passes an empty
         // filter and false.
         r.type_filter = ",BO,ZB,";
         r.pass_selector = true;
     },
     with_markers({"DUVO.TXT"})},
    {"C14 asks the first name line for DUVO", opening_issue, nullptr, "CENA", 4, 9, kNone, {},
     "DUVO"},
    {"D3 asks the first name line for DUVO",
     [](PassMonth& m) {
         m.stock("1", "A1", -3, 10);
         m.doc_type("PZ ", "PZ");
         m.doc_line("PZ ", "1", "PZ", "A1", 5, 12);
     },
     "1A1", "CENA0", 12, 10, deviation_mode, {}, "DUVO"},
    // The ordinary run reaches 12 through the average; deviation mode only through D3, which
    // now takes every purchase.
    {"D3 takes a correction purchase",
     [](PassMonth& m) {
         m.stock("1", "A1", -3, 10);
         m.doc_type("KZ ", "KZ");
         m.doc_line("KZ ", "1", "KZ", "A1", 5, 12);
     },
     "1A1", "CENA0", 12, 12, deviation_mode, with_markers({"DUVO.TXT"})},
    {"J12 carries no selling price to the target",
     [](PassMonth& m) {
         m.stock("1", "A1", 10, 5, {{"CENA", N(9)}, {"CENA2", N(11)}});
         m.stock("2", "A1", 0, 0);
         m.doc_type("MM ", "MD", {{"OPIS", T("PRZESUNIECIE CENA")}});
         // The type's description holds CENA; the ordinary pass carries the selling price 9 to
         // item 2A1, deviation mode leaves it 0.
         m.doc_line("MM ", "1", "MD", "A1", 4, 0, D(15), {{"ODB", T("2")}});
     },
     "2A1", "CENA", 9, 0},
    {"J12 prices a transfer back that empties the target at its cost also at ZAZIDER",
     [](PassMonth& m) {
         m.stock("1", "A1", 10, 5);
         m.stock("2", "A1", 4, 8);
         m.doc_type("MM ", "MD");
         // A transfer of -4 back from warehouse 2, which holds exactly 4: the ordinary pass gives
         // 8, the target's cost; deviation mode gives 5.
         m.doc_line("MM ", "1", "MD", "A1", -4, 5, D(15), {{"ODB", T("2")}});
     },
     "2A1", "CENA0", 8, 5, kNone, MonthSetup{"ZAZIDER", {}, {}}},
    {"J12 marks no transfer", transfer_into_stock, nullptr, "UPUST0", 0.1, 0},
};

class ChangedRules : public ::testing::TestWithParam<ChangedRule> {
  protected:
    // Each call builds its own month, so the ordinary and deviation-mode runs share no records.
    static double after(const ChangedRule& row, bool deviation) {
        PassMonth m(row.setup);
        // The second name line goes in before the month's records are added.
        if (!row.second_name.empty()) second_name_line(m, row.second_name);
        row.month(m);
        // EXPECT rather than ASSERT, because gtest's ASSERT macros only work in functions
        // returning void.
        EXPECT_TRUE(deviation ? deviation_pass(m, "", false, row.switches)
                              : ordinary_pass(m, "", false, row.switches));
        return row.item ? m.item_field(row.item, row.field) : m.line_record(1).number(row.field);
    }
};

TEST_P(ChangedRules, OrdinaryAndDeviationModeDiffer) {
    const ChangedRule& row = GetParam();
    EXPECT_NEAR(after(row, false), row.ordinary, 1e-9) << "ordinary";
    EXPECT_NEAR(after(row, true), row.deviation, 1e-9) << "deviation mode";
}

// case_name turns each row's label into the test's name.
INSTANTIATE_TEST_SUITE_P(Rows, ChangedRules, ::testing::ValuesIn(kChangedRules),
                         [](const auto& info) { return vq5::testing::case_name(info.param.what); });

TEST(DeviationPass, TraceIsIsViewWithItsPointsAndAnEmptyLineBeforeEachLine) {
    // The month is set up with the AAA_KOR.TXT marker, under which the pass is expected to write
    // the trace.
    PassMonth m(with_markers({"AAA_KOR.TXT"}));
    receipt_into_stock(m);
    const std::string written = console_lines_of(m, [&] { EXPECT_TRUE(deviation_pass(m)); });
    const std::string indeks = m.at(kItemArea, "1A1").text("INDEKS");
    // The doubled CRLF is the empty line before the trace line; the quantity is printed with five
    // decimals, then the document's type and number.
    EXPECT_NE(written.find("\r\n\r\nIS_View    1   2     1|1|" + indeks +
                           "      10.00000 PZ        1\r\n"),
              std::string::npos)
        << written;
    // "dow_ilosc" belongs to the ordinary trace, so its absence shows which pass ran.
    EXPECT_EQ(written.find("dow_ilosc"), std::string::npos) << "not the ordinary trace";

    // By name, with the line dow stands on.
    ASSERT_TRUE(m.area(kLineArea).go_to(1).ok());
    // The numbers and the warehouse and item codes come from the arguments, while the document
    // type and number in the output come from line record 1.
    Args args = {N(7), N(2), N(12), T("1"), T("A1"), N(3.25)};
    const std::string by_name = console_lines_of(m, [&] {
        EXPECT_TRUE(m.s().procedures().call(m.s(), "IS_VIEW", args).as_logical());
    });
    // Called by name, the trace writes one CRLF before the line and none after it.
    EXPECT_EQ(by_name, "\r\nIS_View    7   2    12|1|A1       3.25000 PZ        1");
}

}  // namespace
}  // namespace vq5::repair::recompute
