// The farmer-purchase import on fixture months: documents formed by runs of equal NUMER with
// numbers checked free, the payment method, partner code and VAT text of each record, the
// document date, the records removed only once their document was posted, purchases another
// program adds meanwhile kept, and a damaged or incomplete krowa.dbf left as it was. The
// month's tables afterwards equal what the posting gives for the same buffer.
#include "db/imports/rr_krowa.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "db/db_session.h"
#include "import_fixture.h"
#include "tasks/posting/rep_dow_with_d.h"

namespace vq5::db::imports {
namespace {

using namespace testing;
using Record = std::vector<std::pair<const char*, Value>>;

constexpr double kEps = 1e-6;
const std::string kKrowa = "krowa.dbf";

Record purchase(double numer, const std::string& odb = "KOWAL", const std::string& spz = "P",
                const std::string& vat_code = "07", double netto = 1000, double vat = 70) {
    return {{"NUMER", N(numer)},
            {"DATA", Value::date(*make_date(2026, 3, 10))},
            {"ODB", T(odb)},
            {"PESEL", T("80010112345")},
            {"NIP", T("1112223344")},
            {"NODB", T("Jan Kowalski")},
            {"NODB1", T("")},
            {"UODB", T("Polna 1")},
            {"KODB", T("00-001")},
            {"MODB", T("\xA9"
                       "cko")},  // e ogonek: converted to the Mazovia capital
            {"SPZ", T(spz)},
            {"TEZ", N(30)},
            {"INDEKS", T("1KROWA")},
            {"PODATEK0", T(vat_code)},
            {"NETTO", N(netto)},
            {"VAT", N(vat)},
            {"BRUTTO", N(netto + vat)}};
}

Value import(ImportMonth& m) {
    return RR_KROWA(m.s(), 1);
}

TEST(RrKrowa, RunsOfEqualNumberBecomeDocumentsWithConsecutiveNumbers) {
    ImportMonth m;
    m.deliver(kKrowa, krowa_fields(true), {purchase(5), purchase(5, "NOWAK"), purchase(7)});
    EXPECT_TRUE(import(m).is_nil());

    const std::vector<Row> headers = m.of_type("dowod", "RR ");
    ASSERT_EQ(headers.size(), 2u);
    EXPECT_EQ(headers[0].text("NRD"), "       1");
    EXPECT_EQ(headers[1].text("NRD"), "       2");
    EXPECT_EQ(headers[0].trimmed("MODB"),
              "\x90"
              "CKO");
    std::vector<std::string> lines;
    for (const Row& r : m.of_type("dow", "RR "))
        lines.push_back(trim(r.text("NRD")) + r.text("LP"));
    EXPECT_EQ(lines, (std::vector<std::string>{"1  1", "1  2", "2  1"}));
    EXPECT_NEAR(headers[0].number("NETTO"), 2000, kEps);
    EXPECT_NEAR(headers[0].number("VAT"), 140, kEps);
    // the partner register of the type's kind (F) got the farmer
    EXPECT_TRUE(m.at(203, "KOWAL   ").found());
    EXPECT_NEAR(m.at(9, "RR ").table().number("NRD"), 2, kEps);
    // emptied: made anew without WAGA
    EXPECT_EQ(m.db.records_in(kKrowa), 0u);
    auto t = m.db.open_other(kKrowa);
    EXPECT_FALSE(t->field_index("WAGA"));
    EXPECT_TRUE(t->field_index("NUMER"));
    // the station's buffer holds nothing of the last document
    EXPECT_TRUE(m.area(4).eof());
}

TEST(RrKrowa, PaymentMethodAndPartnerCode) {
    struct Case {
        const char* spz;
        const char* odb;
        const char* want_spz;
        double want_tez;
        const char* want_odb;
        bool payment_asked;
    } cases[] = {
        {"X", "kowal", "T", 0, "KOWAL   ", true},   // unknown method: T without a term
        {"B", "", "B", 30, "ROLNIK  ", false},      // a blank code is the collective farmer
        {"G", "", "G", 30, "        ", false},      // cash keeps the blank code
        {"N", " kowal", "N", 0, "KOWAL   ", true},  // N has no term
        {"P", "kowal", "P", 30, "KOWAL   ", true},
    };
    for (const Case& c : cases) {
        ImportMonth m;
        m.deliver(kKrowa, krowa_fields(), {purchase(1, c.odb, c.spz)});
        import(m);
        const std::vector<Row> headers = m.of_type("dowod", "RR ");
        ASSERT_EQ(headers.size(), 1u) << c.spz;
        EXPECT_EQ(headers[0].text("SPZ"), c.want_spz) << c.spz;
        EXPECT_NEAR(headers[0].number("TEZ"), c.want_tez, kEps) << c.spz;
        EXPECT_EQ(headers[0].text("ODB"), c.want_odb) << c.spz;
        EXPECT_EQ(!m.hooks_called.empty() && m.hooks_called.back() == "Ile_wplaca", c.payment_asked)
            << c.spz;
    }
}

TEST(RrKrowa, VatTextAndDocumentDate) {
    struct Case {
        const char* vat_code;
        const char* want_code;
        JulianDay data;  // of the record
        bool krowa1;     // KROWA1.TXT
        JulianDay want_date;
    } cases[] = {
        {"zw", "ZW", *make_date(2026, 3, 10), false, *make_date(2026, 3, 10)},
        {" 8", "08", *make_date(2026, 2, 10), false, *make_date(2026, 3, 31)},
        {"23", "23", *make_date(2026, 3, 10), true, *make_date(2026, 3, 15)},
    };
    for (const Case& c : cases) {
        ImportMonth m;
        Record r = purchase(1, "KOWAL", "G", c.vat_code);
        r.push_back({"DATA", Value::date(c.data)});
        m.deliver(kKrowa, krowa_fields(), {r});
        if (c.krowa1) m.db.tree().file("KROWA1.TXT", "");
        import(m);
        const std::vector<Row> lines = m.of_type("dow", "RR ");
        ASSERT_EQ(lines.size(), 1u) << c.vat_code;
        EXPECT_EQ(lines[0].text("PODATEK0"), c.want_code);
        EXPECT_EQ(lines[0].date("DATA"), c.want_date) << c.vat_code;
        EXPECT_EQ(m.of_type("dowod", "RR ")[0].date("DATA"), c.want_date) << c.vat_code;
    }
}

// A later document's number is checked free too: an "RR " header already at 2 moves the
// second document to 3 instead of giving it a second document 2.
TEST(RrKrowa, EveryNumberIsCheckedFree) {
    ImportMonth m;
    m.add(6, {{"RD", T("RR ")}, {"NRD", T("       2")}, {"ODB", T("INNY")}});
    m.deliver(kKrowa, krowa_fields(), {purchase(5), purchase(7)});
    import(m);
    std::vector<std::string> numbers;
    for (const Row& r : m.of_type("dowod", "RR ")) numbers.push_back(trim(r.text("NRD")));
    EXPECT_EQ(numbers, (std::vector<std::string>{"2", "1", "3"}));
}

// The month after an import equals the month after the posting of the same buffer by hand.
TEST(RrKrowa, MonthEqualsThePostingOfTheSameDocument) {
    ImportMonth imported;
    Record r = purchase(1, "KOWAL", "G", "07", 1000, 70);
    r.push_back({"WAGA", N(400)});
    imported.deliver(kKrowa, krowa_fields(true), {r});
    import(imported);

    ImportMonth posted;
    posted.type({{"RD", T("RR ")},
                 {"OPIS", T("ZAKUPY KROW OD ROLNIKOW")},
                 {"S_Z", T("Z")},
                 {"R_P", T("P")},
                 {"NB", T("N")},
                 {"CUV", T("C")},
                 {"KTO", T("F")},
                 {"NRD", N(1)}});
    posted.item({{"MAG", T("1")}, {"INDEKS", T("KROWA")}, {"JM", T("KG ")}, {"PODATEK0", T("07")}});
    posted.add(203, {{"ODB", T("KOWAL")},
                     {"NODB", T("JAN KOWALSKI")},
                     {"UODB", T("POLNA 1")},
                     {"KODB", T("00-001")},
                     {"MODB", T("\x90"
                                "CKO")}});
    Vars& v = posted.s().vars();
    const std::pair<const char*, Value> header[] = {
        {"M_RD", T("RR ")},
        {"M_NRD", T("       1")},
        {"M_DATA", Value::date(*make_date(2026, 3, 10))},
        {"M_MAG", T("1")},
        {"M_ODB", T("KOWAL   ")},
        {"M_SPZ", T("G")},
        {"M_TEZ", N(30)},
        {"M_NB", T("N")},
        {"DRUK_F", Value::logical(true)},
        {"M_ODBIORCA", T("/80010112345  ")},
        {"M_NODB", T("JAN KOWALSKI")},
        {"M_NODB1", T("")},
        {"M_UODB", T("POLNA 1")},
        {"M_KODB", T("00-001")},
        {"M_MODB", T("\x90"
                     "CKO")},
        {"M_REGON", T("1112223344")},
    };
    for (const auto& [name, value] : header) v.set(name, value);
    posted.line({{"R_P", T("P")},        {"S_Z", T("Z")},
                 {"KTO", T("F")},        {"RD", T("RR ")},
                 {"NRD", T("       1")}, {"DATA", Value::date(*make_date(2026, 3, 10))},
                 {"MAG", T("1")},        {"LP", T("  1")},
                 {"ODB", T("KOWAL")},    {"SPZ", T("G")},
                 {"TEZ", N(30)},         {"INDEKS", T("KROWA")},
                 {"NAZWA", T("KROWA")},  {"JM", T("KG ")},
                 {"CENA0", N(2.5)},      {"CENA", N(2.5)},
                 {"ILOSC", N(400)},      {"WARTOSC", N(1000)},
                 {"PODATEK0", T("07")},  {"PODATEK", N(70)},
                 {"BRUTTO", N(1070)}});
    (void)posted.at(9, "RR ");
    posted.s().areas().select(4);
    ASSERT_TRUE(tasks::posting::REP_DOW_WITH_D(posted.s()));

    for (const char* table : {"26/03/dowod.dbf", "26/03/dow.dbf", "26/03/as.dbf"}) {
        const std::vector<Row> a = imported.rows(table);
        const std::vector<Row> b = posted.rows(table);
        ASSERT_EQ(a.size(), b.size()) << table;
        for (std::size_t i = 0; i < a.size(); ++i) {
            for (const auto& [field, value] : a[i].fields) {
                EXPECT_TRUE(value == b[i].fields.at(field))
                    << table << " " << field << " [" << (value.is_text() ? value.as_text() : "")
                    << "] ["
                    << (b[i].fields.at(field).is_text() ? b[i].fields.at(field).as_text() : "")
                    << "]";
            }
        }
    }
    EXPECT_NEAR(imported.of_type("dow", "RR ")[0].number("ILOSC"), 400, kEps);
    EXPECT_NEAR(imported.rows("26/03/as.dbf")[0].number("ILOSC"), 400, kEps);
}

// A document that could not be posted keeps its records for the next start, and the import
// says how many; the documents posted lose theirs.
TEST(RrKrowa, RecordsStayUntilTheirDocumentIsPosted) {
    ImportMonth m;
    m.s().procedures().add("REP_dow_WITH_d", [](Session& s, Args&) {
        const bool refused = s.vars().get("M_NRD").as_text() == "       1";
        return Value::logical(!refused && tasks::posting::REP_DOW_WITH_D(s));
    });
    const std::vector<std::string>& shown = m.db.watch_message_row();
    m.deliver(kKrowa, krowa_fields(), {purchase(5), purchase(5), purchase(7)});
    import(m);
    const std::vector<Row> left = m.rows(kKrowa);
    ASSERT_EQ(left.size(), 2u);
    EXPECT_NEAR(left[0].number("NUMER"), 5, kEps);
    EXPECT_FALSE(left[0].deleted);
    EXPECT_EQ(m.of_type("dowod", "RR ").size(), 1u);
    EXPECT_NE(std::find(shown.begin(), shown.end(), "krowa.dbf: nie wczytano 2 rek."), shown.end());
}

// Another program adds a purchase after the walk, while the last document is posted: it stays
// in krowa.dbf for the next start; while that program still holds the table, the posted records
// only carry the deleted flag.
TEST(RrKrowa, PurchaseAddedMeanwhileStays) {
    for (const bool held : {false, true}) {
        ImportMonth m;
        m.deliver(kKrowa, krowa_fields(), {purchase(5), purchase(7)});
        std::unique_ptr<table::Table> other;
        m.s().procedures().add("Ile_wplaca", [&](Session&, Args&) {
            if (other || m.s().vars().get("M_NRD").as_text() != "       2")
                return Value::logical(true);
            other = m.db.open_other(kKrowa);
            EXPECT_TRUE(other->append_blank().ok());
            EXPECT_TRUE(other->set(*other->field_index("NUMER"), N(99)).ok());
            EXPECT_TRUE(other->unlock().ok());
            if (!held) {
                EXPECT_TRUE(other->close().ok());
            }
            return Value::logical(true);
        });
        import(m);
        if (other && held) {
            ASSERT_TRUE(other->close().ok());
        }
        std::vector<double> live;
        for (const Row& r : m.rows(kKrowa)) {
            if (!r.deleted) live.push_back(r.number("NUMER"));
        }
        EXPECT_EQ(live, std::vector<double>{99}) << held;
        EXPECT_EQ(m.rows(kKrowa).size(), held ? 3u : 1u);
        EXPECT_EQ(m.of_type("dowod", "RR ").size(), 2u);
    }
}

// A krowa.dbf that cannot be read as a table, or that lacks a field the import reads, is named
// and left byte for byte as it was; nothing is imported.
TEST(RrKrowa, DamagedOrIncompleteTableIsLeftAsItWas) {
    {
        ImportMonth m;
        m.db.tree().file(kKrowa, std::string("\x03\x7A\x03\x0F\x05\x00\x00\x00garbage", 15));
        const std::string before = m.bytes(kKrowa);
        EXPECT_TRUE(import(m).is_logical());
        EXPECT_EQ(m.bytes(kKrowa), before);
        EXPECT_TRUE(m.of_type("dowod", "RR ").empty());
        EXPECT_EQ(m.s().console().last_message(), "Problem z otwarciem krowa.dbf");
    }
    {
        ImportMonth m;
        std::vector<table::FieldDef> fields = krowa_fields();
        std::erase_if(fields, [](const table::FieldDef& f) { return f.name == "VAT"; });
        Record r = purchase(1);
        std::erase_if(r, [](const auto& f) { return std::string(f.first) == "VAT"; });
        m.deliver(kKrowa, fields, {r});
        const std::string before = m.bytes(kKrowa);
        const std::vector<std::string>& shown = m.db.watch_message_row();
        EXPECT_TRUE(import(m).is_logical());
        EXPECT_EQ(m.bytes(kKrowa), before);
        EXPECT_TRUE(m.of_type("dowod", "RR ").empty());
        EXPECT_NE(std::find(shown.begin(), shown.end(), "Brak pola VAT w krowa.dbf"), shown.end());
    }
}

TEST(RrKrowa, NothingInAnArchivePeriod) {
    ImportMonth m;
    m.deliver(kKrowa, krowa_fields(), {purchase(5)});
    m.s().vars().set("HH_ARC", T("25\\12"));
    const Value result = import(m);
    ASSERT_TRUE(result.is_logical());
    EXPECT_FALSE(result.as_logical());
    EXPECT_EQ(m.s().console().last_message(), "Praca w archiwum - blokada");
    EXPECT_EQ(m.db.records_in(kKrowa), 1u);
}

}  // namespace
}  // namespace vq5::db::imports
