// Attributes of the stock items from a delivered table or from warehouse "2": a blank source
// value never overwrites, an equal one is not counted, REP_KOD_CN gives every warehouse the
// first filled code of the item, REP_2_ALL never changes warehouse "2" itself, REP_SWW finds
// DOZO inside longer group codes; MAG_3_4 moves only the sales of B, B1 and B2 out of
// warehouse "3", with the cards, and nothing on a second run.
#include <gtest/gtest.h>

#include "tasks/update/update_fixture.h"

namespace vq5::tasks::testing {
namespace {

// The stock table and the document lines of the current month, read by physical record number.
const std::string kAs = "26/03/as.dbf";
const std::string kDow = "26/03/dow.dbf";

// A stock or delivered row keyed by warehouse and item code; further fields follow in the order
// given.
Row item(const std::string& mag, const std::string& indeks, Row more = {}) {
    Row r = {{"MAG", T(mag)}, {"INDEKS", T(indeks)}};
    r.insert(r.end(), more.begin(), more.end());
    return r;
}

// A site whose file set includes KOD_CN.TXT; the tariff-code tests pass it to stock().
db::Site with_tariff_codes() {
    db::Site site;
    site.files.insert("KOD_CN.TXT");
    return site;
}

// The field of each record of the stock table, in physical order.
std::vector<std::string> column(UpdateSession& u, const std::string& field) {
    // Records run from 1 to the count, so the vector follows physical order, not any index.
    std::vector<std::string> out;
    for (std::uint32_t i = 1; i <= u.db.records_in(kAs); ++i) out.push_back(u.text(kAs, i, field));
    return out;
}

// 1/A gets " 8" in place of 23 and is counted. 1/B is delivered blank and keeps " 8". 2/A is
// delivered equal and is not counted. The delivered 3/C matches no card in warehouse 3, so 1/C
// keeps ZW. That gives one change.
TEST(RepVat, TakesFilledRatesOfTheSameWarehouseAndCode) {
    UpdateSession u;
    u.stock({item("1", "A", {{"PODATEK0", T("23")}}), item("1", "B", {{"PODATEK0", T(" 8")}}),
             item("2", "A", {{"PODATEK0", T("23")}}), item("1", "C", {{"PODATEK0", T("ZW")}})});
    u.delivered("asss_vat.dbf", {{"MAG", 'C', 1}, {"INDEKS", 'C', 8}, {"PODATEK0", 'C', 2}},
                {item("1", "A", {{"PODATEK0", T(" 8")}}), item("1", "B", {{"PODATEK0", T("  ")}}),
                 item("2", "A", {{"PODATEK0", T("23")}}), item("3", "C", {{"PODATEK0", T(" 5")}})});
    EXPECT_TRUE(u.run("rep_vat").as_logical());
    EXPECT_EQ(column(u, "PODATEK0"), (std::vector<std::string>{" 8", " 8", "23", "ZW"}));
    EXPECT_EQ(u.messages().back(), "Zrobilem      1 zmian vat");
    // The delivered rate table is not removed by this task.
    EXPECT_TRUE(u.exists("asss_vat.dbf"));
    // Work area 52 is expected to be closed again when the task ends.
    EXPECT_FALSE(u.s().areas().area(52).in_use());
}

// Item A gets "0407" in all three warehouses, including 3, which held "0000". The blank delivered
// record of A sorts first in the index on indeks+kod_cn and has to be passed over. B changes from
// 1111 to 2222. C is delivered blank and keeps X. Counted: three A cards and one B card, 4
// changes.
TEST(RepKodCn, GivesEveryWarehouseTheFirstFilledCodeOfTheItem) {
    UpdateSession u;
    u.stock({item("1", "A"), item("2", "A"), item("3", "A", {{"KOD_CN", T("0000")}}),
             item("1", "B", {{"KOD_CN", T("1111")}}), item("1", "C", {{"KOD_CN", T("X")}})},
            with_tariff_codes());
    // A blank record of A sorts before the filled one in the index on indeks+kod_cn.
    u.delivered("asss_cn.dbf", {{"INDEKS", 'C', 8}, {"KOD_CN", 'C', 10}},
                {{{"INDEKS", T("A")}, {"KOD_CN", T("0407")}},
                 {{"INDEKS", T("A")}},
                 {{"INDEKS", T("B")}, {"KOD_CN", T("2222")}},
                 {{"INDEKS", T("C")}}});
    EXPECT_TRUE(u.run("rep_kod_cn").as_logical());
    EXPECT_EQ(column(u, "KOD_CN"), (std::vector<std::string>{"0407", "0407", "0407", "2222", "X"}));
    EXPECT_EQ(u.messages().back(), "Zrobilem      4 zmian kodu_cn");
}

// Warehouse 2 supplies A "0407", so 1/A and 3/A (which held 9999) take it. 2/B is blank, so 1/B
// keeps 1234. C has no warehouse-2 card and stays blank. The second F card in warehouse 2 stays
// blank. The first run counts 2; the second counts 0, because equal codes are not counted.
TEST(Rep2All, CopiesCodesFromWarehouse2AndNeverChangesIt) {
    UpdateSession u;
    u.stock({item("2", "A", {{"KOD_CN", T("0407")}}), item("1", "A"),
             item("3", "A", {{"KOD_CN", T("9999")}}), item("2", "B"),
             item("1", "B", {{"KOD_CN", T("1234")}}), item("1", "C"),
             // Two cards of one code in warehouse "2": the second is not given the first's code.
             item("2", "F", {{"KOD_CN", T("7777")}}), item("2", "F")},
            with_tariff_codes());
    // The marker file is created before the runs and is expected to survive both.
    u.touch("2_ALL.TXT");
    for (int run = 1; run <= 2; ++run) {
        EXPECT_TRUE(u.run("rep_2_all").as_logical());
        EXPECT_EQ(column(u, "KOD_CN"),
                  (std::vector<std::string>{"0407", "0407", "0407", "", "1234", "", "7777", ""}))
            << "run " << run;
        EXPECT_EQ(u.messages().back(),
                  run == 1 ? "Zrobilem      2 zmian kodu_cn" : "Zrobilem      0 zmian kodu_cn");
        // ROB/as1.dbf holds one record per warehouse-2 card (A, B, F, F); a count of 4 on the
        // second run shows it is rebuilt, not appended to.
        EXPECT_EQ(u.db.records_in("ROB/as1.dbf"), 4u) << "the copy is made anew, run " << run;
    }
    EXPECT_TRUE(u.exists("2_ALL.TXT"));
}

// "XDOZO1" and the lowercase "dozo" both match, so DOZO is searched inside the value regardless of
// case. "DOZ O" with a space and "ABC" do not match and keep their old SWW rather than being
// blanked.
TEST(RepSww, MarksEveryGroupHoldingDozo) {
    UpdateSession u;
    u.stock({item("1", "A", {{"T_W_O_K", T("XDOZO1")}, {"SWW", T("OLD")}}),
             item("1", "B", {{"T_W_O_K", T("dozo")}, {"SWW", T("OLD")}}),
             item("1", "C", {{"T_W_O_K", T("DOZ O")}, {"SWW", T("OLD")}}),
             item("1", "D", {{"T_W_O_K", T("ABC")}, {"SWW", T("OLD")}})});
    u.touch("REP_SWW.TXT");
    EXPECT_TRUE(u.run("rep_sww").as_logical());
    EXPECT_EQ(column(u, "SWW"), (std::vector<std::string>{"DOZO", "DOZO", "OLD", "OLD"}));
    // This task posts no messages at all.
    EXPECT_TRUE(u.messages().empty());
    // Area 2 is expected to be left with order 1 controlling.
    EXPECT_EQ(u.s().areas().area(2).order(), 1);
}

// A line of document FV 1; s_z "S" marks the sales that may move, and LP is the line number as
// stored.
Row sale(const std::string& lp, const std::string& s_z, const std::string& mag,
         const std::string& indeks, double ilosc) {
    return {{"RD", T("FV ")}, {"NRD", T("1")},       {"LP", T(lp)},         {"S_Z", T(s_z)},
            {"MAG", T(mag)},  {"INDEKS", T(indeks)}, {"ILOSC", N(ilosc, 3)}};
}

// A stock card with its quantity ILOSC and the field B_R_I, both with three decimals.
Row card(const std::string& mag, const std::string& indeks, double ilosc, double b_r_i) {
    return item(mag, indeks, {{"ILOSC", N(ilosc, 3)}, {"B_R_I", N(b_r_i, 3)}});
}

TEST(Mag34, MovesSalesOfBB1B2FromWarehouse3To4WithTheirCards) {
    UpdateSession u;
    u.stock({card("3", "B", 10, 5), card("4", "B", 20, 1), card("3", "B3", 7, 0),
             card("3", "B1", 1, 0)});
    u.documents({}, {sale("  1", "S", "3", "B", 2), sale("  2", "Z", "3", "B", 4),
                     sale("  3", "S", "2", "B", 1), sale("  4", "S", "3", "B3", 1),
                     sale("  5", "S", "3", "B1", 3)});
    EXPECT_TRUE(u.run("Mag_3_4").as_logical());
    std::vector<std::string> mags;
    for (std::uint32_t i = 1; i <= 5; ++i) mags.push_back(u.text(kDow, i, "MAG"));
    EXPECT_EQ(mags, (std::vector<std::string>{"4", "3", "2", "3", "4"}));
    const struct {
        std::uint32_t recno;
        double ilosc, b_r_i;
    } cards[] = {{1, 12, 3}, {2, 18, 3}, {3, 7, 0}, {4, 4, -3}};
    for (const auto& c : cards) {
        EXPECT_DOUBLE_EQ(u.number(kAs, c.recno, "ILOSC"), c.ilosc) << c.recno;
        EXPECT_DOUBLE_EQ(u.number(kAs, c.recno, "B_R_I"), c.b_r_i) << c.recno;
    }
    EXPECT_EQ(u.messages(), (std::vector<std::string>{"MAG_3_4.TXT",
                                                      "Zrobi\x88"
                                                      "em MAG_3_4"}));

    // The two index files are included so the second run is also shown to rewrite no index.
    const std::vector<std::string> files = {kAs, kDow, "26/03/dow1.ntx", "26/03/dow3.ntx"};
    const std::string after_first = u.bytes_of(files);
    EXPECT_TRUE(u.run("Mag_3_4").as_logical());
    EXPECT_EQ(u.bytes_of(files), after_first) << "a second run moves nothing";
}

}  // namespace
}  // namespace vq5::tasks::testing
