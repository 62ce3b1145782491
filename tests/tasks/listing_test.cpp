// LISTING: the report of any table, byte for byte: printer set-up for both printer kinds, the
// department and company block, the column header from the table's own fields (names longer
// than their field widen the column, numbers right-aligned), values formatted per type, the
// rule after a group-end row, the footer with the signature and the form feed; the area keeps
// its record. The egg report's 14 columns come to 226 characters a line.
#include "tasks/listing.h"

#include <gtest/gtest.h>

#include "task_session.h"
#include "tasks/egg_tables.h"

namespace vq5::tasks {
namespace {

using namespace testing;

const std::vector<table::FieldDef> kFields = {
    {"ODB", 'C', 4}, {"KWOTA", 'N', 8, 2}, {"DATA", 'D', 8},
    {"SPZ", 'C', 1}, {"OPIS", 'C', 6},     {"ILE", 'N', 3},
};

// The columns: 4, 8, 10, 3 (the name is longer than the field), 6, 3; 39 with the blanks.
const std::string kHeader = "ODB     KWOTA DATA       SPZ OPIS   ILE";
const std::string kRule(39, '=');
// Each value in its column, one blank between columns.
std::string row(const std::vector<std::string>& values) {
    std::string line;
    for (const std::string& v : values) line += (line.empty() ? "" : " ") + v;
    return line;
}
const std::string kRows[] = {
    // a-z upper-cased, other bytes kept; SPZ padded to its name's length
    row({"A1  ", "   12.50", "01.03.2026", "G  ",
         "AB\xA5"
         "C  ",
         "  7"}),
    // a zero prints blank, the empty date as its two points
    row({"\xA0X  ", "        ", "  .  .    ", "   ", "      ", " -3"}),
    row({"\xA0Y  ", "   -0.50", "31.12.2025", "P  ", "      ", "100"}),
};

std::string crlf(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& l : lines) out += l + "\r\n";
    return out;
}

std::vector<std::string> footer(const std::string& signature) {
    return {kRule, kHeader, kRule, "", "", "", signature, "\f"};
}

class Listing : public ::testing::Test {
  protected:
    Listing() {
        ts.company("HURTOWNIA TEST");
        ts.db.make_table("t.dbf", kFields);
        auto t = ts.db.open_other("t.dbf", fs::ShareMode::exclusive);
        Writer w(*t);
        struct Row {
            const char* odb;
            double kwota;
            JulianDay data;
            const char* spz;
            const char* opis;
            double ile;
        };
        const Row rows[] = {
            {"A1", 12.5, day(1, 3, 2026), "g",
             "ab\xA5"
             "c",
             7},
            {"\xA0X", 0, kEmptyDate, "", "", -3},
            {"\xA0Y", -0.5, day(31, 12, 2025), "P", "", 100},
        };
        for (const Row& r : rows) {
            w.append();
            w.text("ODB", r.odb);
            w.put("KWOTA", Value::number(r.kwota, 2));
            w.put("DATA", Value::date(r.data));
            w.text("SPZ", r.spz);
            w.text("OPIS", r.opis);
            w.put("ILE", Value::number(r.ile));
        }
        EXPECT_TRUE(t->close().ok());
        s().areas().select(3);
        EXPECT_TRUE(s().areas().use(ts.db.path("t.dbf"), "T", fs::ShareMode::shared).ok());
        s().vars().set("M_NAZWISKO", Value::text("Jan Nowak                     "));
    }

    Session& s() { return ts.s(); }

    std::string run(int count, const std::string& title) {
        const std::string file = ts.db.path("out.prn");
        EXPECT_TRUE(s().console().output().redirect_to_file(file).ok());
        Args args = {Value::number(count), Value::text(title)};
        s().call("LISTING", args);
        EXPECT_TRUE(s().console().output().end_redirect().ok());
        return ts.db.tree().read("out.prn");
    }

    // The company block of the fixture's firma: NODB (30), KODB + MODB (6 + 1 + 18), UODB (25).
    static std::vector<std::string> company_lines(const std::string& nodb) {
        return {pad_right(nodb, 30), "05-800 " + pad_right("Pruszkow", 18),
                pad_right("ul. Krotka 7", 25)};
    }

    TaskSession ts;
};

TEST_F(Listing, EpsonReportWithoutDepartment) {
    std::vector<std::string> expected = {
        "\x1B"
        "3 ",
        "\x1B!\x05"};
    for (const std::string& l : company_lines("HURTOWNIA TEST")) expected.push_back(l);
    for (const std::string& l : {std::string(), std::string("Zestawienie"), kRule, kHeader, kRule,
                                 kRows[0], kRows[1], std::string(39, '-'), kRows[2]}) {
        expected.push_back(l);
    }
    for (const std::string& l : footer("Sporzadzil(a): Jan Nowak .....................")) {
        expected.push_back(l);
    }
    EXPECT_EQ(run(6, "Zestawienie"), crlf(expected));
}

TEST(ListingLaser, ReportWithDepartmentAndSecondNameLines) {
    TaskSession other;  // a fresh station whose company has all three name lines
    other.company("HURTOWNIA TEST", "ODDZIAL POLNOC", "MAGAZYN 2");
    other.db.make_table("t.dbf", kFields);
    other.s().areas().select(3);
    ASSERT_TRUE(other.s().areas().use(other.db.path("t.dbf"), "T", fs::ShareMode::shared).ok());
    other.s().vars().set("M_DRUKARKA", Value::text("PACKARD 4L"));
    other.s().vars().set("J_FV_SYMBO", Value::text("H01"));

    const std::string file = other.db.path("out.prn");
    ASSERT_TRUE(other.s().console().output().redirect_to_file(file).ok());
    Args args = {Value::number(0), Value::text("Tytul")};
    other.s().call("LISTING", args);
    ASSERT_TRUE(other.s().console().output().end_redirect().ok());

    std::vector<std::string> expected = {
        "\x1B&l0O\x1B(10U\x1B(s0P\x1B(s20H\x1B(s10V\x1B(s0S\x1B(s0B\x1B(s4101T\x1B(s2Q",
        "ODDz. : H01",
        "-----------",
        pad_right("HURTOWNIA TEST", 30),
        pad_right("ODDZIAL POLNOC", 30),
        pad_right("MAGAZYN 2", 30),
        "05-800 " + pad_right("Pruszkow", 18),
        pad_right("ul. Krotka 7", 25),
        "",
        "Tytul",
        kRule,
        kHeader,
        kRule};  // an empty table: no body lines
    // M_NAZWISKO as the run starts: blanks, trimmed away.
    for (const std::string& l : footer("Sporzadzil(a):  .....................")) {
        expected.push_back(l);
    }
    EXPECT_EQ(other.db.tree().read("out.prn"), crlf(expected));
}

TEST_F(Listing, FieldCountChoosesTheColumnsAndTheRecordStays) {
    table::Area& area = s().areas().current();
    ASSERT_TRUE(area.go_to(2).ok());
    const std::string all = run(0, "T");
    EXPECT_EQ(area.recno(), 2u);
    EXPECT_EQ(run(99, "T"), all);  // more than the table has: every field

    const std::string two = run(2, "T");
    EXPECT_NE(two.find("\r\nODB     KWOTA\r\n"), std::string::npos);
    EXPECT_NE(two.find("\r\nA1      12.50\r\n"), std::string::npos);
    EXPECT_NE(two.find("\r\n" + std::string(13, '=') + "\r\n"), std::string::npos);
    EXPECT_EQ(two.find(kHeader), std::string::npos);
}

TEST(ListingColumns, TheEggReportIs226Wide) {
    TaskSession ts;
    ASSERT_TRUE(table::create_table(ts.db.path("jaja.dbf"), egg_report_fields()).ok());
    auto t = ts.db.open_other("jaja.dbf");
    ASSERT_TRUE(t);
    const std::vector<ListingColumn> columns = listing_columns(*t, 14);
    std::vector<int> widths;
    for (const ListingColumn& c : columns) widths.push_back(c.width);
    EXPECT_EQ(widths, (std::vector<int>{8, 13, 50, 25, 6, 20, 5, 12, 12, 10, 10, 14, 14, 14}));
    EXPECT_EQ(listing_width(columns), 226);
    EXPECT_EQ(listing_header(columns),
              pad_right("ODB", 8) + " " + pad_right("NIP", 13) + " " + pad_right("NODB", 50) + " " +
                  pad_right("UODB", 25) + " " + "KODB  " + " " + pad_right("MODB", 20) + " " +
                  "NAZWA" + " " + pad_right("NRD", 12) + " " + pad_right("UWAGI", 12) + " " +
                  "DATA_SP   " + " " + "DATA_ZA   " + " " + pad_left("BRUTTO", 14) + " " +
                  pad_left("NETTO", 14) + " " + pad_left("ILOSC", 14));
    EXPECT_EQ(listing_columns(*t, 0).size(), 19u);
}

}  // namespace
}  // namespace vq5::tasks
