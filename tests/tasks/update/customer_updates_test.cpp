// Customers from a delivered zooo.dbf: every text field the delivery shares with zo is copied,
// blanks included, and nothing of another kind; missing customers are appended with their
// numbers 0; REP_TEZ touches only customers without a payment term; the delivery ends as
// zooo_.dbf in place of an older one.
#include <gtest/gtest.h>

#include "db/db_session.h"
#include "tasks/update/update_fixture.h"

namespace vq5::tasks::testing {
namespace {

// The customers' table of the current month; every check reads it by physical record number after
// the run.
const std::string kZo = "26/03/zo.dbf";

// Builds a customer row with ODB first and then any further fields in the order given.
Row customer(const std::string& odb, Row more = {}) {
    Row r = {{"ODB", T(odb)}};
    r.insert(r.end(), more.begin(), more.end());
    return r;
}

// K1 is delivered without NODB, so its delivered name is blank and blanks the stored one. KIER and
// TEZ are numeric in this delivery, so K1 keeps "ABC" and 14. K2 is not delivered and stays as it
// was. K9 is missing from zo and is appended as record 3.
TEST(RepZoWZooo, CopiesTextFieldsAndAppendsMissingCustomers) {
    UpdateSession u;
    u.customers({customer("K1", {{"NODB", T("STARA NAZWA")},
                                 {"UODB", T("ul. Stara")},
                                 {"KIER", T("ABC")},
                                 {"TEZ", N(14, 0)}}),
                 customer("K2", {{"NODB", T("DRUGI")}})});
    // TEZ and KIER are numbers in this delivery: neither may reach zo; EXTRA zo does not have.
    u.delivered(
        "zooo.dbf",
        {{"ODB", 'C', 8},
         {"NODB", 'C', 50},
         {"UODB", 'C', 25},
         {"TEZ", 'N', 4},
         {"KIER", 'N', 3},
         {"EXTRA", 'C', 5}},
        {customer(
             "K1",
             {{"UODB", T("ul. Nowa")}, {"TEZ", N(30, 0)}, {"KIER", N(7, 0)}, {"EXTRA", T("xx")}}),
         customer("K9", {{"NODB", T("NOWY")}, {"UODB", T("ul. Z")}, {"TEZ", N(21, 0)}})});
    // An older zooo_.dbf is already present; the run has to put the delivery in its place.
    u.delivered("zooo_.dbf", {{"ODB", 'C', 8}}, {customer("OLD"), customer("OLD2")});

    EXPECT_TRUE(u.run("rep_zo_W_zooo").as_logical());

    EXPECT_EQ(u.text(kZo, 1, "NODB"), "") << "a blank delivered name blanks the stored one";
    EXPECT_EQ(u.text(kZo, 1, "UODB"), "ul. Nowa");
    EXPECT_EQ(u.text(kZo, 1, "KIER"), "ABC");
    EXPECT_DOUBLE_EQ(u.number(kZo, 1, "TEZ"), 14);
    EXPECT_EQ(u.text(kZo, 2, "NODB"), "DRUGI");
    // Two existing customers plus the appended K9, which goes at the physical end.
    ASSERT_EQ(u.db.records_in(kZo), 3u);
    EXPECT_EQ(u.text(kZo, 3, "ODB"), "K9");
    EXPECT_EQ(u.text(kZo, 3, "NODB"), "NOWY");
    EXPECT_EQ(u.text(kZo, 3, "UODB"), "ul. Z");
    // The delivered TEZ of 21 is numeric here, so the appended customer keeps 0 in its number
    // field.
    EXPECT_DOUBLE_EQ(u.number(kZo, 3, "TEZ"), 0);

    EXPECT_FALSE(u.exists("zooo.dbf"));
    EXPECT_EQ(u.db.records_in("zooo_.dbf"), 2u) << "the older zooo_.dbf is replaced";
    // The closing message is expected twice, after the starting message.
    EXPECT_EQ(u.messages(),
              (std::vector<std::string>{"rep_zo_W_zooo, prosze czekac", "Koniec rep_zo_W_zooo",
                                        "Koniec rep_zo_W_zooo"}));
    // The appended customer is in both of zo's indexes.
    db::testing::expect_area_indexes(u.s(), 3, {"odb", "regon+STR(RECNO(),4)"});
}

// A delivery carrying all three terms fields with the same kinds as in zo; the failure test drops
// one of them at a time.
std::vector<table::FieldDef> terms_fields() {
    return {{"ODB", 'C', 8}, {"KIER", 'C', 3}, {"SPZ", 'C', 1}, {"TEZ", 'N', 4}};
}

// A customer or delivery row with payment terms; TEZ has no decimals.
Row terms(const std::string& odb, const std::string& kier, const std::string& spz, double tez) {
    return {{"ODB", T(odb)}, {"KIER", T(kier)}, {"SPZ", T(spz)}, {"TEZ", N(tez, 0)}};
}

// The delivery lists K2, K1, K3, which is not zo's order, so matching has to go by ODB. K1 has TEZ
// 0 and takes B, P, 30. K2 has TEZ 14 and is skipped. K3 has TEZ 0, but its delivered values equal
// its own. K4 is not delivered. That gives one change.
TEST(RepTez, TakesTermsOnlyForCustomersWithoutAPaymentTerm) {
    UpdateSession u;
    u.customers({terms("K1", "A", "G", 0), terms("K2", "A", "G", 14), terms("K3", "B", "P", 0),
                 terms("K4", "", "", 0)});
    u.delivered("zooo.dbf", terms_fields(),
                {terms("K2", "B", "P", 30), terms("K1", "B", "P", 30), terms("K3", "B", "P", 0)});
    EXPECT_TRUE(u.run("REP_TEZ").as_logical());

    EXPECT_EQ(u.text(kZo, 1, "KIER"), "B");
    EXPECT_EQ(u.text(kZo, 1, "SPZ"), "P");
    EXPECT_DOUBLE_EQ(u.number(kZo, 1, "TEZ"), 30);
    EXPECT_EQ(u.text(kZo, 2, "KIER"), "A") << "a customer with TEZ 14 is left alone";
    EXPECT_DOUBLE_EQ(u.number(kZo, 2, "TEZ"), 14);
    EXPECT_EQ(u.text(kZo, 4, "KIER"), "") << "a customer not delivered keeps its terms";
    EXPECT_FALSE(u.exists("zooo.dbf"));
    EXPECT_TRUE(u.exists("zooo_.dbf"));
    // The closing message comes twice, then the count of changes, padded to width 5.
    EXPECT_EQ(u.messages(),
              (std::vector<std::string>{"Zmieniam pole KIER,SPZ,TEZ w zo.dbf", "Koniec rep_zooo",
                                        "Koniec rep_zooo", "Zrobilem    1 zmian"}));
}

// Each case drops one terms field from the delivery. The task must answer false, name the field,
// and leave both zo and the delivery byte for byte unchanged.
TEST(RepTez, ADeliveryWithoutATermsFieldChangesNothing) {
    const struct {
        const char* lacking;
        const char* message;
    } cases[] = {{"KIER", "Brak pola KIER_zooo"},
                 {"SPZ", "Brak pola SPZ_zooo"},
                 {"TEZ", "Brak pola TEZ_zooo"}};
    for (const auto& c : cases) {
        UpdateSession u;
        u.customers({terms("K1", "A", "G", 0)});
        std::vector<table::FieldDef> fields;
        // Every terms field except the one this case lacks.
        for (const table::FieldDef& f : terms_fields())
            if (f.name != c.lacking) fields.push_back(f);
        // A single delivered record for K1 with only ODB filled.
        u.delivered("zooo.dbf", fields, {{{"ODB", T("K1")}}});
        // A snapshot of zo and the delivery taken before the run, to prove neither was written.
        const std::string before = u.bytes_of({kZo, "zooo.dbf"});
        EXPECT_FALSE(u.run("REP_TEZ").as_logical()) << c.lacking;
        // The failure message names the field with the suffix "_zooo".
        EXPECT_EQ(u.messages().back(), c.message);
        EXPECT_EQ(u.bytes_of({kZo, "zooo.dbf"}), before) << c.lacking;
        // After the refusal the selected work area is expected to be 4.
        EXPECT_EQ(u.s().areas().current_number(), 4);
    }
}

}  // namespace
}  // namespace vq5::tasks::testing
