// Update tasks while another station, a process of its own, works on the same directory: an
// item or customer it holds locked keeps every byte while all the others change (and REP_CENAM
// counts it all the same, as the system always did); a delivered table it has open is left
// alone with "Problem z ..." and no table changes.
#include <gtest/gtest.h>

#include "support/other_station.h"
#include "tasks/update/update_fixture.h"

namespace vq5::tasks::testing {
namespace {

using vq5::testing::OtherStation;

// Paths of the month's stock and customer tables, as shared_table builds them from kMonth and the
// table name.
const std::string kAs = "26/03/as.dbf";
const std::string kZo = "26/03/zo.dbf";

std::string record_bytes(UpdateSession& u, const std::string& file, std::uint32_t recno) {
    auto t = u.db.open_other(file);
    auto r = t->stored_record(recno);
    return r.ok() && r.value() ? *r.value() : "<none>";
}

// Layout of a delivered price table: CENA0 and CENA_PZ carry six decimals, the selling prices two.
std::vector<table::FieldDef> price_fields() {
    return {{"MAG", 'C', 1},       {"INDEKS", 'C', 8},      {"NAZWA", 'C', 30},
            {"CENA0", 'N', 16, 6}, {"CENA_PZ", 'N', 16, 6}, {"CENA", 'N', 14, 2},
            {"CENA2", 'N', 14, 2}, {"CENAM", 'N', 14, 2},   {"CENA2M", 'N', 14, 2},
            {"PODATEK0", 'C', 2}};
}

// A row for store 1 that fills only the index and two prices; every other field stays blank.
Row priced(const std::string& indeks, double cena0, double cena) {
    return {{"MAG", T("1")}, {"INDEKS", T(indeks)}, {"CENA0", N(cena0, 6)}, {"CENA", N(cena)}};
}

TEST(UpdatesBesideAnotherStation, AnItemItHoldsKeepsItsPricesAndIsNotCounted) {
    UpdateSession u;
    u.stock({priced("A", 1, 1), priced("B", 1, 1), priced("C", 1, 1)});
    u.delivered("asss.dbf", price_fields(),
                {priced("A", 2, 5), priced("B", 2, 5), priced("C", 2, 5)});
    // Taken before the other station locks record 2, so it is the record's state untouched by the
    // task.
    const std::string held = record_bytes(u, kAs, 2);
    {
        // The other station lives only in this block, so its lock is gone before the checks reopen
        // the table.
        OtherStation other(u.db.path(kAs), 2);
        EXPECT_TRUE(u.run("Rep_Cena").as_logical());
    }
    EXPECT_EQ(record_bytes(u, kAs, 2), held);
    for (std::uint32_t i : {1u, 3u}) {
        EXPECT_DOUBLE_EQ(u.number(kAs, i, "CENA"), 5) << i;
        EXPECT_DOUBLE_EQ(u.number(kAs, i, "CENA0"), 2) << i;
    }
    // Three delivered items but only two changed, so the count leaves out the held item B.
    EXPECT_TRUE(u.showed("2 zmian cen"));
}

TEST(UpdatesBesideAnotherStation, RepCenaMCountsAnItemItHolds) {
    UpdateSession u;
    u.stock({priced("A", 10, 1), priced("B", 10, 1), priced("C", 10, 1)});
    const std::string held = record_bytes(u, kAs, 1);
    {
        OtherStation other(u.db.path(kAs), 1);
        // No delivery here: each CENAM comes from the stock table itself, CENA0 10 giving CENAM 11
        // on records 2 and 3.
        EXPECT_TRUE(u.run("rep_cenam").as_logical());
    }
    EXPECT_EQ(record_bytes(u, kAs, 1), held);
    EXPECT_DOUBLE_EQ(u.number(kAs, 2, "CENAM"), 11);
    EXPECT_DOUBLE_EQ(u.number(kAs, 3, "CENAM"), 11);
    // The count is 3 although record 1 kept its bytes.
    EXPECT_EQ(u.messages().back(), "Zrobilem     3 zmian CENAM");
}

TEST(UpdatesBesideAnotherStation, ACustomerItHoldsKeepsItsData) {
    UpdateSession u;
    u.customers(
        {{{"ODB", T("K1")}, {"NODB", T("PIERWSZY")}}, {{"ODB", T("K2")}, {"NODB", T("DRUGI")}}});
    u.delivered("zooo.dbf", {{"ODB", 'C', 8}, {"NODB", 'C', 50}},
                {{{"ODB", T("K1")}, {"NODB", T("NOWY 1")}},
                 {{"ODB", T("K2")}, {"NODB", T("NOWY 2")}},
                 {{"ODB", T("K3")}, {"NODB", T("NOWY 3")}}});
    const std::string held = record_bytes(u, kZo, 1);
    {
        OtherStation other(u.db.path(kZo), 1);
        // K1 is held, K2 is rewritten in place and K3 is appended as record 3.
        EXPECT_TRUE(u.run("rep_zo_W_zooo").as_logical());
    }
    EXPECT_EQ(record_bytes(u, kZo, 1), held);
    EXPECT_EQ(u.text(kZo, 2, "NODB"), "NOWY 2");
    EXPECT_EQ(u.text(kZo, 3, "NODB"), "NOWY 3");
    EXPECT_TRUE(u.exists("zooo_.dbf"));
}

// Every file of the month and the delivery, to compare before and after.
std::string tables(UpdateSession& u, const std::string& delivered) {
    return u.bytes_of({kAs, "26/03/as.ntx", kZo, "26/03/zo.ntx", delivered});
}

TEST(UpdatesBesideAnotherStation, ADeliveryItHasOpenIsLeftAlone) {
    const struct {
        const char* task;
        const char* file;
        std::vector<table::FieldDef> fields;
        Row row;
    } cases[] = {
        {"Rep_Cena", "asss.dbf", price_fields(), priced("A", 2, 5)},
        {"rep_zo_W_zooo",
         "zooo.dbf",
         {{"ODB", 'C', 8}, {"NODB", 'C', 50}},
         {{"ODB", T("K1")}, {"NODB", T("NOWY")}}},
    };
    // Each case gets a fresh session, stock and customers, so one case's files cannot affect the
    // next.
    for (const auto& c : cases) {
        UpdateSession u;
        u.stock({priced("A", 1, 1)});
        u.customers({{{"ODB", T("K1")}, {"NODB", T("STARY")}}});
        u.delivered(c.file, c.fields, {c.row});
        const std::string before = tables(u, c.file);
        {
            // Here the other station holds the delivered file itself, not a record of the month's
            // tables.
            OtherStation other(u.db.path(c.file), 0);
            EXPECT_FALSE(u.run(c.task).as_logical()) << c.task;
        }
        EXPECT_EQ(u.standing(), std::string("Problem z ") + c.file) << c.task;
        // EXPECT_TRUE on == keeps a failure from printing both whole byte strings.
        EXPECT_TRUE(tables(u, c.file) == before) << c.task << ": a table changed";
    }
}

}  // namespace
}  // namespace vq5::tasks::testing
