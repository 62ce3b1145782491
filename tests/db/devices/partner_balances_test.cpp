// Partner balances summed anew from the settlement ledger: an entry in a foreign currency
// counted at its rate, entries without amount, partner or kind deleted, a missing partner
// appended, every register's totals the sums of its entries; a partner another station holds
// keeps its old totals and gets no sums; and the stale-rates listing shown at start-up.
#include "db/devices/partner_balances.h"
#include "db/catalog/catalog_documents.h"
#include "db/catalog/catalog_partners.h"
#include "db/devices/device_fixture.h"
#include "db/devices/stale_rates_listing.h"
#include "db/primitives/net_use.h"
#include "db/sign_on_station.h"
#include "state/first_values.h"

#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

namespace vq5::db::devices {
namespace {

using testing::column;
using testing::DbSession;
using testing::Record;

// Builds a ledger entry with warehouse "1", amounts at two decimals and the rate at six. A rate of
// 0, the default, leaves the amounts as they are (see kLedger).
Record entry(const char* kto, const char* odb, double wn, double ma, double kurs = 0) {
    return {{"KTO", Value::text(kto)},      {"ODB", Value::text(odb)},
            {"MAG", Value::text("1")},      {"OBWN", Value::number(wn, 2)},
            {"OBMA", Value::number(ma, 2)}, {"KURS", Value::number(kurs, 6)}};
}

// Builds a register record with starting totals, so the tests can tell totals that were summed
// anew from totals that were kept.
Record partner(const char* odb, double obwn = 0, double bown = 0) {
    return {{"ODB", Value::text(odb)},
            {"OBWN", Value::number(obwn, 2)},
            {"BOWN", Value::number(bown, 2)}};
}

// The month 26\03 with its registers and ledger open as the start-up open leaves them.
struct Directory {
    Directory(const std::vector<Record>& ledger, const std::vector<Record>& customers,
              const std::vector<Record>& suppliers) {
        state::create_public_variables(db.s());
        // Station 4 is the one slot given to the company on the next line, so the run works as a
        // station signed on to it.
        db.s().vars().set("STACJA", Value::number(4));
        testing::make_company(db.path("firma.dbf"), testing::slots_with({4}), "HURTOWNIA");
        const Site site;
        // Company-wide registers are skipped, so only the month's registers exist under 26/03.
        for (const PartnerRegister& r : partner_registers()) {
            if (r.company_wide) continue;
            const std::string name(r.name);
            // Customers go into zo and suppliers into zd. Every other register, zf among them,
            // starts empty.
            testing::write_table(db, "26/03/" + name + ".dbf", partner_fields(name, site),
                                 name == "zo"   ? customers
                                 : name == "zd" ? suppliers
                                                : std::vector<Record>{});
            db.s().areas().select(r.area);
            // Each register opens under its own name in the area the register catalog gives it,
            // indexed on odb, as the start-up open leaves it.
            EXPECT_TRUE(NET_USE(db.s(), "26\\03\\" + name, name, false, 1));
            EXPECT_TRUE(db.s()
                            .areas()
                            .current()
                            .create_index(db.path("26/03/" + name + ".ntx"), "odb")
                            .ok());
        }
        // The ledger takes its fields from the document catalog. The older-layout test below shows
        // that a ledger without them is refused.
        const DocumentTable& fa_n = *document_table("fa_n");
        testing::write_table(db, "26/03/fa_n.dbf", table_fields(fa_n, site), ledger);
        db.s().areas().select(7);
        EXPECT_TRUE(NET_USE(db.s(), "26\\03\\fa_n", "fa_n", false, 1));
        EXPECT_TRUE(db.s()
                        .areas()
                        .current()
                        .create_index(db.path("26/03/fa_n.ntx"), "rd+nrd+STR(RECNO(),6)")
                        .ok());
        db.s().areas().select(4);
    }

    // The areas are closed before column reads the files by path, so the reads see the tables as
    // the run left them.
    void close_all() { ASSERT_TRUE(db.s().areas().close_all().ok()); }

    DbSession db;
};

// Traced: A1 gets OBWN 100 × 4.2 = 420.00 and OBMA 50. D9 is appended to zd with 30. B2 gets 10 ×
// 3.3333 = 33.333, kept as 33.33. F1 lands in zf. The entries worth 0.00, without a partner or of
// kind X are deleted, which leaves five entries.
const std::vector<Record> kLedger = {
    entry("O", "A1", 100, 0, 4.2),   // 420.00 zl
    entry("O", "A1", 0, 50),         // no rate: as it is
    entry("D", "D9", 30, 0, 1),      // a supplier not in the register yet
    entry("O", "A1", 0.001, 0.004),  // no amount at two decimals
    entry("O", "", 5, 0),            // no partner
    entry("X", "A1", 5, 0),          // no kind the registers know
    entry("F", "F1", 12.34, 1.5),   entry("O", "B2", 10, 0, 3.3333),  // 33.33 zl
};

TEST(PartnerBalances, TotalsAreTheSumsOfTheLedgersEntries) {
    // A1 starts at 999 and C3 at 7/7. After the run A1 holds 420 and C3 holds 0. This shows that
    // the totals are replaced, not added to, and BOWN is cleared too.
    Directory d(kLedger, {partner("A1", 999, 5), partner("B2", 1), partner("C3", 7, 7)},
                {partner("D1", 8)});
    ASSERT_TRUE(UZGODNIJ_FA_N(d.db.s()));
    table::Area& ledger = d.db.s().areas().area(7);
    // The run puts the ledger back on its first index order and first record.
    EXPECT_EQ(ledger.order(), 1);
    EXPECT_EQ(ledger.recno(), 1u) << "fa_N back on its first record";
    d.close_all();
    EXPECT_EQ(column(d.db, "26/03/fa_n.dbf", "ODB"),
              (std::vector<std::string>{"A1", "A1", "D9", "F1", "B2"}));
    EXPECT_EQ(column(d.db, "26/03/zo.dbf", "ODB"), (std::vector<std::string>{"A1", "B2", "C3"}));
    EXPECT_EQ(column(d.db, "26/03/zo.dbf", "OBWN"),
              (std::vector<std::string>{"420.000000", "33.330000", "0.000000"}));
    EXPECT_EQ(column(d.db, "26/03/zo.dbf", "OBMA"),
              (std::vector<std::string>{"50.000000", "0.000000", "0.000000"}));
    EXPECT_EQ(column(d.db, "26/03/zo.dbf", "BOWN"),
              (std::vector<std::string>{"0.000000", "0.000000", "0.000000"}));
    // D1, with no entries, drops to 0. D9, which was missing, is appended after it.
    EXPECT_EQ(column(d.db, "26/03/zd.dbf", "ODB"), (std::vector<std::string>{"D1", "D9"}));
    EXPECT_EQ(column(d.db, "26/03/zd.dbf", "OBWN"),
              (std::vector<std::string>{"0.000000", "30.000000"}));
    // zf started empty, so F1 was appended there with OBMA 1.50 from its kind F entry.
    EXPECT_EQ(column(d.db, "26/03/zf.dbf", "OBMA"), (std::vector<std::string>{"1.500000"}));
}

TEST(PartnerBalances, APartnerAnotherStationHoldsKeepsItsTotalsAndIsCounted) {
    Directory d(kLedger, {partner("A1", 999, 5), partner("B2", 1)}, {});
    // another station, a process of its own, at work on customer A1 until told
    int locked[2], done[2];
    ASSERT_EQ(::pipe(locked), 0);
    ASSERT_EQ(::pipe(done), 0);
    const pid_t station = ::fork();
    ASSERT_GE(station, 0);
    // Child: it locks A1's record through a shared open of its own and reports 'L', or '?' on
    // failure. It then reads done until end of file and leaves with _exit, so no inherited
    // destructors or test exit handlers run.
    if (station == 0) {
        ::close(locked[0]);
        ::close(done[1]);
        auto zo = table::Table::open(d.db.path("26/03/zo.dbf"), fs::ShareMode::shared);
        const char said = zo.ok() && zo.value()->lock_record(1) ? 'L' : '?';
        (void)!::write(locked[1], &said, 1);
        char c;
        while (::read(done[0], &c, 1) > 0) {
        }
        ::_exit(0);
    }
    ::close(locked[1]);
    ::close(done[0]);
    char said = 0;
    // This blocks until the child has reported, so the run only starts once the lock is held.
    ASSERT_EQ(::read(locked[0], &said, 1), 1);
    ASSERT_EQ(said, 'L');
    ASSERT_TRUE(UZGODNIJ_FA_N(d.db.s()));
    EXPECT_EQ(d.db.s().console().last_message(), "Nie uzgodniono 1 kontrahentow");
    ::close(done[1]);
    ::close(locked[0]);
    int status = 0;
    // The wait comes after done[1] is closed. The child closed its own copy, so that close is the
    // end of file the child waits for; waiting earlier would hang both processes.
    ASSERT_EQ(::waitpid(station, &status, 0), station);
    d.close_all();
    // A1 keeps 999 and 5 while the run locked out of its record, but B2 still gets its 33.33.
    EXPECT_EQ(column(d.db, "26/03/zo.dbf", "OBWN"),
              (std::vector<std::string>{"999.000000", "33.330000"}));
    EXPECT_EQ(column(d.db, "26/03/zo.dbf", "BOWN"),
              (std::vector<std::string>{"5.000000", "0.000000"}));
}

TEST(PartnerBalances, ALedgerOfAnOlderLayoutIsLeftAlone) {
    DbSession db;
    state::create_public_variables(db.s());
    // This ledger has only ODB and OBWN, not the catalog's layout, so the run returns false on it.
    testing::write_table(db, "fa_n.dbf", {{"ODB", 'C', 8, 0}, {"OBWN", 'N', 14, 2}},
                         {{{"ODB", Value::text("A1")}}});
    db.s().areas().select(7);
    ASSERT_TRUE(NET_USE(db.s(), "fa_n", "fa_n", false, 1));
    EXPECT_FALSE(UZGODNIJ_FA_N(db.s()));
}

TEST(StaleRatesListing, TheListingLinesAsTheStationsKnowThem) {
    DbSession db;
    state::create_public_variables(db.s());
    // USD has a rate of 0. The expected listing leaves it out and keeps EUR and CHF in table
    // order.
    testing::write_table(db, "rob/wal04.dbf",
                         {{"WALUTA", 'C', 3, 0},
                          {"DATA", 'D', 8, 0},
                          {"KURS", 'N', 12, 6},
                          {"DATA_KURSU", 'D', 8, 0}},
                         {{{"WALUTA", Value::text("EUR")},
                           {"DATA", Value::date(*make_date(2026, 3, 13))},
                           {"KURS", Value::number(4.2871, 6)}},
                          {{"WALUTA", Value::text("USD")},
                           {"DATA", Value::date(*make_date(2026, 3, 2))},
                           {"KURS", Value::number(0, 6)}},
                          {{"WALUTA", Value::text("CHF")},
                           {"DATA", Value::date(*make_date(2026, 2, 27))},
                           {"KURS", Value::number(4.5, 6)}}});
    db.s().areas().select(132);
    ASSERT_TRUE(NET_USE(db.s(), "rob\\wal04", "rob_wal", true, 1));
    LineOutput& out = db.s().console().output();
    // Console output goes to the file until end_redirect. The file is only read after that, once
    // the listing is complete.
    ASSERT_TRUE(out.redirect_to_file(db.path("rob/wydruk04.prn")));
    WAL_INI_DRUK(db.s());
    ASSERT_TRUE(out.end_redirect());
    std::ifstream in(db.path("rob/wydruk04.prn"), std::ios::binary);
    std::stringstream report;
    report << in.rdbuf();
    // Each row shows the currency, the date as dd.mm.yyyy and the rate with six decimals, framed
    // by 27-character rules and followed by blank lines and a form feed.
    EXPECT_EQ(report.str(),
              "\r\nTabela kursowa nie aktualna"
              "\r\n==========================="
              "\r\nWAL     DATA        KURS   "
              "\r\n---------------------------"
              "\r\nEUR  13.03.2026    4.287100"
              "\r\nCHF  27.02.2026    4.500000"
              "\r\n---------------------------"
              "\r\n"
              "\r\n"
              "\r\n\f"
              "\r\n");
}

}  // namespace
}  // namespace vq5::db::devices
