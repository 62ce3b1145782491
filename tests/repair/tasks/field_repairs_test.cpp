// The four field repairs: bar codes of warehouse 2 copied to the other warehouses (the first
// found by the index deciding between two, a code warehouse 2 lacks counted as not changed),
// only the first quoted "WP" replaced, "IE" country codes cleared and others left, a second
// run changing nothing, and a record another station holds keeping its field.
#include <gtest/gtest.h>

#include "platform/fs/file_ops.h"
#include "repair_month.h"

namespace vq5::repair::tasks {
namespace {

using namespace testing;

// Two different codes, both given to warehouse 2's ABC, so the index has to choose between them.
const std::string kCode1 = "5901234123457";
const std::string kCode2 = "5909876543210";

Fields item(const std::string& mag, const std::string& indeks, const std::string& kod13 = "",
            const std::string& sww = "") {
    return {{"MAG", T(mag)}, {"INDEKS", T(indeks)}, {"KOD13", T(kod13)}, {"SWW", T(sww)}};
}

Fields customer(const std::string& odb, const std::string& bodb, const std::string& nip_kraj = "") {
    return {{"ODB", T(odb)}, {"BODB", T(bodb)}, {"NIP_KRAJ", T(nip_kraj)}};
}

TEST(BarCodesFromWarehouse2, CopiedToTheOtherWarehousesAndCounted) {
    RepairMonth m;
    // The "rob" folder is where the task writes its copy of warehouse 2, rob/MAG2.dbf.
    m.db.tree().folder("rob");
    const auto abc1 = m.add(kItems, item("1", "ABC"));
    const auto abc3 = m.add(kItems, item("3", "ABC", "1111111111111"));
    m.add(kItems, item("2", "ABC", kCode1));
    m.add(kItems, item("2", "ABC", kCode2));
    const auto lone = m.add(kItems, item("1", "LONE", "2222222222222"));
    // BLANK is a warehouse 2 item with no code. The copy ends with two records, the two ABC rows,
    // so BLANK is left out.
    m.add(kItems, item("2", "BLANK"));

    EXPECT_TRUE(m.run("Rozoder_KOD13").as_logical());

    // the copy of warehouse 2 holds both ABC; its index on INDEKS finds the first
    EXPECT_EQ(m.text(kItems, abc1, "KOD13"), kCode1);
    EXPECT_EQ(m.text(kItems, abc3, "KOD13"), kCode1);
    EXPECT_EQ(m.text(kItems, lone, "KOD13"), "2222222222222");
    EXPECT_EQ(m.db.records_in("rob/MAG2.dbf"), 2u);
    EXPECT_TRUE(m.showed("Rozoder_KOD13"));
    // ABC of warehouses 1 and 3 count as changed, and warehouse 3's own code is overwritten. LONE,
    // which warehouse 2 lacks, keeps its code and is counted both as not changed and as missing
    // from mag2.
    EXPECT_TRUE(m.showed("zmienino: 2, nie zmienino: 1, brak kodu na mag2: 1"));
    // Area 52 is freed when the task ends.
    EXPECT_FALSE(m.s().areas().area(52).in_use());

    m.run("Rozoder_KOD13");
    EXPECT_EQ(m.messages().back(), "zmienino: 2, nie zmienino: 1, brak kodu na mag2: 1")
        << "a second run writes the same codes again";
}

TEST(BarCodesFromWarehouse2, ACopyAnotherStationHoldsChangesNothing) {
    RepairMonth m;
    const auto abc1 = m.add(kItems, item("1", "ABC"));
    m.add(kItems, item("2", "ABC", kCode1));
    m.db.tree().folder("rob");
    // The copy exists beforehand and is held open by another handle, so the task cannot replace
    // it. The items stay as they were and the copy is named in the message.
    m.db.make_table("rob/MAG2.dbf", {{"INDEKS", 'C', 8}});
    {
        auto held = m.db.open_other("rob/MAG2.dbf");
        m.run("Rozoder_KOD13");
    }
    EXPECT_EQ(m.text(kItems, abc1, "KOD13"), "");
    EXPECT_TRUE(m.showed("Problem z ROB\\MAG2"));
}

TEST(BarCodesFromWarehouse2, AnItemAnotherStationHoldsKeepsItsCode) {
    RepairMonth m;
    const auto held = m.add(kItems, item("1", "ABC"));
    const auto free = m.add(kItems, item("3", "ABC"));
    m.add(kItems, item("2", "ABC", kCode1));
    {
        OtherStation other(m.db, m.file(kItems), held);
        m.run("Rozoder_KOD13");
    }
    EXPECT_EQ(m.text(kItems, held, "KOD13"), "");
    EXPECT_EQ(m.text(kItems, free, "KOD13"), kCode1);
    // The held item keeps its empty code but is still counted, so the count reads 2 for one real
    // change.
    EXPECT_TRUE(m.showed("zmienino: 2, nie zmienino: 0, brak kodu na mag2: 0"))
        << "a held item counts as changed, as it always did";
}

// Each run replaces only the first quoted "WP" in each record. "WP" and "WB" are the same length,
// so the text's length does not change. An unquoted WP and an empty BODB are not counted.
TEST(QuotedWpToWb, OnlyTheFirstQuotedFormAndTheTextKeepsItsLength) {
    RepairMonth m;
    const auto twice = m.add(kCustomers, customer("A", "\"WP\" i \"WP\""));
    const auto bare = m.add(kCustomers, customer("B", "WP bez cudzyslowu"));
    const auto none = m.add(kCustomers, customer("C", ""));
    m.run("WP_NA_WB");
    EXPECT_EQ(m.text(kCustomers, twice, "BODB"), "\"WB\" i \"WP\"");
    EXPECT_EQ(m.text(kCustomers, bare, "BODB"), "WP bez cudzyslowu");
    EXPECT_EQ(m.text(kCustomers, none, "BODB"), "");
    EXPECT_TRUE(m.showed("Zmienilem \"WP\" na \"WB\" w    1 pozycjach"));
    m.run("WP_NA_WB");
    // On the second run the record's next quoted "WP" is the first one left.
    EXPECT_EQ(m.text(kCustomers, twice, "BODB"), "\"WB\" i \"WB\"")
        << "the next run takes the next";
    m.run("WP_NA_WB");
    // By the third run no quoted "WP" is left, so the count is 0.
    EXPECT_EQ(m.messages().back(), "Zmienilem \"WP\" na \"WB\" w    0 pozycjach");
}

TEST(ClearedFields, SwwAndIrishCountryCodesOnlyWhileTheRecordIsFree) {
    RepairMonth m;
    const auto sww = m.add(kItems, item("1", "A", "", "12.34"));
    const auto held_item = m.add(kItems, item("1", "B", "", "56.78"));
    const auto de = m.add(kCustomers, customer("DE", "", "DE"));
    const auto ie = m.add(kCustomers, customer("IE", "", "IE"));
    // Matching is on NIP_KRAJ, not on the customer code: IEX with "IE" is cleared and DE with "DE"
    // is kept.
    const auto iex = m.add(kCustomers, customer("IEX", "", "IE"));
    const auto held_customer = m.add(kCustomers, customer("HELD", "", "IE"));
    {
        // Both holders keep their records locked for both runs, so SWW counts 1 and IE counts 2,
        // each without the held record.
        OtherStation item_holder(m.db, m.file(kItems), held_item);
        OtherStation customer_holder(m.db, m.file(kCustomers), held_customer);
        m.run("CZYSC_SWW");
        m.run("CZYSC_NIP_KRAJ");
    }
    EXPECT_EQ(m.text(kItems, sww, "SWW"), "");
    EXPECT_EQ(m.text(kItems, held_item, "SWW"), "56.78");
    EXPECT_EQ(m.text(kCustomers, de, "NIP_KRAJ"), "DE");
    EXPECT_EQ(m.text(kCustomers, ie, "NIP_KRAJ"), "");
    EXPECT_EQ(m.text(kCustomers, iex, "NIP_KRAJ"), "");
    EXPECT_EQ(m.text(kCustomers, held_customer, "NIP_KRAJ"), "IE");
    EXPECT_TRUE(m.showed("Usunalem SWW w    1 pozycjach"));
    EXPECT_TRUE(m.showed("Usunalem IE w    2 pozycjach"));

    m.run("CZYSC_SWW");
    m.run("CZYSC_NIP_KRAJ");
    // The already-empty SWW is not counted again; the 1 is the item that was held before.
    EXPECT_TRUE(m.showed("Usunalem SWW w    1 pozycjach")) << "the one let go now";
    EXPECT_EQ(m.messages().back(), "Usunalem IE w    1 pozycjach");
    m.run("CZYSC_NIP_KRAJ");
    EXPECT_EQ(m.messages().back(), "Usunalem IE w    0 pozycjach");
}

}  // namespace
}  // namespace vq5::repair::tasks
