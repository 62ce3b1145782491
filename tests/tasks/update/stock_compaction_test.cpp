// The stock tables of a period rewritten without their deleted records: every month folder of
// the period with a stock table is packed (records in their former order) and indexed by the
// compaction's rules, months without one are passed over quietly, bar codes are taken over from
// the display codes once, and leaving the dialog with Esc changes nothing. (A month another
// station holds: update_tasks_multiproc_test.)
#include "tasks/update/stock_compaction.h"

#include <filesystem>
#include <set>

#include "db/db_session.h"
#include "platform/console/key_codes.h"
#include "platform/table/ntx_checker.h"
#include "tasks/update/update_fixture.h"

namespace vq5::tasks::testing {
namespace {

// Pads the number to three digits after an "I": 7 gives "I007", 42 gives "I042", 100 gives "I100";
// from 1000 on the pad count clamps at zero, so 1000 gives "I1000".
std::string code(int i) {
    std::string c = std::to_string(i);
    return "I" + std::string(3 - std::min<std::size_t>(3, c.size()), '0') + c;
}

// site_ gathers the marker names that month() builds its tables from, so markers() must come
// before the month() calls that are meant to carry the added fields.
class StockMonths : public UpdateSession {
  public:
    // Marker files of the site, lying in the working directory; the stock tables written
    // afterwards get the fields they add.
    void markers(const std::vector<std::string>& files) {
        for (const std::string& f : files) {
            touch(f);
            // The name is stored upper-cased, so "kod13.txt" and "KOD13.TXT" count as the same
            // marker.
            site_.files.insert(upper_az(f));
        }
    }

    // A month's stock table of `count` items I001.. in warehouse 1, those numbered in `deleted`
    // carrying the deleted flag; `more` is written into every record.
    void month(const std::string& folder, int count, const std::set<int>& deleted = {},
               const Row& more = {}) {
        // The flags are decided on a copy, so site_ keeps only the marker names and each month
        // decides its flags afresh from the markers present at that moment.
        db::Site site = site_;
        db::decide_stock_item_flags(site);
        const std::string file = folder + "/as.dbf";
        db.make_table(file, db::stock_item_fields(site));
        // Rows are written in order, so record number i holds code(i); the deleted set therefore
        // names items directly: {2} flags I002.
        std::vector<Row> rows;
        for (int i = 1; i <= count; ++i) {
            Row r = {{"MAG", T("1")}, {"INDEKS", T(code(i))}, {"NAZWA", T("TOWAR " + code(i))}};
            r.insert(r.end(), more.begin(), more.end());
            rows.push_back(r);
        }
        write_rows(file, rows);
        // The deleted flags are set on a second, exclusive open after the rows are written; the
        // close afterwards makes them part of the file before any task reads it.
        auto t = db.open_other(file, fs::ShareMode::exclusive);
        ASSERT_TRUE(t);
        for (int d : deleted) {
            ASSERT_TRUE(t->go_to(static_cast<std::uint32_t>(d)).ok());
            ASSERT_TRUE(t->set_deleted(true).ok());
        }
        ASSERT_TRUE(t->close().ok());
    }

    std::vector<std::string> codes(const std::string& folder) {
        std::vector<std::string> out;
        const std::string file = folder + "/as.dbf";
        // Reads INDEKS by record number, so the result is the table's physical order after the
        // task.
        for (std::uint32_t r = 1; r <= db.records_in(file); ++r)
            out.push_back(text(file, r, "INDEKS"));
        return out;
    }

    // The keys of the month's index files as, as2 ... in order, each file checked against the
    // table's records.
    std::vector<std::string> index_keys(const std::string& folder) {
        std::vector<std::string> keys;
        const std::uint32_t records = db.records_in(folder + "/as.dbf");
        for (const char* name : {"as", "as2", "as3", "as4", "as5"}) {
            const std::string path = db.path(folder + "/" + name + ".ntx");
            // The first missing file ends the scan, so with as3 absent no as4 or as5 is looked
            // for; at most five files are reported.
            if (!std::filesystem::exists(path)) break;
            const table::NtxCheckReport report = table::check_ntx(path);
            EXPECT_TRUE(report.ok()) << path;
            // The item count must equal the record count, so an index still holding a key of a
            // removed record fails here.
            EXPECT_EQ(report.items, records) << path;
            table::WorkAreas& areas = s().areas();
            // Area 250 holds the table with one index at a time and is closed each round, so
            // index_key(1) is always the key of the file just opened.
            areas.select(250);
            EXPECT_TRUE(areas.use(db.path(folder + "/as.dbf"), "KEYS", fs::ShareMode::shared).ok());
            EXPECT_TRUE(areas.current().open_index(path).ok());
            keys.push_back(areas.current().index_key(1));
            EXPECT_TRUE(areas.close(250).ok());
        }
        return keys;
    }

  private:
    db::Site site_;
};

TEST(StockCompaction, TheDefaultPeriodPacksEveryMonthWithAStockTable) {
    StockMonths t;
    t.company("HURTOWNIA");
    std::set<int> seven;
    // Seven of a hundred, including the last two records (99, 100) and a neighbouring pair (50,
    // 51); 93 records remain.
    for (int d : {2, 10, 33, 50, 51, 99, 100}) seven.insert(d);
    t.month("10/01", 100, seven);
    t.month("18/07", 3, {2});
    t.month("26/03", 2, {1});
    t.db.tree().folder("26/02");  // a month folder without a stock table
    t.month("26/04", 2, {1});     // after today: outside the default period
    const std::string april = t.bytes_of({"26/04/as.dbf"});
    db::testing::fill_pattern(t.s().console());
    const Screen before = t.s().console().screen();

    // Two Enters take the dialog's offered period unchanged.
    t.db.keys().press({key::kEnter, key::kEnter});
    EXPECT_TRUE(t.run("Tampelus_as").as_logical());

    std::vector<std::string> expected;
    for (int i = 1; i <= 100; ++i)
        if (!seven.count(i)) expected.push_back(code(i));
    EXPECT_EQ(t.codes("10/01"), expected);
    EXPECT_EQ(t.codes("18/07"), (std::vector<std::string>{"I001", "I003"}));
    EXPECT_EQ(t.codes("26/03"), (std::vector<std::string>{"I002"}));
    for (const char* month : {"10/01", "18/07", "26/03"}) {
        SCOPED_TRACE(month);
        EXPECT_EQ(t.index_keys(month), (std::vector<std::string>{"mag+indeks", "nazwa"}));
    }
    EXPECT_EQ(t.bytes_of({"26/04/as.dbf"}), april);
    EXPECT_FALSE(t.db.tree().exists("26/02/as.dbf"));
    // Any message containing "Problem" counts as a failure, so months passed over must stay
    // silent.
    for (const std::string& m : t.messages()) EXPECT_EQ(m.find("Problem"), std::string::npos) << m;
    EXPECT_TRUE(db::testing::same_screen(t.s().console().screen(), before));
}

TEST(StockCompaction, EscapeInTheDialogOrAStartAfterTheEndChangesNothing) {
    StockMonths t;
    t.company("HURTOWNIA");
    t.month("26/03", 3, {2});
    const std::string before = t.bytes_of({"26/03/as.dbf"});
    db::testing::fill_pattern(t.s().console());
    const Screen screen = t.s().console().screen();
    t.db.keys().press(key::kEsc);
    EXPECT_FALSE(t.run("Tampelus_as").as_logical());
    EXPECT_TRUE(db::testing::same_screen(t.s().console().screen(), screen));

    // Start after end: the month walk is called directly with the dates reversed and must refuse
    // without packing or indexing.
    Args backwards{Value::date(*make_date(2026, 3, 31)), Value::date(*make_date(2026, 3, 1))};
    EXPECT_FALSE(t.s().call("MIESIACE_AS", backwards).as_logical());
    EXPECT_EQ(t.bytes_of({"26/03/as.dbf"}), before);
    EXPECT_FALSE(t.db.tree().exists("26/03/as.ntx"));
}

TEST(StockCompaction, BarCodesAreTakenOverFromTheDisplayCodesInTheFirstMonthOnly) {
    StockMonths t;
    t.company("ZIZAR HURT");
    // The markers give the table its KOD13 and KOD13DISP fields; KOD13REP.TXT is touched only
    // after both months are written.
    t.markers({"KOD13.TXT", "KOD13DIS.TXT"});
    const Row codes = {{"KOD13", T("5900000000011")}, {"KOD13DISP", T("5901234123457")}};
    // Record 3 is deleted, so February keeps two records after packing, which is why the loop
    // stops at 2.
    t.month("26/02", 3, {3}, codes);
    t.month("26/03", 2, {}, codes);
    t.touch("KOD13REP.TXT");

    Args period{Value::date(*make_date(2026, 2, 1)), Value::date(*make_date(2026, 3, 31))};
    EXPECT_TRUE(t.s().call("MIESIACE_AS", period).as_logical());
    for (std::uint32_t r = 1; r <= 2; ++r) {
        EXPECT_EQ(t.text("26/02/as.dbf", r, "KOD13"), "5901234123457");
        EXPECT_EQ(t.text("26/03/as.dbf", r, "KOD13"), "5900000000011");
    }
    EXPECT_FALSE(t.exists("KOD13REP.TXT"));
    EXPECT_EQ(t.index_keys("26/02"),
              (std::vector<std::string>{"mag+indeks", "DESCEND(kod13+mag)", "nazwa"}));
}

TEST(StockCompaction, IndexRulesOfTheCompaction) {
    const struct {
        const char* what;
        std::vector<std::string> markers;
        std::vector<std::string> keys;  // as2 onwards
        // The number KOP_AS is expected to leave in the session variable I_SUR: 3 with SUR and
        // SUR_MAG, 4 with KOD13 and SUR, 0 otherwise.
        double i_sur;
    } cases[] = {
        {"nothing", {}, {"nazwa"}, 0},
        {"shoes", {"BUTY.TXT"}, {"indeks+mag"}, 0},
        {"bar codes", {"KOD13.TXT"}, {"DESCEND(kod13)", "nazwa"}, 0},
        {"bar codes with KOD13.PIC",
         {"KOD13.TXT", "KOD13.PIC", "BUTY.TXT"},
         {"DESCEND(kod13)+mag+indeks", "indeks+mag"},
         0},
        {"bar codes first", {"KOD13.TXT", "ZIZAR.TXT"}, {"DESCEND(kod13+mag)", "nazwa"}, 0},
        {"raw materials by warehouse", {"SUR.TXT", "SUR_MAG.TXT"}, {"nazwa", "sur+mag+indeks"}, 3},
        {"raw materials by delivery",
         {"KOD13.TXT", "SUR.TXT"},
         {"DESCEND(kod13)", "nazwa", "mag+sur+DTOS(data_pz)+STR(RECNO(),6)"},
         4},
        {"goods groups: never by name, no certificate order",
         {"AS_GRUPA.TXT", "DOVUDEV.TXT", "AS_ATEST.TXT"},
         {"nazwa", "t_w_o_k+mag+indeks"},
         0},
        {"prices", {"AS_CENA.TXT"}, {"nazwa", "mag+STR(cena2,7,2)"}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        StockMonths t;
        t.company("HURTOWNIA");
        t.markers(c.markers);
        // Four items with I002 deleted, so each index must hold exactly three keys.
        t.month("26/03", 4, {2});
        // The month is named with a backslash, as "26\\03", while the fixture's paths use slashes.
        Args month{T("26\\03")};
        EXPECT_TRUE(t.s().call("KOP_AS", month).as_logical());
        std::vector<std::string> keys = {"mag+indeks"};
        keys.insert(keys.end(), c.keys.begin(), c.keys.end());
        EXPECT_EQ(t.index_keys("26/03"), keys);
        EXPECT_EQ(t.s().vars().get("I_SUR").as_number(), c.i_sur);
    }
}

}  // namespace
}  // namespace vq5::tasks::testing
