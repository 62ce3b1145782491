// RAP_JAJA end to end on month folders written in code: the default period and the dialog,
// the month walk over archive months and the current one, rows per document and per month of
// retail sales, eggs from pack sizes, net and gross by the line's kind, the payment date for
// cash only, the remark falling back to the row key, sales by date and purchases by partner;
// the report file and raporty\jaja.dbf byte for byte and through an independent reader; a
// month without its index passed over; a result table another station holds left untouched.
#include "tasks/egg_report.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>

#include "support/shell.h"
#include "task_session.h"

namespace vq5::tasks {
namespace {

using namespace testing;

// A partner as the documents name it: "S" a customer, "Z" a supplier.
Doc partner(const char* s_z, const char* odb, const char* regon, const char* nodb, const char* uodb,
            const char* kodb, const char* modb) {
    Doc d;
    d.s_z = s_z;
    d.odb = odb;
    d.regon = regon;
    d.nodb = nodb;
    d.uodb = uodb;
    d.kodb = kodb;
    d.modb = modb;
    return d;
}

Doc customer_1001() {
    Doc d = partner("S", "1001", "5342223344", "SKLEP U BASI", "ul. Lipowa 3", "05-820", "Piastow");
    d.nodb1 = "Anna Nowak";
    return d;
}

Doc document(std::string rd, std::string nrd, JulianDay d, std::string spz, std::string odbiorca,
             const Doc& who = customer_1001()) {
    Doc doc = who;
    doc.rd = std::move(rd);
    doc.nrd = std::move(nrd);
    doc.data = d;
    doc.spz = std::move(spz);
    doc.odbiorca = std::move(odbiorca);
    return doc;
}

Line line(const Doc& d, std::string lp, std::string nazwa, double ilosc, std::string nb,
          double wartosc, double podatek) {
    return {d.rd,  d.nrd,         std::move(lp), d.data,  d.odb,  std::move(nazwa),
            ilosc, std::move(nb), d.s_z,         wartosc, podatek};
}

// Three months of documents; the period typed in the tests is 28.01.2026 - 02.03.2026.
class EggReport : public ::testing::Test {
  protected:
    EggReport() {
        ts.company("HURTOWNIA TEST");
        const Doc fv1 = document("FV ", "       1", day(28, 1, 2026), "P", "zam. 12/2026 pilne");
        const Doc fv5 =
            document("FV ", "       5", day(27, 1, 2026), "G", "");  // before the period
        // Till sales: no partner.
        const Doc sd1 = document("SD ", "       1", day(29, 1, 2026), "G", "",
                                 partner("S", "", "", "", "", "", ""));
        Doc sd2 = sd1;
        sd2.nrd = "       2";
        sd2.data = day(30, 1, 2026);
        sd2.spz = "P";  // the first retail document of the month decides
        const Doc pz1 = document("PZ ", "       1", day(28, 1, 2026), "P", "FV 1234/2026",
                                 partner("Z", "2002", "8372223344", "SPOLDZIELNIA MLECZARSKA",
                                         "ul. Mleczna 1", "96-500", "Sochaczew"));
        ts.month("26/01", {fv1, fv5, sd1, sd2, pz1},
                 {
                     line(fv1, "  1", "JAJA L 30SZT", 2, "N", 30.00, 1.50),
                     line(fv1, "  2", "MAKA TYP 450", 4, "N", 10.00, 0.50),
                     line(fv1, "  3", "JAJA M 10 SZT", 3, "N", 15.00, 0.75),
                     line(fv1, "  4", "JAJA XL 6SZT", 0, "N", 99.00, 4.95),  // quantity 0
                     line(fv5, "  1", "JAJA L 30SZT", 1, "N", 15.00, 0.75),
                     line(sd1, "  1", "JAJA LUZEM", 12, "B", 123.00, 23.00),
                     line(sd2, "  1", "jaja m 10 szt", 5, "B", 10.00, 0.74),
                     line(pz1, "  1", "JAJA L 30SZT", 10, "B", 123.00, 23.00),
                 });
        const Doc fv2 = document(
            "FV ", "       2", day(2, 2, 2026), "G", "GOTOWKA",
            partner("S", "1002", "5223334455", "DELIKATESY", "ul. Polna 15", "02-495", "Warszawa"));
        ts.month("26/02", {fv2}, {line(fv2, "  1", "JAJA M KL.A 30SZT", 1, "N", 14.20, 0.71)});
        const Doc fv3 = document("FV ", "       3", day(2, 3, 2026), "P", "");
        const Doc fv4 = document("FV ", "       4", day(3, 3, 2026), "P", "");  // after the period
        const Doc pz2 = document("PZ ", "       2", day(2, 3, 2026), "P", "FV 77/03",
                                 partner("Z", "2001", "8381112233", "FERMA DROBIU",
                                         "Kol. Zielona 4", "96-300", "Zyrardow"));
        ts.month("26/03", {fv3, fv4, pz2},
                 {
                     line(fv3, "  1", "JAJA PRZEPIORCZE 18SZT", 2, "N", 13.80, 0.69),
                     line(fv4, "  1", "JAJA L 30SZT", 1, "N", 15.00, 0.75),
                     line(pz2, "  1", "JAJA L 30SZT", 4, "N", 66.00, 3.30),
                 });
        ts.open_current("26/03");
        ts.fake_viewer();
        ts.db.keys().on_read([this](const Screen& shown) {
            const std::string bottom = rtrim(shown.row_text(24));
            if (!bottom.empty() && (walked.empty() || walked.back() != bottom)) {
                walked.push_back(bottom);
            }
            messages.push_back(trim(shown.text(17, 31, 41)));
        });
    }

    // Types the period and the annex into the dialog.
    void answer(const std::string& annex) {
        ts.db.keys().type("28012026");
        ts.db.keys().press(key::kEnter);
        ts.db.keys().type("02032026");
        ts.db.keys().press(key::kEnter);
        ts.db.keys().type(annex);
        ts.db.keys().press(key::kEnter);
    }

    Value run() { return RAP_JAJA(ts.s()); }

    std::string report() const { return ts.db.tree().read("rob/wydruk01.prn"); }

    TaskSession ts;
    std::vector<std::string> walked;    // the bottom row as it changed
    std::vector<std::string> messages;  // the message row at every key read or wait
};

// One listed row, each value in its column of the egg listing.
struct Row {
    std::string odb, nip, nodb, uodb, kodb, modb, nrd, uwagi, data_sp, data_za;
    std::string brutto, netto, ilosc;
};

std::string listed(const Row& r) {
    return pad_right(r.odb, 8) + " " + pad_right(r.nip, 13) + " " + pad_right(r.nodb, 50) + " " +
           pad_right(r.uodb, 25) + " " + pad_right(r.kodb, 6) + " " + pad_right(r.modb, 20) +
           " JAJA  " + pad_right(r.nrd, 12) + " " + pad_right(r.uwagi, 12) + " " +
           (r.data_sp.empty() ? "  .  .    " : r.data_sp) + " " +
           (r.data_za.empty() ? "  .  .    " : r.data_za) + " " + pad_left(r.brutto, 14) + " " +
           pad_left(r.netto, 14) + " " + pad_left(r.ilosc, 14);
}

// The column header: names left-aligned, the three amounts right-aligned.
const std::string kHeader =
    pad_right("ODB", 8) + " " + pad_right("NIP", 13) + " " + pad_right("NODB", 50) + " " +
    pad_right("UODB", 25) + " " + pad_right("KODB", 6) + " " + pad_right("MODB", 20) + " NAZWA " +
    pad_right("NRD", 12) + " " + pad_right("UWAGI", 12) + " DATA_SP    DATA_ZA    " +
    pad_left("BRUTTO", 14) + " " + pad_left("NETTO", 14) + " " + pad_left("ILOSC", 14);

std::string expected_report(const std::string& title, const std::vector<Row>& rows) {
    const std::string rule(226, '=');
    std::vector<std::string> lines = {
        "\x1B"
        "3 ",
        "\x1B!\x05",
        pad_right("HURTOWNIA TEST", 30),
        "05-800 " + pad_right("Pruszkow", 18),
        pad_right("ul. Krotka 7", 25),
        "",
        title,
        rule,
        kHeader,
        rule};
    for (const Row& r : rows) lines.push_back(listed(r));
    lines.insert(lines.end(),
                 {rule, kHeader, rule, "", "", "", "Sporzadzil(a):  .....................", "\f"});
    std::string out;
    for (const std::string& l : lines) out += l + "\r\n";
    return out;
}

const Row kFv1 = {"1001",    "5342223344",   "SKLEP U BASI", "UL. LIPOWA 3", "05-820",
                  "PIASTOW", "FV -       1", "ZAM. 12/2026", "28.01.2026",   "",
                  "47.25",   "45.00",        "90.00"};
// 12 loose eggs and 5 packs whose name has "szt" in lower case: 17.
const Row kRetailJanuary = {
    "DETAL",       "",           "DETAL",      "",       "",       "",     "SD -01/2026",
    "SD -01/2026", "31.01.2026", "31.01.2026", "133.00", "109.26", "17.00"};
const Row kFv2 = {"1002",     "5223334455",   "DELIKATESY",   "UL. POLNA 15", "02-495",
                  "WARSZAWA", "FV -       2", "FV -       2", "02.02.2026",   "02.02.2026",
                  "14.91",    "14.20",        "30.00"};
const Row kFv3 = {"1001",    "5342223344",   "SKLEP U BASI", "UL. LIPOWA 3", "05-820",
                  "PIASTOW", "FV -       3", "FV -       3", "02.03.2026",   "",
                  "14.49",   "13.80",        "36.00"};
const Row kPz2 = {"2001",     "8381112233",   "FERMA DROBIU", "KOL. ZIELONA 4", "96-300",
                  "ZYRARDOW", "PZ -       2", "FV 77/03",     "02.03.2026",     "",
                  "69.30",    "66.00",        "120.00"};
// A purchase line counts its value as net whatever NB says.
const Row kPz1 = {"2002",
                  "8372223344",
                  "SPOLDZIELNIA MLECZARSKA",
                  "UL. MLECZNA 1",
                  "96-500",
                  "SOCHACZEW",
                  "PZ -       1",
                  "FV 1234/2026",
                  "28.01.2026",
                  "",
                  "146.00",
                  "123.00",
                  "300.00"};

// Each record of a table as an independent reader sees it, one line per record.
std::optional<std::string> read_with_dbfread(const TaskSession& ts, const std::string& table) {
    if (!vq5::testing::have_dbfread()) return std::nullopt;
    const std::string script = ts.db.path("read.py");
    std::ofstream(script) << "import sys, dbfread\n"
                             "t = dbfread.DBF(sys.argv[1], encoding='cp852',\n"
                             "                char_decode_errors='strict')\n"
                             "print(','.join('%s %s %d %d' % (f.name, f.type, f.length,\n"
                             "      f.decimal_count) for f in t.fields))\n"
                             "for r in t:\n"
                             "    print('|'.join(str(v) for v in r.values()))\n";
    const std::string out = vq5::testing::python_output(script, ts.db.path(table));
    return out;
}

TEST_F(EggReport, SalesOverThreeMonthsInDateOrder) {
    ASSERT_FALSE(ts.db.tree().exists("raporty"));
    ASSERT_FALSE(ts.db.tree().exists("rob"));
    answer("1");
    EXPECT_TRUE(run().is_nil());

    EXPECT_EQ(walked, (std::vector<std::string>{"26\\01  Miesiace_JAJ", "26\\02  Miesiace_JAJ",
                                                "26\\03  Miesiace_JAJ"}));
    ASSERT_EQ(ts.viewer_calls.size(), 1u);
    EXPECT_EQ(ts.viewer_calls[0], (Args{Value::text("Listing"), Value::text("rob\\wydruk01.prn"),
                                        Value::number(14), Value::text("Zalacznik 1")}));
    EXPECT_EQ(report(), expected_report("Zalacznik 1", {kFv1, kRetailJanuary, kFv2, kFv3}));

    const auto read = read_with_dbfread(ts, "raporty/jaja.dbf");
    if (!read) GTEST_SKIP() << "python3-dbfread is not installed";
    EXPECT_EQ(*read,
              "ODB C 8 0,NIP C 13 0,NODB C 50 0,UODB C 25 0,KODB C 6 0,MODB C 20 0,NAZWA C 5 0,"
              "NRD C 12 0,UWAGI C 12 0,DATA_SP D 8 0,DATA_ZA D 8 0,BRUTTO N 14 2,NETTO N 14 2,"
              "ILOSC N 14 2,SPZ C 1 0,NODB1 C 50 0,MAG C 1 0,INDEKS C 8 0,X_X C 1 0\n"
              "1001|5342223344|SKLEP U BASI|ul. Lipowa 3|05-820|Piastow|JAJA|FV -       1|"
              "zam. 12/2026|2026-01-28|None|47.25|45.0|90.0|P|Anna Nowak|||\n"
              "DETAL||DETAL||||JAJA|SD -01/2026|SD -01/2026|2026-01-31|2026-01-31|133.0|109.26|"
              "17.0|G||||\n"
              "1002|5223334455|DELIKATESY|ul. Polna 15|02-495|Warszawa|JAJA|FV -       2|"
              "FV -       2|2026-02-02|2026-02-02|14.91|14.2|30.0|G||||\n"
              "1001|5342223344|SKLEP U BASI|ul. Lipowa 3|05-820|Piastow|JAJA|FV -       3|"
              "FV -       3|2026-03-02|None|14.49|13.8|36.0|P|Anna Nowak|||\n");
}

TEST_F(EggReport, PurchasesGroupedByPartner) {
    answer("2");
    EXPECT_TRUE(run().is_nil());
    ASSERT_EQ(ts.viewer_calls.size(), 1u);
    EXPECT_EQ(ts.viewer_calls[0].at(3), Value::text("Zalacznik 2"));
    EXPECT_EQ(report(), expected_report("Zalacznik 2", {kPz2, kPz1}));

    // The result table holds the rows in that order, every field as written.
    auto result = ts.db.open_other("raporty/jaja.dbf");
    ASSERT_TRUE(result);
    ASSERT_EQ(result->known_count(), 2u);
    ASSERT_TRUE(result->go_to(1).ok());
    EXPECT_EQ(result->raw_record(),
              std::string(" ") + pad_right("2001", 8) + pad_right("8381112233", 13) +
                  pad_right("FERMA DROBIU", 50) + pad_right("Kol. Zielona 4", 25) + "96-300" +
                  pad_right("Zyrardow", 20) + "JAJA " + "PZ -       2" + pad_right("FV 77/03", 12) +
                  "20260302" + std::string(8, ' ') + pad_left("69.30", 14) + pad_left("66.00", 14) +
                  pad_left("120.00", 14) + "P" + std::string(50, ' ') + " " + std::string(8, ' ') +
                  " ");
}

TEST_F(EggReport, AMonthWithoutItsHeaderIndexIsToldAndPassedOver) {
    std::filesystem::remove(ts.db.path("26/02/dowod1.ntx"));
    const std::int64_t before = ts.db.keys().elapsed_ms();
    answer("1");
    EXPECT_TRUE(run().is_nil());
    EXPECT_EQ(report(), expected_report("Zalacznik 1", {kFv1, kRetailJanuary, kFv3}));
    EXPECT_NE(std::find(messages.begin(), messages.end(), "Brak pliku 26\\02\\dowod1"),
              messages.end());
    // Three half-second month pauses and the message's second.
    EXPECT_EQ(ts.db.keys().elapsed_ms() - before, 2500);
    EXPECT_FALSE(ts.s().areas().area(105).in_use());
    EXPECT_FALSE(ts.s().areas().area(106).in_use());
}

// A damaged table or index of a month: told by its name, the month left out whole, the other
// months reported as ever.
class DamagedMonth : public EggReport {
  protected:
    DamagedMonth() {
        // January again, with enough egg sales for its indexes to take many pages, so that a
        // damaged page is met half-way through the month, after rows were read.
        std::vector<Doc> docs;
        std::vector<Line> lines;
        for (int n = 100; n < 400; ++n) {
            const Doc d =
                document("FV ", pad_left(std::to_string(n), 8), day(29, 1, 2026), "P", "");
            docs.push_back(d);
            lines.push_back(line(d, "  1", "JAJA L 30SZT", 1, "N", 15.00, 0.75));
        }
        ts.month("26/01", docs, lines);
    }

    // Writes garbage over `file` of 26\01 at byte `at` (-1: over a page of the index that is
    // not its root), runs the sales report and checks that January is left out whole and a
    // message names `named`.
    void check_passed_over(const std::string& file, std::int64_t at, const std::string& named) {
        {
            std::fstream f(ts.db.path("26/01/" + file),
                           std::ios::in | std::ios::out | std::ios::binary);
            ASSERT_TRUE(f);
            if (at < 0) {
                unsigned char root[4];
                f.seekg(4);
                f.read(reinterpret_cast<char*>(root), 4);
                const std::int64_t root_at = root[0] | root[1] << 8 | root[2] << 16 | root[3] << 24;
                at = root_at == 2048 ? 3072 : 2048;
            }
            f.seekp(at);
            const std::string garbage(1024, '\xEE');
            f.write(garbage.data(), static_cast<std::streamsize>(garbage.size()));
        }
        answer("1");
        EXPECT_TRUE(run().is_nil());
        EXPECT_EQ(report(), expected_report("Zalacznik 1", {kFv2, kFv3}));
        EXPECT_NE(
            std::find_if(messages.begin(), messages.end(),
                         [&](const std::string& m) { return m.find(named) != std::string::npos; }),
            messages.end());
        EXPECT_FALSE(ts.s().areas().area(105).in_use());
        EXPECT_FALSE(ts.s().areas().area(106).in_use());
    }
};

// Found while the month is read: the page of an index.
TEST_F(DamagedMonth, APageOfTheLinesIndex) {
    check_passed_over("dow1.ntx", -1, "Uszkodzony plik 26\\01\\dow1.ntx");
}

TEST_F(DamagedMonth, APageOfTheHeadersIndex) {
    check_passed_over("dowod1.ntx", -1, "Uszkodzony plik 26\\01\\dowod1.ntx");
}

// Found when the month is opened.
TEST_F(DamagedMonth, TheHeaderOfAnIndex) {
    check_passed_over("dow1.ntx", 0, "26\\01\\dow1");
}

TEST_F(DamagedMonth, TheHeaderOfATable) {
    check_passed_over("dowod.dbf", 0, "26\\01\\dowod");
}

TEST_F(EggReport, AMissingMonthFolderIsToldAndPassedOver) {
    std::filesystem::remove_all(ts.db.path("26/02"));
    answer("1");
    EXPECT_TRUE(run().is_nil());
    EXPECT_EQ(report(), expected_report("Zalacznik 1", {kFv1, kRetailJanuary, kFv3}));
    EXPECT_NE(std::find(messages.begin(), messages.end(), "Brak pliku 26\\02\\dow"),
              messages.end());
}

TEST_F(EggReport, AResultTableAnotherStationHoldsIsLeftAsItWas) {
    ts.db.make_table("raporty/jaja.dbf", {{"ODB", 'C', 8}}, 3);
    const std::string before = ts.db.tree().read("raporty/jaja.dbf");
    auto other = ts.db.open_other("raporty/jaja.dbf");
    answer("1");
    EXPECT_EQ(run(), Value::logical(false));
    EXPECT_NE(std::find(messages.begin(), messages.end(), "Plik raporty\\jaja.dbf niedostepny"),
              messages.end());
    EXPECT_TRUE(ts.viewer_calls.empty());
    EXPECT_EQ(ts.db.tree().read("raporty/jaja.dbf"), before);
    EXPECT_EQ(ts.db.tree().names_in("raporty"),
              (std::vector<std::string>{"jaja.dbf", "jaja1.dbf", "jaja1.ntx"}));
}

TEST_F(EggReport, AnEmptyPeriodGivesTheFramesAndTheFooterOnly) {
    // April is the current month now, without a document; its default period is 1-14 April.
    ts.month("26/04", {}, {});
    ASSERT_TRUE(ts.s().areas().close(5).ok());
    ASSERT_TRUE(ts.s().areas().close(6).ok());
    ts.s().vars().set("HH", Value::text("26\\04"));
    ts.open_current("26/04");
    ts.db.clock().set(day(15, 4, 2026), 0);
    ts.s().vars().set("M_NAZWISKO", Value::text("Ewa Kowalska"));
    ts.db.keys().press({key::kEnter, key::kEnter, key::kEnter});
    EXPECT_TRUE(run().is_nil());
    std::string expected = expected_report("Zalacznik 1", {});
    const std::string unsigned_line = "Sporzadzil(a):  .....................";
    expected.replace(expected.find(unsigned_line), unsigned_line.size(),
                     "Sporzadzil(a): Ewa Kowalska .....................");
    EXPECT_EQ(report(), expected);
    EXPECT_EQ(ts.db.records_in("raporty/jaja.dbf"), 0u);
    EXPECT_EQ(walked, (std::vector<std::string>{"26\\04  Miesiace_JAJ"}));
}

TEST_F(EggReport, EscapeInTheDialogEndsWithTheEmptyWorkTableLeft) {
    std::vector<std::string> dialog;
    ts.db.keys().on_read([&](const Screen& shown) {
        if (dialog.empty()) {
            for (int r = 7; r <= 16; ++r) dialog.push_back(rtrim(shown.row_text(r)));
        }
    });
    ts.db.keys().press(key::kEsc);
    EXPECT_EQ(run(), Value::logical(false));
    EXPECT_EQ(dialog, (std::vector<std::string>{
                          "          Raport dla firmy \"ZED-OVUVO\"",
                          "          ===========================",
                          "",
                          "          Za okres",
                          "               od: 01.03.2026",
                          "               do: 14.03.2026",
                          "",
                          "          Zalacznik nr [1..2]: 1",
                          "             1-sprzedaz",
                          "             2-zakup",
                      }));
    EXPECT_TRUE(ts.viewer_calls.empty());
    // Still open, alone, in its area: the end of the run closes it.
    const table::Area& work = ts.s().areas().area(92);
    ASSERT_TRUE(work.in_use());
    EXPECT_EQ(work.table().known_count(), 0u);
    EXPECT_TRUE(ts.db.tree().exists("raporty/jaja1.dbf"));
    EXPECT_FALSE(ts.db.tree().exists("raporty/jaja.dbf"));
    EXPECT_FALSE(ts.s().vars().exists("M_ZALACZNIK"));  // the dialog's variables were its own
}

TEST_F(EggReport, WrongDatesAreRefused) {
    // A start after the end; a start left empty.
    for (const std::vector<int>& keys : {std::vector<int>{'2', '0', '0', '3', '2', '0', '2', '6'},
                                         std::vector<int>{key::kCtrlY}}) {
        messages.clear();
        for (int k : keys) ts.db.keys().press(k);
        ts.db.keys().press({key::kEnter, key::kEnter, key::kEnter});
        EXPECT_EQ(run(), Value::logical(false));
        EXPECT_NE(std::find(messages.begin(), messages.end(), "Popraw daty"), messages.end());
        EXPECT_TRUE(ts.viewer_calls.empty());
    }
}

TEST_F(EggReport, AnAnnexOtherThanOneOrTwoCannotBeLeft) {
    ts.db.keys().press({key::kEnter, key::kEnter});
    ts.db.keys().type("3");
    ts.db.keys().press(key::kEnter);  // refused: the cursor stays
    ts.db.keys().type("2");
    ts.db.keys().press(key::kEnter);
    EXPECT_TRUE(run().is_nil());
    ASSERT_EQ(ts.viewer_calls.size(), 1u);
    EXPECT_EQ(ts.viewer_calls[0].at(3), Value::text("Zalacznik 2"));
}

TEST_F(EggReport, BrowseR2OpensTheResultAfterTheViewer) {
    ts.db.tree().file("BROWSE.R2");
    answer("1");
    ts.db.keys().pause(60);  // the browse comes after the month walk's pauses
    ts.db.keys().press({key::kDown, key::kEsc});
    std::vector<std::string> browsed;
    ts.db.keys().on_read([&](const Screen& shown) {
        if (ts.viewer_calls.empty()) return;
        browsed.push_back(shown.text(0, 0, 13) + "|" + shown.text(1, 0, 13) + "|" +
                          shown.text(2, 0, 13));
    });
    EXPECT_TRUE(run().is_nil());
    ASSERT_EQ(browsed.size(), 2u);
    EXPECT_EQ(browsed[0], "ODB      NIP |1001     5342|DETAL        ");
    EXPECT_TRUE(ts.db.keys().script_empty());
    EXPECT_FALSE(ts.s().areas().area(92).in_use());
    EXPECT_EQ(rtrim(ts.s().console().screen().row_text(1)), "");  // cleared at the end
}

TEST(EggPeriodDefault, MonthUpToYesterday) {
    struct Case {
        const char* hh;
        JulianDay today;
        JulianDay from, to;
    };
    const Case cases[] = {
        {"26\\03", day(15, 3, 2026), day(1, 3, 2026), day(14, 3, 2026)},
        {"26\\03", day(1, 3, 2026), day(28, 2, 2026), day(28, 2, 2026)},
        {"26\\03", day(10, 4, 2026), day(1, 3, 2026), day(31, 3, 2026)},
        {"24\\02", day(2, 3, 2024), day(1, 2, 2024), day(29, 2, 2024)},
    };
    for (const Case& c : cases) {
        const EggPeriod p = default_egg_period(c.hh, c.today);
        EXPECT_EQ(format_dmy(p.from) + "-" + format_dmy(p.to),
                  format_dmy(c.from) + "-" + format_dmy(c.to))
            << c.hh << " " << format_dmy(c.today);
    }
}

}  // namespace
}  // namespace vq5::tasks
