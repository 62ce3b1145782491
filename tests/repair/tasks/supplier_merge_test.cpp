// The turnover totals recomputed from the ledger and the suppliers merged into the customers:
// foreign-currency entries at their rate, entries without a counterparty deleted, counterparties
// the ledger names but the registers lack created, a generated ledger summed independently, a
// counterparty another station holds left alone and counted, and the merge leaving no supplier
// kind behind.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <random>

#include "repair/tasks/counterparty_totals.h"
#include "repair/tasks/supplier_merge.h"
#include "repair_month.h"

namespace vq5::repair::tasks {
namespace {

using namespace testing;

// Builds a register record with code ODB, name NODB and the debit and credit totals OBWN and OBMA
// at two decimals. Nonzero totals here are old values that the task must replace, not add to.
Fields partner(const std::string& odb, const std::string& name, double obwn = 0, double obma = 0) {
    return {{"ODB", T(odb)}, {"NODB", T(name)}, {"OBWN", N(obwn)}, {"OBMA", N(obma)}};
}

// Builds one ledger entry. KTO is the kind letter and ODB the counterparty code. NRD is padded on
// the left to eight places, and the date falls on the 10th of the month folder's month. KURS has
// four decimals, and 0 means the amount is already in the home currency.
Fields entry(const std::string& kto, const std::string& odb, double obwn, double obma,
             const std::string& nrd = "1", double kurs = 0) {
    return {{"KTO", T(kto)},
            {"ODB", T(odb)},
            {"MAG", T("1")},
            {"RD", T("FV ")},
            {"NRD", T(pad_left(nrd, 8))},
            {"DATA", D(10)},
            {"OBWN", N(obwn)},
            {"OBMA", N(obma)},
            {"KURS", N(kurs, 4)}};
}

TEST(TurnoverTotals, ForeignCurrencyAtItsRateEmptyCodesDeletedMissingCounterpartiesCreated) {
    RepairMonth m;
    const auto kowal = m.add(kCustomers, partner("KOWAL", "KOWALSKI", 999, 999));
    // At rate 4.2 the debit of 100 counts as 420. With the 10.5 of the next entry, KOWAL ends at
    // 430.5 and the old 999 is gone. Its credit is only the 2.25.
    const auto euro = m.add(kLedger, entry("O", "KOWAL", 100, 0, "1", 4.2));
    m.add(kLedger, entry("O", "KOWAL", 10.5, 2.25, "2"));
    // An entry with an empty code is deleted, and no counterparty is made for it.
    const auto orphan = m.add(kLedger, entry("O", "", 50, 0, "3"));
    // NOWY is in no register, so its two D entries make one supplier record whose credit is 30 +
    // 12.5 = 42.5.
    m.add(kLedger, entry("D", "NOWY", 0, 30, "4"));
    m.add(kLedger, entry("D", "NOWY", 0, 12.5, "5"));

    // The task is run by the name the dispatcher uses, as a registered procedure.
    m.run("TOTAL_ALT_F2");

    EXPECT_DOUBLE_EQ(m.number(kCustomers, kowal, "OBWN"), 430.5);
    EXPECT_DOUBLE_EQ(m.number(kCustomers, kowal, "OBMA"), 2.25);
    EXPECT_TRUE(m.deleted(kLedger, orphan));
    EXPECT_FALSE(m.deleted(kLedger, euro));
    ASSERT_EQ(m.records(kSuppliers), 1u);
    EXPECT_EQ(m.text(kSuppliers, 1, "ODB"), "NOWY");
    EXPECT_EQ(m.text(kSuppliers, 1, "NODB"), "") << "M_NODB is blank after a plain start-up";
    EXPECT_DOUBLE_EQ(m.number(kSuppliers, 1, "OBMA"), 42.5);
    EXPECT_EQ(m.records(kCustomers), 1u) << "the entry without a code created nobody";
    // The task ends without showing any message.
    EXPECT_TRUE(m.messages().empty()) << m.messages().front();
}

// The task must leave the caller's selected work area and the ledger's index order as it found
// them. So the headers area is selected and the ledger put on order 1 before the run.
TEST(TurnoverTotals, CallerKeepsItsWorkAreaAndTheLedgerItsOrder) {
    RepairMonth m;
    m.add(kLedger, entry("O", "A", 1, 0));
    m.s().areas().select(kHeaders.area);
    ASSERT_TRUE(m.area(kLedger).set_order(1).ok());
    m.run("TOTAL_ALT_F2");
    EXPECT_EQ(m.s().areas().current_number(), kHeaders.area);
    EXPECT_EQ(m.area(kLedger).order(), 1);
}

// Every kind, several entries per counterparty, old totals everywhere: each counterparty ends
// with the sum over its own entries, counted here without the ledger's index.
TEST(TurnoverTotals, AGeneratedLedgerSumsToEachCounterpartysEntries) {
    RepairMonth m;
    // The fixed seed makes the 300 entries the same on every run, so a failure can be repeated.
    std::mt19937 rng(32);
    const std::vector<std::pair<std::string, MonthTable>> kinds = {
        {"O", kCustomers}, {"D", kSuppliers}, {"P", kEmployees}, {"F", kCostPartners}};
    // Keyed by (work area, code), holding the expected (debit, credit) sums. Every counterparty
    // starts at zero, so one without entries must end with zero totals.
    std::map<std::pair<int, std::string>, std::pair<double, double>> expected;
    for (const auto& [kind, table] : kinds) {
        for (int i = 0; i < 6; ++i) {
            const std::string code = kind + "C" + std::to_string(i);
            // The old totals of 1000 + i and 77 must not survive the run.
            m.add(table, partner(code, "FIRMA " + code, 1000 + i, 77));
            expected[{table.area, code}] = {0, 0};
        }
    }
    const std::string other_kind = "X";  // counts as a customer
    for (int n = 0; n < 300; ++n) {
        const auto& [kind, table] = kinds[rng() % kinds.size()];
        const std::string code = kind + "C" + std::to_string(rng() % 6);
        // Amounts are whole cents, from 0 to 999.99 for a debit and 0 to 499.99 for a credit.
        const double wn = static_cast<double>(rng() % 100000) / 100;
        const double ma = static_cast<double>(rng() % 50000) / 100;
        // About one entry in four carries a foreign rate.
        const double kurs = rng() % 4 == 0 ? 4.3127 : 0;
        // Some customer entries are written under kind X. They still count towards the customer's
        // totals, because `table` stays kCustomers.
        const bool as_other = kind == "O" && rng() % 5 == 0;
        m.add(kLedger, entry(as_other ? other_kind : kind, code, wn, ma, std::to_string(n), kurs));
        auto& [d, c] = expected[{table.area, code}];
        // Each foreign amount is converted and rounded to cents before it is summed. For example,
        // 10.00 at 4.3127 gives 43.127, which becomes 43.13.
        d += kurs > 0 ? std::round(wn * kurs * 100) / 100 : wn;
        c += kurs > 0 ? std::round(ma * kurs * 100) / 100 : ma;
    }

    m.run("TOTAL_ALT_F2");

    for (const auto& [kind, table] : kinds) {
        // Every live record's code must be among the expected ones, since expected.at throws for a
        // code the test never made.
        for (std::uint32_t r : m.live_records(table)) {
            const std::string code = m.text(table, r, "ODB");
            const auto& [d, c] = expected.at({table.area, code});
            EXPECT_NEAR(m.number(table, r, "OBWN"), d, 0.001) << code;
            EXPECT_NEAR(m.number(table, r, "OBMA"), c, 0.001) << code;
        }
        // Six records per kind means the task created no duplicate for a code that already
        // existed.
        EXPECT_EQ(m.records(table), 6u) << "no counterparty made twice";
    }
}

TEST(TurnoverTotals, ACounterpartyAnotherStationHoldsKeepsItsTotalsAndIsCounted) {
    RepairMonth m;
    // This record is locked by the other station during the run. Its totals must stay at 500 and
    // 40, even though the ledger gives it 10.
    const auto held = m.add(kCustomers, partner("HELD", "ZAJETY", 500, 40));
    const auto free = m.add(kCustomers, partner("FREE", "WOLNY", 500, 40));
    m.add(kLedger, entry("O", "HELD", 10, 0, "1"));
    m.add(kLedger, entry("O", "FREE", 20, 5, "2"));
    {
        // The lock lasts only as long as `other`. It is released at the closing brace, before the
        // records are read.
        OtherStation other(m.db, m.file(kCustomers), held);
        m.run("TOTAL_ALT_F2");
    }
    EXPECT_DOUBLE_EQ(m.number(kCustomers, held, "OBWN"), 500) << "no sums on top of old totals";
    EXPECT_DOUBLE_EQ(m.number(kCustomers, held, "OBMA"), 40);
    EXPECT_DOUBLE_EQ(m.number(kCustomers, free, "OBWN"), 20);
    EXPECT_DOUBLE_EQ(m.number(kCustomers, free, "OBMA"), 5);
    // The closing message counts the one counterparty it could not update because it was held.
    EXPECT_TRUE(m.showed("Nie uzgodnilem 1 kontrahentow (zajeci)"));
}

TEST(SupplierMerge, NoSupplierKindLeftEverySupplierACustomerAndSupplierTotalsZero) {
    RepairMonth m;
    // A customer already holds the code WSPOLNY. The supplier with that code is not copied over
    // it, but its ledger credit of 15 lands on this record.
    const auto taken = m.add(kCustomers, partner("WSPOLNY", "INNA FIRMA", 0, 0));
    m.add(kSuppliers, partner("WSPOLNY", "DOSTAWCA A", 300, 300));
    // DOSTB has no customer yet. Its address line and REGON must travel with it into the new
    // customer record.
    m.add(kSuppliers, {{"ODB", T("DOSTB")},
                       {"NODB", T("DOSTAWCA B")},
                       {"NODB1", T("ul. Polna 1")},
                       {"REGON", T("123456789")},
                       {"OBWN", N(70)},
                       {"OBMA", N(80)}});
    // Each of these tables gets one supplier-kind and one customer-kind record, and after the
    // merge every KTO must be O.
    for (const MonthTable& t : {kLines, kHeaders, kTypes, kJournal}) {
        m.add(t, {{"KTO", T("D")}, {"RD", T("PZ ")}});
        m.add(t, {{"KTO", T("O")}, {"RD", T("FV ")}});
    }
    // DOSTB's supplier credit of 45 and its customer debit of 5 both end up on the single customer
    // record the merge makes for it.
    m.add(kLedger, entry("D", "DOSTB", 0, 45, "1"));
    m.add(kLedger, entry("D", "WSPOLNY", 0, 15, "2"));
    m.add(kLedger, entry("O", "DOSTB", 5, 0, "3"));

    m.run("Scal_zo_zd");

    for (const MonthTable& t : {kLines, kHeaders, kLedger, kJournal, kTypes}) {
        for (std::uint32_t r : m.live_records(t)) EXPECT_EQ(m.text(t, r, "KTO"), "O") << t.name;
    }
    // Only DOSTB is added, so the customer table holds two records: the taken one and DOSTB.
    EXPECT_EQ(m.records(kCustomers), 2u);
    EXPECT_EQ(m.text(kCustomers, taken, "NODB"), "INNA FIRMA") << "a taken code is not copied";
    EXPECT_DOUBLE_EQ(m.number(kCustomers, taken, "OBMA"), 15);
    // DOSTB is appended after the taken record, so it is record 2.
    EXPECT_EQ(m.text(kCustomers, 2, "ODB"), "DOSTB");
    EXPECT_EQ(m.text(kCustomers, 2, "NODB"), "DOSTAWCA B");
    EXPECT_EQ(m.text(kCustomers, 2, "NODB1"), "ul. Polna 1");
    EXPECT_EQ(m.text(kCustomers, 2, "REGON"), "123456789");
    EXPECT_DOUBLE_EQ(m.number(kCustomers, 2, "OBWN"), 5);
    EXPECT_DOUBLE_EQ(m.number(kCustomers, 2, "OBMA"), 45);
    // The suppliers may remain as records, but each one left must have zero totals.
    for (std::uint32_t r : m.live_records(kSuppliers)) {
        EXPECT_DOUBLE_EQ(m.number(kSuppliers, r, "OBWN"), 0);
        EXPECT_DOUBLE_EQ(m.number(kSuppliers, r, "OBMA"), 0);
    }
}

}  // namespace
}  // namespace vq5::repair::tasks
