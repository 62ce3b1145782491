// The invoice repair: the cut-off day and the exact type, VAT of each line from its rate, KWOTA
// only for invoices paid at once, the receivable of the invoice's month and of a real warehouse
// set to the new amount with the customer's turnover moved with it, and a customer, an entry or
// a line another station holds.
#include <gtest/gtest.h>

#include "repair_month.h"

namespace vq5::repair::tasks {
namespace {

using namespace testing;

// Record numbers of an invoice's header and of its lines, in the order the lines were added.
struct Invoice {
    std::uint32_t header = 0;
    std::vector<std::uint32_t> lines;
};

// An invoice of `day`.`month`.2021 to KLIENT with lines of (value, rate), all written with
// wrong VAT amounts and totals.
Invoice invoice(RepairMonth& m, const std::string& rd, const std::string& nrd, int day, int month,
                const std::string& spz, const std::vector<std::pair<double, std::string>>& lines) {
    Invoice inv;
    // NETTO, VAT and KWOTA all start at 1 and every line's PODATEK at 9.99. Any value the task
    // leaves alone therefore stays recognisably wrong.
    inv.header = m.add(kHeaders, {{"RD", T(rd)},
                                  {"NRD", T(pad_left(nrd, 8))},
                                  {"DATA", D(day, month, 2021)},
                                  {"ODB", T("KLIENT")},
                                  {"SPZ", T(spz)},
                                  {"NETTO", N(1)},
                                  {"VAT", N(1)},
                                  {"KWOTA", N(1)}});
    // LP numbers the lines from 1, left-padded to three characters.
    int lp = 0;
    for (const auto& [value, rate] : lines) {
        inv.lines.push_back(m.add(kLines, {{"RD", T(rd)},
                                           {"NRD", T(pad_left(nrd, 8))},
                                           {"LP", T(pad_left(std::to_string(++lp), 3))},
                                           {"WARTOSC", N(value)},
                                           {"PODATEK0", T(rate)},
                                           {"PODATEK", N(9.99)}}));
    }
    return inv;
}

std::uint32_t receivable(RepairMonth& m, const std::string& nrd, int day, int month,
                         const std::string& mag, double obwn, double obma) {
    // A ledger entry of invoice FV nrd on day.month.2021, for warehouse mag, with KTO "O" and the
    // amounts OBWN and OBMA.
    return m.add(kLedger, {{"RD", T("FV ")},
                           {"NRD", T(pad_left(nrd, 8))},
                           {"DATA", D(day, month, 2021)},
                           {"MAG", T(mag)},
                           {"KTO", T("O")},
                           {"ODB", T("KLIENT")},
                           {"OBWN", N(obwn)},
                           {"OBMA", N(obma)}});
}

// The customer's turnover starts at OBWN 1000 and OBMA 300, so any move made by the task shows as
// a difference.
std::uint32_t klient(RepairMonth& m) {
    return m.add(kCustomers, {{"ODB", T("KLIENT")}, {"OBWN", N(1000)}, {"OBMA", N(300)}});
}

TEST(InvoiceRepair, OnlyFvInvoicesUpToTheSixteenthOfMarch2021) {
    RepairMonth m;
    // Working the numbers through: 100 at 23 gives VAT 23 and 50 at ZW gives 0. NETTO is 150 and
    // VAT 23. SPZ "G" sets KWOTA to 173.
    const Invoice last = invoice(m, "FV ", "1", 16, 3, "G", {{100, "23"}, {50, "ZW"}});
    const Invoice after = invoice(m, "FV ", "2", 17, 3, "G", {{100, "23"}});
    // "FVX" does not match the type "FV " exactly, so this invoice is left alone even though its
    // date is before the cut-off.
    const Invoice other_type = invoice(m, "FVX", "3", 1, 3, "G", {{100, "23"}});
    m.run("Uzgodnij_FV");

    EXPECT_DOUBLE_EQ(m.number(kLines, last.lines[0], "PODATEK"), 23);
    EXPECT_DOUBLE_EQ(m.number(kLines, last.lines[1], "PODATEK"), 0);
    EXPECT_DOUBLE_EQ(m.number(kHeaders, last.header, "NETTO"), 150);
    EXPECT_DOUBLE_EQ(m.number(kHeaders, last.header, "VAT"), 23);
    EXPECT_DOUBLE_EQ(m.number(kHeaders, last.header, "KWOTA"), 173) << "paid at once";
    for (const Invoice& untouched : {after, other_type}) {
        EXPECT_DOUBLE_EQ(m.number(kLines, untouched.lines[0], "PODATEK"), 9.99);
        EXPECT_DOUBLE_EQ(m.number(kHeaders, untouched.header, "NETTO"), 1);
    }
    // A repaired invoice with no ledger entry and no customer shows no message.
    EXPECT_TRUE(m.messages().empty());
}

TEST(InvoiceRepair, TheReceivableAndTheTurnoverFollowTheNewAmount) {
    RepairMonth m;
    const auto customer = klient(m);
    // Under SPZ "P", KWOTA is set to 0, and the ledger entry of March for warehouse 1 takes the
    // new amount.
    const Invoice inv = invoice(m, "FV ", "7", 10, 3, "P", {{100, "23"}});
    const auto other_month = receivable(m, "7", 2, 4, "1", 55, 0);
    const auto warehouse_0 = receivable(m, "7", 10, 3, "0", 66, 0);
    // The entry is dated the 12th while the invoice is dated the 10th, so a matching month is
    // enough. OBWN goes from 100 to 123 and OBMA from 4 to 0. The customer's turnover moves by the
    // same differences: 1000+23=1023 and 300-4=296.
    const auto entry = receivable(m, "7", 12, 3, "1", 100, 4);
    m.run("Uzgodnij_FV");

    EXPECT_DOUBLE_EQ(m.number(kHeaders, inv.header, "KWOTA"), 0) << "not paid at once";
    EXPECT_DOUBLE_EQ(m.number(kLedger, entry, "OBWN"), 123);
    EXPECT_DOUBLE_EQ(m.number(kLedger, entry, "OBMA"), 0);
    EXPECT_DOUBLE_EQ(m.number(kCustomers, customer, "OBWN"), 1023);
    EXPECT_DOUBLE_EQ(m.number(kCustomers, customer, "OBMA"), 296);
    // The April entry and the warehouse "0" entry keep their amounts.
    EXPECT_DOUBLE_EQ(m.number(kLedger, other_month, "OBWN"), 55);
    EXPECT_DOUBLE_EQ(m.number(kLedger, warehouse_0, "OBWN"), 66);
}

TEST(InvoiceRepair, PaidAtOnceLeavesTheLedgerAlone) {
    RepairMonth m;
    const auto customer = klient(m);
    // SPZ "G" leaves both the ledger entry and the customer's turnover as they were.
    invoice(m, "FV ", "8", 10, 3, "G", {{100, "23"}});
    const auto entry = receivable(m, "8", 10, 3, "1", 100, 0);
    m.run("Uzgodnij_FV");
    EXPECT_DOUBLE_EQ(m.number(kLedger, entry, "OBWN"), 100);
    EXPECT_DOUBLE_EQ(m.number(kCustomers, customer, "OBWN"), 1000);
}

// What another station holds: the customer (the entry and the turnover both stay), the entry
// (likewise), a line (keeps its VAT and counts with it).
TEST(InvoiceRepair, HeldRecordsChangeBothOrNeither) {
    enum class Held { customer, entry, line };
    for (Held held : {Held::customer, Held::entry, Held::line}) {
        RepairMonth m;
        const auto customer = klient(m);
        // The two lines give VAT 23+0.8=23.8 when both can be written.
        const Invoice inv = invoice(m, "FV ", "9", 10, 3, "P", {{100, "23"}, {10, "8"}});
        const auto entry = receivable(m, "9", 10, 3, "1", 100, 0);
        const std::string file = held == Held::customer ? m.file(kCustomers)
                                 : held == Held::entry  ? m.file(kLedger)
                                                        : m.file(kLines);
        const std::uint32_t recno = held == Held::customer ? customer
                                    : held == Held::entry  ? entry
                                                           : inv.lines[1];
        {
            // The other station holds one record only for the length of this run.
            OtherStation other(m.db, file, recno);
            m.run("Uzgodnij_FV");
        }
        if (held == Held::line) {
            EXPECT_DOUBLE_EQ(m.number(kLines, inv.lines[1], "PODATEK"), 9.99);
            // The held line keeps 9.99, so VAT is 23+9.99=32.99 and the entry is 110+32.99=142.99.
            // The customer grows by the same 42.99 to 1042.99.
            EXPECT_DOUBLE_EQ(m.number(kHeaders, inv.header, "VAT"), 32.99);
            EXPECT_DOUBLE_EQ(m.number(kLedger, entry, "OBWN"), 142.99);
            EXPECT_DOUBLE_EQ(m.number(kCustomers, customer, "OBWN"), 1042.99);
        } else {
            // When the customer or the entry is held, the header is still repaired, but neither
            // the entry nor the turnover changes, so the two stay in step.
            EXPECT_DOUBLE_EQ(m.number(kHeaders, inv.header, "VAT"), 23.8) << "the header is done";
            EXPECT_DOUBLE_EQ(m.number(kLedger, entry, "OBWN"), 100);
            EXPECT_DOUBLE_EQ(m.number(kCustomers, customer, "OBWN"), 1000);
            EXPECT_DOUBLE_EQ(m.number(kCustomers, customer, "OBMA"), 300);
        }
    }
}

}  // namespace
}  // namespace vq5::repair::tasks
