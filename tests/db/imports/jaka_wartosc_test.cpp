// The total of the station's buffer by document type: gross, net plus VAT per rate, purchase
// net plus VAT, a margin invoice taxing the margin only, an export line without VAT, the gross
// of a retail line written back, an empty line, packages and weight in the status row, and the
// large digits of a cash desk. A small month made in code: items, types and buffer.
#include "db/imports/jaka_wartosc.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "db/db_session.h"
#include "db/primitives/net_use.h"
#include "state/first_values.h"

namespace vq5::db::imports {
namespace {

using db::testing::DbSession;
using Fields = std::vector<std::pair<const char*, Value>>;

constexpr double kEps = 1e-6;

Value T(const std::string& t) {
    return Value::text(t);
}
Value N(double n) {
    return Value::number(n);
}

class Buffer {
  public:
    Buffer() {
        state::create_public_variables(s());
        make(2, "as",
             {{"MAG", 'C', 1, 0},
              {"INDEKS", 'C', 8, 0},
              {"CENA2", 'N', 14, 2},
              {"CENA3", 'N', 14, 2},
              {"PODATEK0", 'C', 2, 0},
              {"OP", 'N', 7, 2},
              {"WAGA", 'N', 8, 3},
              {"WAGA_OPA", 'C', 1, 0}},
             "mag+indeks");
        make(9, "slow",
             {{"RD", 'C', 3, 0},
              {"OPIS", 'C', 74, 0},
              {"R_P", 'C', 1, 0},
              {"S_Z", 'C', 1, 0},
              {"NB", 'C', 1, 0}},
             "rd");
        make(4, "dd",
             {{"R_P", 'C', 1, 0},
              {"S_Z", 'C', 1, 0},
              {"MAG", 'C', 1, 0},
              {"INDEKS", 'C', 8, 0},
              {"CENA0", 'N', 16, 6},
              {"CENA", 'N', 16, 6},
              {"ILOSC", 'N', 14, 3},
              {"WARTOSC", 'N', 18, 2},
              {"PODATEK0", 'C', 2, 0},
              {"PODATEK", 'N', 14, 2},
              {"BRUTTO", 'N', 18, 2}},
             "");
    }

    Session& s() { return db.s(); }

    void add(int area, const Fields& fields) {
        table::Area& a = s().areas().area(area);
        ASSERT_TRUE(a.append_blank().ok());
        for (const auto& [f, v] : fields) ASSERT_TRUE(a.set(f, v).ok()) << f;
        ASSERT_TRUE(a.table().unlock().ok());
    }
    // The document type, current in slow, and what the station has chosen.
    void type(const std::string& rd, const std::string& r_p, const std::string& s_z,
              const std::string& nb_of_buffer, const std::string& opis = "",
              const std::string& nb = "") {
        add(9, {{"RD", T(rd)}, {"OPIS", T(opis)}, {"R_P", T(r_p)}, {"S_Z", T(s_z)}, {"NB", T(nb)}});
        s().vars().set("M_RD", T(rd));
        s().vars().set("M_NB", T(nb_of_buffer));
        s().vars().set("KLUCZ", N(0));
    }
    void item(const Fields& fields) { add(2, fields); }
    void line(const Fields& fields) {
        Fields all = {{"MAG", T("1")}, {"INDEKS", T("A1")}};
        all.insert(all.end(), fields.begin(), fields.end());
        add(4, all);
    }
    double total() {
        s().areas().select(4);
        return JAKA_WARTOSC(s());
    }
    double line_number(std::uint32_t recno, const char* field) {
        table::Area& dd = s().areas().area(4);
        EXPECT_TRUE(dd.go_to(recno).ok());
        return dd.table().number(field);
    }
    std::string row(int r, int col, int width) {
        return trim(s().console().screen().text(r, col, width));
    }

    DbSession db;

  private:
    void make(int area, const std::string& name, const std::vector<table::FieldDef>& fields,
              const std::string& key) {
        db.make_table(name + ".dbf", fields);
        s().areas().select(area);
        ASSERT_TRUE(NET_USE(s(), name, name, area == 4, 1));
        if (!key.empty()) {
            ASSERT_TRUE(s().areas().current().create_index(db.path(name + ".ntx"), key).ok());
        }
    }
};

TEST(JakaWartosc, GrossNetAndPurchaseTotals) {
    {
        Buffer b;  // a gross sale: the lines' gross; an empty line counts nothing
        b.type("FV ", "R", "S", "B");
        b.line({{"ILOSC", N(1)}, {"BRUTTO", N(12.30)}});
        b.line({{"ILOSC", N(2)}, {"BRUTTO", N(24.60)}});
        b.line({{"ILOSC", N(0)}, {"WARTOSC", N(5)}, {"PODATEK", N(1)}, {"BRUTTO", N(6)}});
        EXPECT_NEAR(b.total(), 36.90, kEps);
        EXPECT_NEAR(b.line_number(3, "BRUTTO"), 0, kEps);
        EXPECT_NEAR(b.line_number(3, "PODATEK"), 0, kEps);
        EXPECT_EQ(b.row(23, 67, 13), "36.90");
    }
    {
        Buffer b;  // a net sale: net plus the VAT of each rate's net
        b.type("FV ", "R", "S", "N");
        b.line({{"ILOSC", N(1)}, {"WARTOSC", N(10)}, {"PODATEK0", T("23")}, {"PODATEK", N(9)}});
        b.line({{"ILOSC", N(1)}, {"WARTOSC", N(20)}, {"PODATEK0", T(" 8")}, {"PODATEK", N(9)}});
        EXPECT_NEAR(b.total(), 30 + 2.30 + 1.60, kEps);
    }
    {
        Buffer b;  // a purchase: net plus the lines' VAT of each rate
        b.type("PZ ", "P", "Z", "N");
        b.line({{"ILOSC", N(1)}, {"WARTOSC", N(10)}, {"PODATEK0", T("23")}, {"PODATEK", N(2.31)}});
        b.line({{"ILOSC", N(1)}, {"WARTOSC", N(20)}, {"PODATEK0", T(" 8")}, {"PODATEK", N(1.60)}});
        EXPECT_NEAR(b.total(), 33.91, kEps);
    }
}

TEST(JakaWartosc, MarginExportAndRetailLinesAreCorrected) {
    {
        Buffer b;  // the margin over the item's purchase price is taxed, net mode ends
        b.type("FM ", "R", "S", "N", "FAKTURA VAT MARZA", "B");
        b.item({{"MAG", T("1")}, {"INDEKS", T("A1")}, {"CENA3", N(80)}, {"PODATEK0", T("23")}});
        b.line({{"ILOSC", N(1)}, {"CENA", N(103)}, {"BRUTTO", N(103)}, {"WARTOSC", N(103)}});
        EXPECT_NEAR(b.total(), 103, kEps);
        EXPECT_NEAR(b.line_number(1, "CENA0"), 80, kEps);
        EXPECT_NEAR(b.line_number(1, "PODATEK"), 4.30, kEps);  // 23 / 1.23 = 18.70 margin
    }
    {
        Buffer b;  // an export line: no VAT, its value is its gross
        b.type("FE ", "R", "S", "B");
        b.item({{"MAG", T("1")}, {"INDEKS", T("A1")}, {"PODATEK0", T("23")}});
        b.line({{"ILOSC", N(3)},
                {"CENA", N(2.5)},
                {"PODATEK0", T("23")},
                {"PODATEK", N(1.73)},
                {"BRUTTO", N(9.23)}});
        EXPECT_NEAR(b.total(), 7.50, kEps);
        EXPECT_NEAR(b.line_number(1, "PODATEK"), 0, kEps);
        EXPECT_NEAR(b.line_number(1, "WARTOSC"), 7.50, kEps);
        EXPECT_EQ(b.s().areas().area(4).table().text("PODATEK0"), " 0");
    }
    {
        Buffer b;  // a retail line's gross is quantity times price, written back
        b.type("SD ", "R", "S", "B");
        b.line({{"ILOSC", N(3)}, {"CENA", N(1.99)}, {"BRUTTO", N(5.00)}});
        EXPECT_NEAR(b.total(), 5.97, kEps);
        EXPECT_NEAR(b.line_number(1, "BRUTTO"), 5.97, kEps);
    }
}

TEST(JakaWartosc, PackagesAndWeightInTheStatusRow) {
    {
        Buffer b;
        b.s().vars().set("J_MOD_OPA", T("T"));
        b.type("WZ ", "R", "D", "N");
        b.item({{"MAG", T("1")}, {"INDEKS", T("A1")}, {"OP", N(10)}, {"WAGA", N(0.5)}});
        b.line({{"R_P", T("R")}, {"S_Z", T("D")}, {"ILOSC", N(25)}});
        b.total();
        EXPECT_EQ(b.row(23, 0, 18), "OPA: 2");
        EXPECT_EQ(b.row(23, 18, 20), "WAGA: 12.500");
    }
    {
        Buffer b;  // weighed by the package: only whole packages weigh
        b.type("WZ ", "R", "D", "N");
        b.item({{"MAG", T("1")},
                {"INDEKS", T("A1")},
                {"OP", N(10)},
                {"WAGA", N(0.5)},
                {"WAGA_OPA", T("O")}});
        b.line({{"ILOSC", N(20)}});
        b.line({{"ILOSC", N(15)}});
        b.total();
        EXPECT_EQ(b.row(23, 0, 18), "");
        EXPECT_EQ(b.row(23, 18, 20), "WAGA: 1.000");
    }
}

TEST(JakaWartosc, CashDeskShowsTheTotalInLargeDigits) {
    Buffer b;
    b.type("FV ", "R", "S", "B");
    b.s().vars().set("KLUCZ", N(0));
    b.s().vars().set("M_SPZ", T("G"));
    b.line({{"ILOSC", N(1)}, {"BRUTTO", N(1234.50)}});
    EXPECT_NEAR(b.total(), 1234.50, kEps);
    EXPECT_EQ(b.s().console().screen().at(4, 0).ch, 0xDB);  // the "1" of the large digits
    EXPECT_NEAR(b.s().vars().get("M0_WARTOSC").as_number(), 1234.50, kEps);
}

}  // namespace
}  // namespace vq5::db::imports
