// The issue-document import on fixture months: headers and lines as the month takes them
// (converted names, warehouse 0 as 1, the discounted price, the unit), items added and stock
// moved, the document date by the clock, a second start that finds its documents already
// there, lines without a delivered header under one "ZIZAR" header holding every line's
// totals, and the delivered files left as they were when another station holds one or one
// lacks a field.
#include "db/imports/wz_fento.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "db/db_session.h"
#include "import_fixture.h"

namespace vq5::db::imports {
namespace {

using namespace testing;
using Record = std::vector<std::pair<const char*, Value>>;

constexpr double kEps = 1e-6;
const std::string kHeaders = "wz0.dbf";
const std::string kLines = "wz1.dbf";

const std::vector<table::FieldDef> kHeaderFields = {
    {"ID", 'C', 10, 0},     {"N1", 'C', 50, 0},    {"N2", 'C', 50, 0},  {"KOD", 'C', 6, 0},
    {"MIASTO", 'C', 20, 0}, {"ULICA", 'C', 25, 0}, {"NIP", 'C', 13, 0}, {"ID_KH", 'C', 10, 0},
    {"PLN", 'N', 12, 6},    {"WALUTA", 'C', 3, 0}};
const std::vector<table::FieldDef> kLineFields = {
    {"ID0", 'C', 10, 0},   {"INDEKS", 'C', 8, 0}, {"MAG", 'C', 1, 0},   {"NAZWA", 'C', 30, 0},
    {"ILOSC", 'N', 10, 3}, {"CENA", 'N', 12, 2},  {"RABAT", 'N', 6, 2}, {"JM", 'C', 3, 0}};

Record header(const std::string& id, const std::string& customer = "k1") {
    return {{"ID", T(id)},
            {"N1", T("firma \x88"
                     "od\xA5")},  // l stroke, a ogonek
            {"N2", T("oddzial")},
            {"KOD", T("00-950")},
            {"MIASTO", T("warszawa")},
            {"ULICA", T("prosta 1")},
            {"NIP", T("5250000000")},
            {"ID_KH", T(customer)},
            {"PLN", N(1)}};
}

Record line(const std::string& id, const std::string& indeks, const std::string& mag, double ilosc,
            double cena, double rabat, const std::string& jm = "") {
    return {{"ID0", T(id)},      {"INDEKS", T(indeks)}, {"MAG", T(mag)},     {"NAZWA", T("towar")},
            {"ILOSC", N(ilosc)}, {"CENA", N(cena)},     {"RABAT", N(rabat)}, {"JM", T(jm)}};
}

void deliver(ImportMonth& m, const std::vector<Record>& headers, const std::vector<Record>& lines,
             const std::vector<table::FieldDef>& line_fields = kLineFields) {
    m.deliver(kHeaders, kHeaderFields, headers);
    m.deliver(kLines, line_fields, lines);
}

TEST(WzFento, HeadersLinesItemsAndStock) {
    ImportMonth m;
    m.item({{"MAG", T("3")},
            {"INDEKS", T("B2")},
            {"NAZWA", T("TOWAR B")},
            {"ILOSC", N(10)},
            {"CENA0", N(3)}});
    deliver(m, {header("12")},
            {line("12", "a1", "0", 2, 10.00, 15), line("12", "b2", "3", 1, 4.00, 0, "kg")});
    EXPECT_TRUE(WZ_FENTO(m.s()).is_nil());

    const std::vector<Row> headers = m.of_type("dowod", "WZ ");
    ASSERT_EQ(headers.size(), 1u);
    const Row& h = headers[0];
    EXPECT_EQ(h.text("NRD"), "      12");
    EXPECT_EQ(h.trimmed("NODB"),
              "FIRMA \x9C"
              "OD\x8F");
    EXPECT_EQ(h.trimmed("NODB1"), "ODDZIAL");
    EXPECT_EQ(h.trimmed("ODB"), "K1");
    EXPECT_EQ(h.text("SPZ"), "B");
    EXPECT_EQ(h.date("DATA"), *make_date(2026, 3, 15));
    EXPECT_NEAR(h.number("NETTO"), 2 * 8.50 + 4.00, kEps);
    EXPECT_NEAR(h.number("WARTOSC0"), 0 + 1 * 3, kEps);
    EXPECT_EQ(h.text("MAG"), "3");
    EXPECT_TRUE(m.at(3, "K1      ").found());
    EXPECT_NEAR(m.at(9, "WZ ").table().number("NRD"), 12, kEps);

    const std::vector<Row> lines = m.of_type("dow", "WZ ");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].text("LP"), "  1");
    EXPECT_EQ(lines[0].text("MAG"), "1");  // warehouse 0 of the outside system
    EXPECT_NEAR(lines[0].number("CENA_N"), 8.50, kEps);
    EXPECT_EQ(lines[0].text("JM"), "SZT");
    EXPECT_EQ(lines[0].trimmed("ODB"), "K1");
    EXPECT_EQ(lines[1].text("LP"), "  2");
    EXPECT_EQ(lines[1].text("MAG"), "3");
    EXPECT_EQ(lines[1].text("JM"), "KG ");
    EXPECT_EQ(lines[1].trimmed("NAZWA"), "TOWAR B");  // the item's own name
    EXPECT_NEAR(lines[1].number("CENA0"), 3, kEps);

    // the new item: its price from the line, the gross at the rate of the document's date
    EXPECT_EQ(m.at(2, "1A1      ").table().text("PODATEK0"), "23");
    EXPECT_NEAR(m.item_number("1A1      ", "CENA"), 8.50, kEps);
    EXPECT_NEAR(m.item_number("1A1      ", "CENA2"), 10.46, kEps);
    EXPECT_NEAR(m.item_number("1A1      ", "ILOSC"), -2, kEps);
    EXPECT_NEAR(m.item_number("1A1      ", "B_R_I"), 2, kEps);
    EXPECT_NEAR(m.item_number("3B2      ", "ILOSC"), 9, kEps);

    EXPECT_EQ(m.db.records_in(kHeaders), 0u);
    EXPECT_EQ(m.db.records_in(kLines), 0u);
}

TEST(WzFento, DocumentDateFollowsTheClock) {
    struct Case {
        JulianDay today;
        JulianDay want;
    } cases[] = {
        {*make_date(2026, 3, 15), *make_date(2026, 3, 15)},
        {*make_date(2026, 4, 2), *make_date(2026, 3, 31)},
        {*make_date(2026, 2, 27), *make_date(2026, 3, 1)},
    };
    for (const Case& c : cases) {
        ImportMonth m;
        m.db.clock().set(c.today, db::testing::kTestSeconds);
        deliver(m, {header("5")}, {line("5", "A1", "1", 1, 2, 0)});
        WZ_FENTO(m.s());
        ASSERT_EQ(m.of_type("dowod", "WZ ").size(), 1u);
        EXPECT_EQ(m.of_type("dowod", "WZ ")[0].date("DATA"), c.want);
        EXPECT_EQ(m.of_type("dow", "WZ ")[0].date("DATA"), c.want);
    }
}

// The same files delivered again (a second start after the outside system wrote them anew):
// the header and the lines are in the month already and the stock moves once.
TEST(WzFento, SecondStartFindsItsDocumentsThere) {
    ImportMonth m;
    for (int start = 0; start < 2; ++start) {
        deliver(m, {header("7")}, {line("7", "A1", "1", 2, 5, 0)});
        WZ_FENTO(m.s());
    }
    EXPECT_EQ(m.of_type("dowod", "WZ ").size(), 1u);
    EXPECT_EQ(m.of_type("dow", "WZ ").size(), 1u);
    EXPECT_NEAR(m.item_number("1A1      ", "ILOSC"), -2, kEps);
    EXPECT_NEAR(m.of_type("dowod", "WZ ")[0].number("NETTO"), 10, kEps);
}

// Lines whose header the outside system did not deliver: one "ZIZAR" header, whose totals hold
// every line, the first one too.
TEST(WzFento, LinesWithoutAHeaderGetOneZizarHeader) {
    ImportMonth m;
    deliver(m, {}, {line("40", "A1", "2", 2, 5, 0), line("40", "B1", "", 3, 1, 0)});
    WZ_FENTO(m.s());
    const std::vector<Row> headers = m.of_type("dowod", "WZ ");
    ASSERT_EQ(headers.size(), 1u);
    EXPECT_EQ(headers[0].trimmed("ODB"), "ZIZAR");
    EXPECT_EQ(headers[0].trimmed("NODB"), "ZIZAR");
    EXPECT_NEAR(headers[0].number("NETTO"), 2 * 5 + 3 * 1, kEps);
    EXPECT_EQ(headers[0].text("MAG"), "2");  // the blank warehouse of the second line is not taken
    EXPECT_TRUE(m.at(3, "ZIZAR   ").found());
    EXPECT_EQ(m.of_type("dow", "WZ ").size(), 2u);
}

// A delivered file that another station holds, or that lacks a field the import reads, leaves
// both files byte for byte as they were and nothing imported.
TEST(WzFento, FilesStayWhenBusyOrIncomplete) {
    {
        ImportMonth m;
        deliver(m, {header("1")}, {line("1", "A1", "1", 1, 1, 0)});
        const std::string headers = m.bytes(kHeaders), lines = m.bytes(kLines);
        auto other = m.db.open_other(kHeaders);
        WZ_FENTO(m.s());
        EXPECT_EQ(m.bytes(kHeaders), headers);
        EXPECT_EQ(m.bytes(kLines), lines);
        EXPECT_TRUE(m.of_type("dowod", "WZ ").empty());
    }
    {
        ImportMonth m;
        std::vector<table::FieldDef> fields = kLineFields;
        std::erase_if(fields, [](const table::FieldDef& f) { return f.name == "RABAT"; });
        Record l = line("1", "A1", "1", 1, 1, 0);
        std::erase_if(l, [](const auto& f) { return std::string(f.first) == "RABAT"; });
        deliver(m, {header("1")}, {l}, fields);
        const std::string headers = m.bytes(kHeaders), lines = m.bytes(kLines);
        const std::vector<std::string>& shown = m.db.watch_message_row();
        WZ_FENTO(m.s());
        EXPECT_EQ(m.bytes(kHeaders), headers);
        EXPECT_EQ(m.bytes(kLines), lines);
        EXPECT_TRUE(m.of_type("dowod", "WZ ").empty());
        EXPECT_NE(std::find(shown.begin(), shown.end(), "Brak pola RABAT w wz1.dbf"), shown.end());
    }
}

// Another station holds the item's record: its stock stays as it was while the import writes
// the line and finishes.
TEST(WzFento, ItemHeldElsewhereKeepsItsStock) {
    ImportMonth m;
    m.item({{"MAG", T("1")}, {"INDEKS", T("A1")}, {"ILOSC", N(10)}});
    deliver(m, {header("3")}, {line("3", "A1", "1", 4, 1, 0)});
    auto other = m.db.open_other("26/03/as.dbf");
    ASSERT_TRUE(other->lock_record(1));
    WZ_FENTO(m.s());
    ASSERT_TRUE(other->close().ok());
    EXPECT_NEAR(m.item_number("1A1      ", "ILOSC"), 10, kEps);
    EXPECT_EQ(m.of_type("dow", "WZ ").size(), 1u);
    EXPECT_EQ(m.db.records_in(kLines), 0u);
}

// Records whose document number is no number are not imported and are counted: a header stays
// in wz0 for the people to mend, a line is said.
TEST(WzFento, RecordsWithoutANumberAreCounted) {
    ImportMonth m;
    deliver(m, {header("abc"), header("8")},
            {line("", "A1", "1", 1, 1, 0), line("8", "A1", "1", 1, 1, 0)});
    const std::vector<std::string>& shown = m.db.watch_message_row();
    WZ_FENTO(m.s());
    EXPECT_EQ(m.of_type("dowod", "WZ ").size(), 1u);
    const std::vector<Row> left = m.rows(kHeaders);
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0].trimmed("ID"), "abc");
    EXPECT_NE(std::find(shown.begin(), shown.end(), "wz0.dbf: nie wczytano 1 rek."), shown.end());
    EXPECT_NE(std::find(shown.begin(), shown.end(), "wz1.dbf: nie wczytano 1 rek."), shown.end());
}

TEST(WzFento, GuardsAndTheSitesOwnImport) {
    {
        ImportMonth m;
        m.s().vars().set("HH_ARC", T("25\\12"));
        const Value r = WZ_FENTO(m.s());
        EXPECT_TRUE(r.is_logical() && !r.as_logical());
        EXPECT_EQ(m.s().console().last_message(), "Praca w archiwum - blokada");
    }
    {
        ImportMonth m;
        m.db.tree().file("VURODIZE.TXT", "");
        deliver(m, {header("1")}, {});
        const Value r = WZ_FENTO(m.s());
        EXPECT_TRUE(r.is_logical() && r.as_logical());
        EXPECT_EQ(m.hooks_called, std::vector<std::string>{"RW_Kestran"});
        EXPECT_EQ(m.db.records_in(kHeaders), 1u);
    }
}

}  // namespace
}  // namespace vq5::db::imports
