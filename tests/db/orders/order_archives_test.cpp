// The order-archive step of the maintenance run on small data directories with a fixed clock:
// the two document types, the three tables made from the catalogue (as other programs read
// them), their index keys at both kinds of site, the KAMBLER repairs, the one-time VAT-rate
// conversion, the weekly trimming check and its notes, the records a trimming keeps, the
// archive generations over three Sundays, and what a held or unwritable file leaves.
#include "db/orders/order_archives.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "db/orders/order_fixture.h"
#include "platform/fs/file_ops.h"
#include "support/case_name.h"
#include "support/shell.h"

namespace vq5::db {
namespace {

using testing::day;
using testing::Record;
using testing::text;

// 15 March 2026 is a Sunday.
JulianDay march(int d) {
    // Every day of March 2026 is valid, so the result of make_date is dereferenced without a
    // check.
    return *make_date(2026, 3, d);
}

class OrderArchives : public testing::OrderSite {
  protected:
    void SetUp() override {
        OrderSite::SetUp();
        types();
    }

    // Several tests call this twice to prove that a second run changes nothing more.
    bool run() { return FV_ZAL_ARCHIWA(s()); }

    std::string read(const std::string& relative) {
        // The file is read in binary so that the "\r\n" ending of DATA.ZAM is compared exactly.
        std::ifstream in(real(relative), std::ios::binary);
        std::stringstream all;
        all << in.rdbuf();
        return all.str();
    }
    bool exists(const std::string& relative) { return std::filesystem::exists(real(relative)); }

    // A trimming site (VELUSA.TXT, KAMBLER.TXT, tnij_zam.txt) with these order lines and one
    // header per line.
    void trimming_site(const std::vector<Record>& lines) {
        // All three markers are needed before trimming happens; with VELUSA.TXT alone the run only
        // checks (see NoTrimmingWithoutItsMarkers).
        for (const char* m : {"VELUSA.TXT", "KAMBLER.TXT", "tnij_zam.txt"}) marker(m);
        write("fv_zam/dow.dbf", layout(order_lines()), lines);
        // Each header is its line without LP, so headers and lines share key and date and are
        // trimmed alike.
        std::vector<Record> headers = lines;
        for (Record& h : headers) h.erase("LP");
        write("fv_zam/dowod.dbf", layout(order_headers()), headers);
    }
};

TEST_F(OrderArchives, TypesAreAddedOnceOverTwoRuns) {
    ASSERT_TRUE(run());
    ASSERT_TRUE(run());
    (void)s().areas().close(9);
    // Two runs still give one FZ and one ZAM, so adding the types does not duplicate rows.
    EXPECT_EQ(column("26/03/slow.dbf", "RD"), (std::vector<std::string>{"FZ", "ZAM"}));
    EXPECT_EQ(column("26/03/slow.dbf", "OPIS"),
              (std::vector<std::string>{"FAKTURA ZALICZKOWA", "ZAMOWIENIE"}));
    EXPECT_EQ(column("26/03/slow.dbf", "NB"), (std::vector<std::string>{"B", "B"}));
}

TEST_F(OrderArchives, TablesAreMadeWithTheirIndexesAndReadByOtherPrograms) {
    ASSERT_TRUE(run());
    // The run leaves none of its three tables open under these aliases.
    EXPECT_FALSE(s().areas().find("dowzam") || s().areas().find("dowodzam") ||
                 s().areas().find("dowodzal"));
    // At a site without KAMBLER.TXT every key ends with the date through DTOS, and fv_zam gets no
    // second header index.
    EXPECT_EQ(index_key("fv_zam/dow.dbf", "fv_zam/dow1.ntx"), "odb+rd+nrd+DTOS(data)+lp");
    EXPECT_EQ(index_key("fv_zam/dowod.dbf", "fv_zam/dowod1.ntx"), "odb+rd+nrd+DTOS(data)");
    EXPECT_FALSE(exists("fv_zam/dowod2.ntx"));
    EXPECT_EQ(index_key("fv_zal/dowod.dbf", "fv_zal/dowod1.ntx"), "rd+nrd+odb+DTOS(data)");
    EXPECT_EQ(index_key("fv_zal/dowod.dbf", "fv_zal/dowod2.ntx"),
              "odb+zam_rd+zam_nrd+DTOS(zam_data)");
    EXPECT_EQ(index_key("fv_zal/dowod.dbf", "fv_zal/dowod3.ntx"), "DTOS(data)+rd+nrd");

    // The index checks above still run when python is missing; only the outside reading is
    // skipped.
    if (!vq5::testing::have_dbfread()) GTEST_SKIP() << "python3-dbfread is not installed";
    const std::string script = db.path("fields.py");
    std::ofstream(script)
        << "import sys, dbfread\n"
           "t = dbfread.DBF(sys.argv[1], encoding='cp852')\n"
           "print(' '.join('%s:%s%d.%d' % (f.name, f.type, f.length, f.decimal_count)"
           " for f in t.fields), len(list(t)))\n";
    for (const OrderTable* t : {&order_lines(), &order_headers(), &advance_headers()}) {
        std::string expected;
        // Each expected field is written as NAME:TypeWidth.Decimals, in catalogue order, to match
        // the script's output. The trailing " 0" is the record count of the new, empty table.
        for (const table::FieldDef& f : layout(*t)) {
            expected += (expected.empty() ? "" : " ") + f.name + ":" + f.type +
                        std::to_string(f.width) + "." + std::to_string(f.decimals);
        }
        std::string file = std::string(t->table) + ".dbf";
        // Catalogue table paths use backslashes, and these are turned into slashes for the file
        // system.
        std::replace(file.begin(), file.end(), '\\', '/');
        EXPECT_EQ(vq5::testing::python_output(script, real(file)), expected + " 0\n") << file;
    }
}

// At a KAMBLER site the keys drop the date, a second header index by ww and kier appears, and AUTO
// is blanked in existing headers.
TEST_F(OrderArchives, KamblerSitesKeyWithoutTheDateAndBlankTheVehicle) {
    marker("KAMBLER.TXT");
    write("fv_zam/dowod.dbf", layout(order_headers()),
          {{{"ODB", text("K1")}, {"AUTO", text("WX 1234")}}});
    ASSERT_TRUE(run());
    EXPECT_EQ(index_key("fv_zam/dow.dbf", "fv_zam/dow1.ntx"), "odb+rd+nrd+lp");
    EXPECT_EQ(index_key("fv_zam/dowod.dbf", "fv_zam/dowod1.ntx"), "odb+rd+nrd");
    EXPECT_EQ(index_key("fv_zam/dowod.dbf", "fv_zam/dowod2.ntx"), "ww+kier+odb+rd+nrd");
    EXPECT_EQ(column("fv_zam/dowod.dbf", "AUTO"), (std::vector<std::string>{""}));
}

TEST_F(OrderArchives, HeadersWithoutDriversTakeTheirCustomersDriver) {
    marker("KAMBLER.TXT");
    // The old header layout lacks KIER, so the run must add the field before it can fill it.
    std::vector<table::FieldDef> old;
    for (const table::FieldDef& f : layout(order_headers()))
        if (f.name != "KIER") old.push_back(f);
    write("fv_zam/dowod.dbf", old,
          {{{"ODB", text("K1")}, {"NRD", text("1")}}, {{"ODB", text("K2")}, {"NRD", text("2")}}});
    write("zo.dbf", {{"ODB", 'C', 8, 0}, {"KIER", 'C', 3, 0}},
          {{{"ODB", text("K1")}, {"KIER", text("JAN")}}, {{"ODB", text("K2")}}});
    s().areas().select(3);
    // zo is opened in work area 3 and indexed on odb before the run, which fills each header's
    // driver from its customer there. K2's customer has no driver, so its header stays blank.
    ASSERT_TRUE(NET_USE(s(), "zo", "zo", true, 1));
    ASSERT_TRUE(s().areas().current().create_index(db.path("zo.ntx"), "odb"));
    ASSERT_TRUE(run());
    EXPECT_EQ(column("fv_zam/dowod.dbf", "KIER"), (std::vector<std::string>{"JAN", ""}));
    EXPECT_EQ(column("fv_zam/dowod.dbf", "NRD"), (std::vector<std::string>{"1", "2"}));
    EXPECT_EQ(index_key("fv_zam/dowod.dbf", "fv_zam/dowod2.ntx"), "ww+kier+odb+rd+nrd");
}

// Only records dated 2011 or later are converted. The 2010 record keeps 100 + 22. The 2011 gross
// of 122 becomes 99.19 + 22.81 (about 23 percent), and 53.50 becomes 49.54 + 3.96 (about 8
// percent). Each figure moves from the 07 columns to the ones checked here.
TEST_F(OrderArchives, AdvanceInvoicesOf2011AreConvertedOnce) {
    write("fv_zal/dowod.dbf", layout(advance_headers()),
          {{{"DATA", day(2010, 12, 31)}, {"N22", Value::number(100)}, {"V22", Value::number(22)}},
           {{"DATA", day(2011, 1, 1)},
            {"N22", Value::number(100)},
            {"V22", Value::number(22)},
            {"N07", Value::number(50)},
            {"V07", Value::number(3.5)}}});
    ASSERT_TRUE(run());
    auto amounts = [&] {
        std::vector<std::string> all;
        for (const char* f : {"N22", "V22", "N07", "V07"}) {
            for (const std::string& v : column("fv_zal/dowod.dbf", f))
                all.push_back(v.substr(0, v.find('.') + 3));
        }
        return all;
    };
    const std::vector<std::string> converted = {"100.00", "99.19", "22.00", "22.81",
                                                "0.00",   "49.54", "0.00",  "3.96"};
    EXPECT_EQ(amounts(), converted);
    // kor_2011.dbf holds both records as they were before conversion, so the 2011 record still
    // shows V22 of 22.00 there.
    EXPECT_EQ(column("fv_zal/kor_2011.dbf", "V22").size(), 2u);
    EXPECT_EQ(column("fv_zal/kor_2011.dbf", "V22")[1].substr(0, 5), "22.00");
    ASSERT_TRUE(run());  // the mark keeps it from being converted again
    EXPECT_EQ(amounts(), converted);
}

// A header table held by another station makes the run fail and report it. Work done before it,
// the lines index, remains, and the advance-invoice table is never reached.
TEST_F(OrderArchives, AnotherStationHoldingTheHeadersEndsTheRun) {
    write("fv_zam/dowod.dbf", layout(order_headers()), {});
    auto held = db.open_other("fv_zam/dowod.dbf", fs::ShareMode::shared);
    std::vector<std::string>& seen = db.watch_message_row();
    EXPECT_FALSE(run());
    EXPECT_NE(std::find(seen.begin(), seen.end(), "Plik fv_zam\\dowod niedostepny"), seen.end());
    EXPECT_TRUE(exists("fv_zam/dow1.ntx"));  // the lines before it were done
    EXPECT_FALSE(exists("fv_zal/dowod.dbf"));
}

// --- The weekly trimming check ---

struct CheckCase {
    std::string what;
    // The clock is set to this day before the run.
    JulianDay today;
    // This is the month folder put into HH. It also names the archive, "26\03" giving xx2603.dbf.
    std::string hh;
    std::optional<std::string> stored;  // FV_ZAM\DATA.ZAM, when there
    // These are the expected notes, in order, such as "1.", "2b.", "D." and "N.", with or without
    // the Sunday's date.
    std::vector<std::string> notes;
    // This is the expected DATA.ZAM text after the run; nullopt means the file must not exist.
    std::optional<std::string> stored_after;
    // This tells whether the month's archive xxYYMM.dbf must appear.
    bool trimmed;
};

// Only the case name is printed, so a failing parameter is readable in the output.
void PrintTo(const CheckCase& c, std::ostream* os) {
    *os << c.what;
}

class TrimmingCheck : public OrderArchives, public ::testing::WithParamInterface<CheckCase> {};

TEST_P(TrimmingCheck, NotesAndSundayFile) {
    const CheckCase& c = GetParam();
    db.clock().set(c.today, testing::kTestSeconds);
    s().vars().set("HH", text(c.hh));
    trimming_site({{{"DATA", Value::date(c.today)}}});
    if (c.stored) db.tree().file("fv_zam/DATA.ZAM", *c.stored);
    std::vector<std::string>& seen = db.watch_message_row();
    ASSERT_TRUE(run());
    std::vector<std::string> notes;
    for (const std::string& n : seen) {
        // A note is a message with a dot in its second or third character that does not mention a
        // file (Plik), such as "1." or "2b.".
        if (n.size() >= 2 && (n[1] == '.' || n[2] == '.') && n.find("Plik") == std::string::npos)
            notes.push_back(n);
    }
    EXPECT_EQ(notes, c.notes);
    if (c.stored_after) {
        EXPECT_EQ(read("fv_zam/DATA.ZAM"), *c.stored_after);
    } else {
        EXPECT_FALSE(exists("fv_zam/DATA.ZAM"));
    }
    EXPECT_EQ(exists("fv_zam/xx" + c.hh.substr(0, 2) + c.hh.substr(3, 2) + ".dbf"), c.trimmed);
}

// 3 April 2026 falls before that month's first Sunday, so there is only "D." and nothing is
// stored. On 17 March the Sunday is the 15th, as it is on the Sunday itself. A missing file gives
// "1.", a blank one "2b.", and an earlier or unreadable date "2.". In each of these the date is
// stored and the run trims. The same Sunday already stored gives bare notes and no trimming. An HH
// of another month gives only "N.".
const CheckCase kChecks[] = {
    {"3rd of a month before its first Sunday",
     *make_date(2026, 4, 3),
     "26\\04",
     std::nullopt,
     {"D."},
     std::nullopt,
     false},
    {"no Sunday file",
     march(17),
     "26\\03",
     std::nullopt,
     {"1. 15.03.2026", "D. 15.03.2026"},
     "15.03.2026\r\n",
     true},
    {"Sunday itself",
     march(15),
     "26\\03",
     std::nullopt,
     {"1. 15.03.2026", "D. 15.03.2026"},
     "15.03.2026\r\n",
     true},
    {"blank Sunday file",
     march(17),
     "26\\03",
     "          \r\n",
     {"2b. 15.03.2026", "D. 15.03.2026"},
     "15.03.2026\r\n",
     true},
    {"earlier Sunday stored",
     march(17),
     "26\\03",
     "08.03.2026\r\n",
     {"2. 15.03.2026", "D. 15.03.2026"},
     "15.03.2026\r\n",
     true},
    {"no date stored",
     march(17),
     "26\\03",
     "xx.yy\r\n",
     {"2. 15.03.2026", "D. 15.03.2026"},
     "15.03.2026\r\n",
     true},
    {"same Sunday stored",
     march(17),
     "26\\03",
     "15.03.2026\r\n",
     {"2.", "D."},
     "15.03.2026\r\n",
     false},
    {"month folder of last month", march(17), "26\\02", std::nullopt, {"N."}, std::nullopt, false},
};

INSTANTIATE_TEST_SUITE_P(Cases, TrimmingCheck, ::testing::ValuesIn(kChecks),
                         [](const auto& info) { return vq5::testing::case_name(info.param.what); });

TEST_F(OrderArchives, NoTrimmingWithoutItsMarkers) {
    // VELUSA.TXT alone still stores the Sunday, but makes no archive and keeps the line.
    marker("VELUSA.TXT");  // checks, but neither KAMBLER.TXT nor tnij_zam.txt
    write("fv_zam/dow.dbf", layout(order_lines()), {{{"DATA", day(2026, 1, 1)}}});
    ASSERT_TRUE(run());
    EXPECT_EQ(read("fv_zam/DATA.ZAM"), "15.03.2026\r\n");
    EXPECT_FALSE(exists("fv_zam/xx2603.dbf"));
    EXPECT_EQ(column("fv_zam/dow.dbf", "DATA").size(), 1u);
}

// --- What a trimming keeps ---

TEST_F(OrderArchives, TrimmingKeepsOpenOrdersAndTheLastDays) {
    const JulianDay sunday = march(15);
    // WW marks a line done when its second character is not blank.
    auto line = [&](const char* lp, JulianDay date, const char* ww) {
        return Record{{"LP", text(lp)}, {"DATA", Value::date(date)}, {"WW", text(ww)}};
    };
    trimming_site({
        line("1", sunday - 10, " X"),  // done, ten days old: goes
        line("2", sunday - 10, "  "),  // open: stays
        line("3", sunday - 46, "  "),  // open but too old: goes
        line("4", 0, "  "),            // no date: goes
        line("5", sunday - 3, " X"),   // done, but from the Thursday on: stays
        line("6", sunday - 45, "X "),  // open (second character blank), 45 days: stays
        line("7", sunday - 4, " X"),   // done, before the Thursday: goes
    });
    db.clock().set(sunday + 1, testing::kTestSeconds);
    ASSERT_TRUE(run());
    EXPECT_EQ(column("fv_zam/dow.dbf", "LP"), (std::vector<std::string>{"2", "5", "6"}));
    EXPECT_EQ(column("fv_zam/xx2603.dbf", "LP").size(), 7u);
    EXPECT_EQ(column("fv_zam/xx2603xx.dbf", "DATA").size(), 7u);
    // The headers follow their lines, so three are kept.
    EXPECT_EQ(column("fv_zam/dowod.dbf", "DATA").size(), 3u);
}

// Without WW every line counts by date alone. The Sunday is 15 March, and lines from 1 March on
// stay, so the 28 February line and the undated line go.
TEST_F(OrderArchives, TablesWithoutOrderStateKeepTwoWeeks) {
    for (const char* m : {"VELUSA.TXT", "KAMBLER.TXT", "tnij_zam.txt"}) marker(m);
    const std::vector<table::FieldDef> old = {{"ODB", 'C', 8, 0}, {"DATA", 'D', 8, 0}};
    write("fv_zam/dow.dbf", old,
          {{{"ODB", text("A")}, {"DATA", Value::date(march(1) - 1)}},
           {{"ODB", text("B")}, {"DATA", Value::date(march(1))}},
           {{"ODB", text("C")}}});
    ASSERT_TRUE(run());
    EXPECT_EQ(column("fv_zam/dow.dbf", "ODB"), (std::vector<std::string>{"B"}));
}

// All these lines are open and recent, so dow keeps them. Each Sunday the previous xx archive
// becomes yy, headers included, and xx is written again from the whole table. The stale xx index
// is removed so it cannot describe the new file.
TEST_F(OrderArchives, ThreeSundaysKeepTwoGenerations) {
    trimming_site({{{"LP", text("1")}, {"DATA", Value::date(march(14))}}});
    auto add_line = [&](const char* lp, JulianDay date) {
        auto t = db.open_other("fv_zam/dow.dbf", fs::ShareMode::exclusive);
        ASSERT_TRUE(t);
        ASSERT_TRUE(t->append_blank().ok());
        ASSERT_TRUE(t->set(*t->field_index("LP"), text(lp)).ok());
        ASSERT_TRUE(t->set(*t->field_index("DATA"), Value::date(date)).ok());
        ASSERT_TRUE(t->close().ok());
    };
    db.clock().set(march(15), testing::kTestSeconds);
    ASSERT_TRUE(run());
    EXPECT_EQ(column("fv_zam/xx2603.dbf", "LP"), (std::vector<std::string>{"1"}));
    EXPECT_FALSE(exists("fv_zam/yy2603.dbf"));

    add_line("2", march(21));
    db.tree().file("fv_zam/xx26031.ntx", "stale");
    db.clock().set(march(22), testing::kTestSeconds);
    ASSERT_TRUE(run());
    EXPECT_EQ(column("fv_zam/yy2603.dbf", "LP"), (std::vector<std::string>{"1"}));
    EXPECT_EQ(column("fv_zam/xx2603.dbf", "LP"), (std::vector<std::string>{"1", "2"}));
    EXPECT_FALSE(exists("fv_zam/xx26031.ntx"));
    EXPECT_TRUE(exists("fv_zam/yy2603yy.dbf"));

    add_line("3", march(28));
    db.clock().set(march(29), testing::kTestSeconds);
    ASSERT_TRUE(run());
    EXPECT_EQ(column("fv_zam/yy2603.dbf", "LP"), (std::vector<std::string>{"1", "2"}));
    EXPECT_EQ(column("fv_zam/xx2603.dbf", "LP"), (std::vector<std::string>{"1", "2", "3"}));
    EXPECT_EQ(column("fv_zam/dow.dbf", "LP"), (std::vector<std::string>{"1", "2", "3"}));
    // The stored Sunday moves on to the last run's Sunday.
    EXPECT_EQ(read("fv_zam/DATA.ZAM"), "29.03.2026\r\n");
}

TEST_F(OrderArchives, AnArchiveThatCannotBeWrittenLeavesTheTableAsItWas) {
    trimming_site({{{"LP", text("1")}, {"DATA", Value::date(march(1))}, {"WW", text(" X")}},
                   {{"LP", text("2")}, {"DATA", Value::date(march(14))}}});
    // A folder under the archive's name keeps it from being written, so the lines stay as they
    // were. The headers have their own archive and are still trimmed, and the run still succeeds.
    db.tree().folder("fv_zam/xx2603.dbf");  // in the archive's way
    ASSERT_TRUE(run());
    EXPECT_EQ(column("fv_zam/dow.dbf", "LP"), (std::vector<std::string>{"1", "2"}));
    EXPECT_EQ(column("fv_zam/dowod.dbf", "DATA").size(), 1u);  // the headers were trimmed
}

// An existing xx archive held by another station cannot become yy, so neither a new generation nor
// any trimming of the lines happens. DATA.ZAM is still written.
TEST_F(OrderArchives, AHeldGenerationStopsTheTrimmingOfItsTable) {
    trimming_site({{{"LP", text("1")}, {"DATA", Value::date(march(1))}, {"WW", text(" X")}}});
    write("fv_zam/xx2603.dbf", layout(order_lines()), {});
    auto held = db.open_other("fv_zam/xx2603.dbf");
    ASSERT_TRUE(run());
    EXPECT_EQ(column("fv_zam/dow.dbf", "LP"), (std::vector<std::string>{"1"}));
    EXPECT_FALSE(exists("fv_zam/yy2603.dbf"));
    EXPECT_EQ(read("fv_zam/DATA.ZAM"), "15.03.2026\r\n");  // the week is taken
}

}  // namespace
}  // namespace vq5::db
