// The per-line pass on small months: the lines the checks delete or repair, items and headers
// created on the way, transfers, the outlet items whose invoices move no stock, the document
// dates, the type filter's selector, the guarded item seek on a damaged index page, and the
// SD bookkeeping of the last receipt.
#include "repair/recompute/line_pass.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "platform/runtime/text.h"
#include "pass_month.h"

namespace vq5::repair::recompute {
namespace {

using namespace testing;

// Six lines of one WZ document type, record n being document n: the first is left as the month
// expects, and each of the others breaks exactly one condition, named in its trailing comment. The
// item key "1A1" that item_field reads is the warehouse followed by the index, and the stock of 10
// must end at 9.
TEST(LinePass, ChecksDeleteLinesThatCannotBelongToTheMonth) {
    PassMonth m;
    m.stock("1", "A1", 10, 5);
    m.doc_type("WZ ", "RD");
    m.doc_line("WZ ", "1", "RD", "A1", 1, 5);                                   // kept
    m.doc_line("WZ ", "2", "RD", "A1", 1, 5, D(15, 2));                         // February
    m.doc_line("WZ ", "3", "RD", "A1", 1, 5, Value::empty_date());              // no date
    m.doc_line("WZ ", "4", "RD", "A1", 1, 5, D(15), {{"KTO", T(" ")}});         // no KTO
    m.doc_line("WZ ", "5", "RD", "A1", 1, 5, D(15), {{"R_P", T(" ")}});         // no R_P
    m.doc_line("WZ ", "6", "RD", "A1", 1, 5, D(15), {{"MAG", T("0")}});         // warehouse 0
    ASSERT_TRUE(m.pass());
    EXPECT_FALSE(m.line_record(1).deleted());
    // The streamed n names the record in a failure message, since records 2 to 6 share one
    // expectation.
    for (std::uint32_t n = 2; n <= 6; ++n) EXPECT_TRUE(m.line_record(n).deleted()) << n;
    EXPECT_NEAR(m.item_field("1A1", "ILOSC"), 9, 1e-9) << "only the kept line is posted";
}

// The line's kind SD carries R_P S and the header is written with S as well. After the pass both
// read R, and the issue still posts: 10 - 2 = 8.
TEST(LinePass, SaleModeSIsRepairedToRInLineAndHeader) {
    PassMonth m;
    m.stock("1", "A1", 10, 5);
    m.doc_type("WZ ", "RD");
    m.doc_header("WZ ", "1", D(15), {{"R_P", T("S")}});
    m.doc_line("WZ ", "1", "SD", "A1", 2, 5);
    ASSERT_TRUE(m.pass());
    EXPECT_EQ(m.line_record(1).text("R_P"), "R");
    // Header keys are RD in three characters followed by NRD right-aligned in eight, so "WZ " and
    // "1" give "WZ        1".
    EXPECT_EQ(m.at(kHeaderArea, "WZ        1").text("R_P"), "R");
    EXPECT_NEAR(m.item_field("1A1", "ILOSC"), 8, 1e-9);
}

// No stock row exists for B2, so the pass must create the item from the PZ line before posting to
// it.
TEST(LinePass, MissingItemIsCreatedFromTheLineBeforePosting) {
    PassMonth m;
    m.doc_type("PZ ", "PZ");
    m.doc_line("PZ ", "1", "PZ", "B2", 4, 2.5, D(15), {{"PODATEK0", T("8")}});
    ASSERT_TRUE(m.pass());
    // The reads below take the item area's current record, which this lookup leaves on 1B2.
    ASSERT_TRUE(m.exists(kItemArea, "1B2"));
    table::Table& as = m.area(kItemArea).table();
    EXPECT_EQ(trim(as.text("NAZWA")), "TOWAR B2");
    EXPECT_EQ(trim(as.text("JM")), "kg");
    EXPECT_EQ(trim(as.text("PODATEK0")), "8");
    EXPECT_NEAR(as.number("ILOSC"), 4, 1e-9);
    EXPECT_NEAR(as.number("B_P_I"), 4, 1e-9);
    // B_P_W is the received value, quantity times price: 4 x 2.5 = 10, while CENA0 takes the
    // line's 2.5.
    EXPECT_NEAR(as.number("B_P_W"), 10, 1e-9);
    EXPECT_NEAR(as.number("CENA0"), 2.5, 1e-9);
}

// An MD line whose ODB names warehouse 2 moves 4 units out of 1A1, which holds 10 at an average of
// 5. The line's own price of 0 is not used: the source issues at its average, so B_R_W is 4 x 5 =
// 20. The new target 2A1 receives the same 20, starts at CENA0 5 and copies the name, PKWIU,
// CENA_PZ and CENA of the source.
TEST(LinePass, TransferCreatesTheTargetItemWithTheSourcesDataAndPrices) {
    PassMonth m;
    m.stock("1", "A1", 10, 5, {{"CENA", N(9)}, {"CENA_PZ", N(4.8)}, {"PKWIU", T("10.11")}});
    m.doc_type("MM ", "MD");
    m.doc_line("MM ", "1", "MD", "A1", 4, 0, D(15), {{"ODB", T("2")}});
    ASSERT_TRUE(m.pass());
    EXPECT_NEAR(m.item_field("1A1", "ILOSC"), 6, 1e-9);
    EXPECT_NEAR(m.item_field("1A1", "B_R_W"), 20, 1e-9);
    ASSERT_TRUE(m.exists(kItemArea, "2A1"));
    table::Table& target = m.area(kItemArea).table();
    EXPECT_EQ(trim(target.text("NAZWA")), "TOWAR A1");
    EXPECT_EQ(trim(target.text("PKWIU")), "10.11");
    EXPECT_NEAR(target.number("ILOSC"), 4, 1e-9);
    EXPECT_NEAR(target.number("B_P_I"), 4, 1e-9);
    EXPECT_NEAR(target.number("B_P_W"), 20, 1e-9);
    EXPECT_NEAR(target.number("CENA0"), 5, 1e-9);
    EXPECT_NEAR(target.number("CENA_PZ"), 4.8, 1e-9);
    EXPECT_NEAR(target.number("CENA"), 9, 1e-9);
}

// The target already holds 4 at 8, so the incoming 4 units at the source's average of 5 are
// blended into the existing price rather than replacing it.
TEST(LinePass, TransferIntoAnExistingItemAveragesAndMarksTheLine) {
    PassMonth m;
    m.stock("1", "A1", 10, 5);
    m.stock("2", "A1", 4, 8);
    m.doc_type("MM ", "MD");
    m.doc_line("MM ", "1", "MD", "A1", 4, 0, D(15), {{"ODB", T("2")}});
    ASSERT_TRUE(m.pass());
    EXPECT_NEAR(m.item_field("2A1", "CENA0"), 6.5, 1e-9);  // (4 x 8 + 4 x 5) / 8
    EXPECT_NEAR(m.item_field("2A1", "ILOSC"), 8, 1e-9);
    // UPUST0 0.1 is the mark left on a line whose receipt has been folded into the average. The
    // price rule rows check the same mark on receipts that must not be folded in twice.
    EXPECT_NEAR(m.line_record(1).number("UPUST0"), 0.1, 1e-9);
}

// The item's PODGRUPA begins with W, which makes it an outlet item. Its RS invoice of 2 must leave
// the stock alone, while the RD issue of 3 moves it: 10 - 3 = 7, and B_R_I counts only those 3.
TEST(LinePass, InvoicesOfOutletItemsMoveNoStockOtherIssuesDo) {
    PassMonth m;
    m.stock("1", "W1", 10, 5, {{"PODGRUPA", T("W   ")}});
    m.doc_type("FV ", "RS");
    m.doc_type("WZ ", "RD");
    m.doc_line("FV ", "1", "RS", "W1", 2, 9);
    m.doc_line("WZ ", "1", "RD", "W1", 3, 9);
    ASSERT_TRUE(m.pass());
    EXPECT_NEAR(m.item_field("1W1", "ILOSC"), 7, 1e-9);
    EXPECT_NEAR(m.item_field("1W1", "B_R_I"), 3, 1e-9);
}

TEST(LinePass, DocumentDatesFollowTheHeaderAndAnUndatedHeaderTakesTheFirstLine) {
    PassMonth m;
    m.stock("1", "A1", 10, 5);
    m.doc_type("WZ ", "RD");
    m.doc_header("WZ ", "1", D(10));
    m.doc_line("WZ ", "1", "RD", "A1", 1, 5, D(12));
    // A second line of the same document needs its own LP, right-aligned in three characters, to
    // be a separate line.
    m.doc_line("WZ ", "1", "RD", "A1", 1, 5, D(20), {{"LP", T("  2")}});
    m.doc_header("WZ ", "2", Value::empty_date());
    m.doc_line("WZ ", "2", "RD", "A1", 1, 5, D(18));
    m.doc_line("WZ ", "2", "RD", "A1", 1, 5, D(25), {{"LP", T("  2")}});
    ASSERT_TRUE(m.pass());
    // Both lines of document 1 take the header's day 10, even though they were written with days
    // 12 and 20.
    EXPECT_EQ(m.line_record(1).date("DATA"), D(10).as_date());
    EXPECT_EQ(m.line_record(2).date("DATA"), D(10).as_date());
    EXPECT_EQ(m.at(kHeaderArea, "WZ        1").date("DATA"), D(10).as_date());
    // Document 2's header has no date, so it takes the date of its first line in record order (day
    // 18). Its later line, written with day 25, then follows the header.
    EXPECT_EQ(m.at(kHeaderArea, "WZ        2").date("DATA"), D(18).as_date());
    EXPECT_EQ(m.line_record(3).date("DATA"), D(18).as_date());
    EXPECT_EQ(m.line_record(4).date("DATA"), D(18).as_date());
    // The header value is summed over its lines: 1 x 5 + 1 x 5 = 10.
    EXPECT_NEAR(m.at(kHeaderArea, "WZ        1").number("WARTOSC0"), 10, 1e-9);
}

// None of the four documents has a header, so the pass recreates each one. SPZ depends on the pair
// of counterparty and type: WZ with the known customer K1 gives B, FV with K1 gives T, FV with no
// ODB gives G, and QQ, a type with no type row, gives B.
TEST(LinePass, RecreatedHeadersGetTheirPaymentModeFromTheCounterpartyAndType) {
    PassMonth m;
    m.stock("1", "A1", 100, 5);
    m.doc_type("WZ ", "RS");
    m.doc_type("FV ", "RS");
    m.add(kCustomerArea, {{"ODB", T("K1")}, {"NODB", T("KLIENT JEDEN")}, {"REGON", T("111")}});
    m.doc_line("WZ ", "1", "RS", "A1", 1, 5, D(15), {{"ODB", T("K1")}});
    m.doc_line("FV ", "2", "RS", "A1", 1, 5, D(15), {{"ODB", T("K1")}});
    m.doc_line("FV ", "3", "RS", "A1", 1, 5, D(15));
    m.doc_line("QQ ", "4", "RS", "A1", 1, 5, D(15), {{"ODB", T("K1")}});
    ASSERT_TRUE(m.pass());
    const struct {
        const char* key;
        const char* spz;
    } expected[] = {{"WZ        1", "B"}, {"FV        2", "T"}, {"FV        3", "G"},
                    {"QQ        4", "B"}};
    for (const auto& e : expected) {
        SCOPED_TRACE(e.key);
        ASSERT_TRUE(m.exists(kHeaderArea, e.key));
        table::Table& h = m.area(kHeaderArea).table();
        EXPECT_EQ(h.text("SPZ"), e.spz);
        EXPECT_EQ(trim(h.text("ODBIORCA")), "naglowek odtworzony przez VAT");
    }
    // Only this header's NODB is checked: it is copied from the customer record that K1 names.
    ASSERT_TRUE(m.exists(kHeaderArea, "FV        2"));
    EXPECT_EQ(trim(m.area(kHeaderArea).table().text("NODB")), "KLIENT JEDEN");
}

// With the filter ",BO,ZB," and the selector true, the BO line survives a blank KTO and gets no
// header. It is not posted either, so B_P_I stays 0, while the WZ line is still handled in full:
// 10 - 1 = 9.
TEST(LinePass, SelectorTrueLeavesAFilteredLineToTheFirstSteps) {
    PassMonth m;
    m.stock("1", "A1", 10, 5);
    m.doc_type("BO ", "PD");
    m.doc_type("WZ ", "RD");
    // Without the filter this line would be deleted (no KTO) and posted nowhere.
    m.doc_line("BO ", "1", "PD", "A1", 3, 4, D(15), {{"KTO", T(" ")}});
    m.doc_line("WZ ", "1", "RD", "A1", 1, 5);
    // The two arguments are the run's type filter and its selector, handed on to start_run_state.
    ASSERT_TRUE(m.pass(",BO,ZB,", true));
    EXPECT_FALSE(m.line_record(1).deleted());
    EXPECT_FALSE(m.exists(kHeaderArea, "BO        1"));
    EXPECT_NEAR(m.item_field("1A1", "ILOSC"), 9, 1e-9);
    EXPECT_NEAR(m.item_field("1A1", "B_P_I"), 0, 1e-9);

    // With the selector false, the same filter restricts posting to the BO line: 10 + 3 = 13, and
    // the WZ issue is left out.
    PassMonth second;
    second.stock("1", "A1", 10, 5);
    second.doc_type("BO ", "PD");
    second.doc_type("WZ ", "RD");
    second.doc_line("BO ", "1", "PD", "A1", 3, 4);
    second.doc_line("WZ ", "1", "RD", "A1", 1, 5);
    ASSERT_TRUE(second.pass(",BO,ZB,", false));
    EXPECT_NEAR(second.item_field("1A1", "ILOSC"), 13, 1e-9) << "only the BO line";
}

// The DRENO.SD marker turns on the SD bookkeeping. The item starts with a last receipt on day 10
// of 10 units and 1 unit already sold since then. Sales dated after DATA_PZ add to ILOSC_SD, an
// earlier sale changes nothing, and a new PZ resets the receipt fields and starts the count again.
TEST(LinePass, SdBookkeepingFollowsTheLastReceipt) {
    // The third list of MonthSetup names marker files, the same list that marker() in the price
    // rules fills.
    PassMonth m(MonthSetup{"HURTOWNIA TESTOWA", {}, {"DRENO.SD"}});
    m.stock("1", "A1", 10, 5, {{"DATA_PZ", D(10)}, {"ILOSC_PZ", N(10)}, {"ILOSC_SD", N(1)}});
    m.doc_type("FV ", "RS");
    m.doc_type("PZ ", "PZ");
    m.doc_line("FV ", "1", "RS", "A1", 2, 9, D(12));   // after the receipt of the 10th: counts
    m.doc_line("FV ", "2", "RS", "A1", 3, 9, D(8));    // before it: leaves both
    m.doc_line("PZ ", "3", "PZ", "A1", 6, 4, D(20));   // a new receipt: resets
    m.doc_line("FV ", "4", "RS", "A1", 1, 9, D(21));
    ASSERT_TRUE(m.pass());
    ASSERT_TRUE(m.exists(kItemArea, "1A1"));
    table::Table& as = m.area(kItemArea).table();
    EXPECT_EQ(as.date("DATA_PZ"), D(20).as_date());
    EXPECT_EQ(trim(as.text("RD_PZ")), "PZ");
    EXPECT_NEAR(as.number("ILOSC_PZ"), 6, 1e-9);
    // After the reset on day 20, only the sale of 1 on day 21 counts, so the total is 1, not the
    // earlier 1 + 2 carried over.
    EXPECT_NEAR(as.number("ILOSC_SD"), 1, 1e-9);
    EXPECT_EQ(as.date("DATA_SD"), D(21).as_date());

    PassMonth before(MonthSetup{"HURTOWNIA TESTOWA", {}, {"DRENO.SD"}});
    before.stock("1", "A1", 10, 5, {{"DATA_PZ", D(10)}, {"ILOSC_PZ", N(10)}, {"ILOSC_SD", N(1)}});
    before.doc_type("FV ", "RS");
    before.doc_line("FV ", "1", "RS", "A1", 2, 9, D(12));
    before.doc_line("FV ", "2", "RS", "A1", 3, 9, D(8));
    ASSERT_TRUE(before.pass());
    ASSERT_TRUE(before.exists(kItemArea, "1A1"));
    table::Table& b = before.area(kItemArea).table();
    // This month has no new receipt. Only the sale on day 12 falls after DATA_PZ on day 10, so 1 +
    // 2 = 3.
    EXPECT_NEAR(b.number("ILOSC_SD"), 3, 1e-9) << "1 + the sale of the 12th only";
    EXPECT_EQ(b.date("DATA_PZ"), D(10).as_date());
    EXPECT_EQ(b.date("DATA_SD"), D(12).as_date());
}

// The AAA_KOR.TXT marker makes the pass write trace lines. The item holds 10 at 10 and the receipt
// adds 10 at 12, so the average becomes (10 x 10 + 10 x 12) / 20 = 11, the as_cena0 value in the
// expected line.
TEST(LinePass, TraceWritesEachChangeOfAnAverageOnceWithItsPoint) {
    PassMonth m(MonthSetup{"HURTOWNIA TESTOWA", {}, {"AAA_KOR.TXT"}});
    m.stock("1", "A1", 10, 10, {{"B_BO_I", N(10)}});
    m.doc_type("PZ ", "PZ");
    m.doc_line("PZ ", "1", "PZ", "A1", 10, 12);
    const std::string written = console_lines_of(m, [&] { EXPECT_TRUE(m.pass()); });
    // The receipt folds in at C12.4: the item's average becomes 11 before the posting.
    const std::string folded =
        "3124| PZ        1, 1 A1      , dow_ilosc:    10.0000, dow_cena0:    12.0000, "
        "dow_cena:    12.0000| 1 A1       ,as_ilosc:    10.0000, as_cena0:    11.0000";
    // The expected text is framed by CRLF on both sides, so it matches one whole line and not part
    // of a longer one.
    EXPECT_NE(written.find("\r\n" + folded + "\r\n"), std::string::npos) << written;
    // Checkpoints that see the same picture again write nothing.
    std::size_t lines = 0;
    // The search drops the leading four-character point, so a picture repeated at any checkpoint
    // is counted. Each search restarts one character past the previous hit.
    for (std::size_t at = written.find(folded.substr(4)); at != std::string::npos;
         at = written.find(folded.substr(4), at + 1)) {
        ++lines;
    }
    EXPECT_EQ(lines, 1u) << written;
}

// The as.ntx page that holds `key`'s text, found in the file's bytes (each key is stored once).
long page_of(const std::string& bytes, const std::string& key) {
    // The offset of the key's first occurrence is rounded down to a multiple of 1024, the page
    // size assumed here: a hit at 2500 gives page 2048. A key that is not found gives -1.
    const std::size_t at = bytes.find(key);
    return at == std::string::npos ? -1 : static_cast<long>(at / 1024 * 1024);
}

// There are 400 items, K1000 to K1399, and three issues. Only the page holding K1390's key is
// corrupted, so its seek is the only one that can fail. The other two lines must still post and
// the run must still succeed.
TEST(LinePass, DamagedIndexPageCostsTheOneLineNotTheRun) {
    PassMonth m;
    // Enough items for a tree of several pages.
    for (int i = 0; i < 400; ++i) m.stock("1", "K" + std::to_string(1000 + i), 10, 5);
    m.doc_type("WZ ", "RD");
    m.doc_line("WZ ", "1", "RD", "K1010", 1, 5);
    m.doc_line("WZ ", "2", "RD", "K1390", 2, 5);
    m.doc_line("WZ ", "3", "RD", "K1020", 3, 5);
    // The item area is closed so that the index is on disk in full before its bytes are read and
    // rewritten.
    ASSERT_TRUE(m.s().areas().close(kItemArea).ok());
    const std::string path = m.db.path("26/03/as.ntx");
    std::string bytes;
    {
        std::ifstream in(path, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    // Bytes 4 to 6 of the index's first page are read as a little-endian offset to the root page.
    const long root = static_cast<unsigned char>(bytes[4]) |
                      static_cast<unsigned char>(bytes[5]) << 8 |
                      static_cast<unsigned char>(bytes[6]) << 16;
    const long page = page_of(bytes, "1K1390   ");
    // A result above 0 rules out both a missing key (-1) and the first page, which holds the root
    // offset.
    ASSERT_GT(page, 0);
    ASSERT_NE(page, root) << "the damaged page must be a leaf of one key's path";
    // The damaged page must differ from the pages of the other two keys, or their seeks would fail
    // as well.
    ASSERT_NE(page, page_of(bytes, "1K1010   "));
    ASSERT_NE(page, page_of(bytes, "1K1020   "));
    bytes[static_cast<std::size_t>(page)] = '\x0F';  // an item count past the page's room
    bytes[static_cast<std::size_t>(page) + 1] = '\x27';
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << bytes;
    }
    m.s().areas().select(kItemArea);
    // The item table is reopened under its alias, and then the damaged index is attached to it
    // again.
    ASSERT_TRUE(db::NET_USE(m.s(), "26\\03\\as", "as", true, 1));
    ASSERT_TRUE(m.area(kItemArea).open_index(path).ok());

    // The console lines, in their order, into a file.
    const std::string console_lines = m.db.path("console.txt");
    ASSERT_TRUE(m.s().console().output().redirect_to_file(console_lines).ok());
    EXPECT_TRUE(m.pass());
    ASSERT_TRUE(m.s().console().output().end_redirect().ok());
    std::string written;
    {
        std::ifstream in(console_lines, std::ios::binary);
        written.assign(std::istreambuf_iterator<char>(in), {});
    }
    const std::string problem = " 1 K1390" + std::string(3 + 8, ' ') + "PROBLEM";
    // The output must be exactly two lines with the same six-character prefix. The first reports
    // the problem and the second repeats it followed by " !!!".
    EXPECT_EQ(written.substr(6), problem + "\r\n" + written.substr(0, 6) + problem + " !!!\r\n")
        << written;
    EXPECT_FALSE(m.line_record(2).deleted());
    // The failed line is neither deleted nor marked as folded in.
    EXPECT_NEAR(m.line_record(2).number("UPUST0"), 0, 1e-9);
    EXPECT_NEAR(m.item_field("1K1010", "ILOSC"), 9, 1e-9);
    EXPECT_NEAR(m.item_field("1K1020", "ILOSC"), 7, 1e-9);
    // The items were written in order from K1000, so K1390 is record 391. Its stock of 10 shows
    // that nothing was posted to it.
    ASSERT_TRUE(m.area(kItemArea).go_to(391).ok());
    EXPECT_EQ(trim(m.area(kItemArea).table().text("INDEKS")), "K1390");
    EXPECT_NEAR(m.area(kItemArea).table().number("ILOSC"), 10, 1e-9) << "not posted";
}

}  // namespace
}  // namespace vq5::repair::recompute
