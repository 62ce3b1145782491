// The maintenance of the partner registers on small month folders made through the catalogue
// and TWORZ: codes without leading blanks, the merge of partners entered twice on "3", the
// tables of a restaurant as customers, the customers delivered in zoo.dbf, a register another
// station holds, and the index files each sound by the checker. An independent reader sees
// the merged register.
#include "db/maintenance/partner_steps.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "db/catalog/catalog_partners.h"
#include "db/db_session.h"
#include "db/full_disk.h"
#include "db/maintenance/partner_steps_import.h"
#include "db/maintenance/partner_steps_procedures.h"
#include "db/maintenance/partner_steps_totals.h"
#include "db/primitives/net_use.h"
#include "db/primitives/tworz.h"
#include "platform/runtime/number_text.h"
#include "platform/table/ntx_checker.h"
#include "support/shell.h"

namespace vq5::db {
namespace {

using testing::DbSession;

constexpr int kStation = 3;
// A DOS-style month folder: SetUp stores it as HH, the steps take it as their folder, and posix()
// turns it into "26/03" for the file tree.
constexpr const char* kMonth = "26\\03";
// The area where zo_step leaves the customer register; the tests read its columns and alias ("zo")
// from area 3.
constexpr int kCustomersArea = 3;

using Record = std::map<std::string, Value>;

Value text(const std::string& t) {
    return Value::text(t);
}

// OBWN is stored with 2 decimals, so column() shows a balance of 10 as "10.00"; the balance
// defaults to zero.
Record partner(const std::string& odb, const std::string& nodb, double obwn = 0) {
    return {{"ODB", text(odb)}, {"NODB", text(nodb)}, {"OBWN", Value::number(obwn, 2)}};
}

// For example, "26\\03\\zo" becomes "26/03/zo", the form that db.tree() and db.path() take.
std::string posix(std::string dos) {
    std::replace(dos.begin(), dos.end(), '\\', '/');
    return dos;
}

class PartnerSteps : public ::testing::Test {
  protected:
    // WWW is empty, so by default the steps tidy codes without merging; the tests that merge set
    // it to "3" themselves.
    void SetUp() override {
        s().vars().set("STACJA", Value::number(kStation));
        s().vars().set("WWW", text(""));
        s().vars().set("HH", text(kMonth));
        company("HURTOWNIA");
    }

    Session& s() { return db.s(); }
    table::Area& area(int n) { return s().areas().area(n); }

    // Area 1 is closed first so that firma.dbf can be rewritten. Its one record's NODB is the
    // company name, which is then opened shared in area 1. Calling it again, as with "VAVAV SP. Z
    // O.O.", switches the company for that test.
    void company(const std::string& nodb) {
        (void)s().areas().close(1);
        db.make_table("firma.dbf", {{"NODB", 'C', 50, 0}, {"NODB1", 'C', 50, 0}}, 1);
        auto t = db.open_other("firma.dbf", fs::ShareMode::exclusive);
        ASSERT_TRUE(t);
        ASSERT_TRUE(t->set(0, text(nodb)).ok());
        ASSERT_TRUE(t->close().ok());
        s().areas().select(1);
        ASSERT_TRUE(NET_USE(s(), "firma", "firma", false, 1));
    }

    void create(const std::string& folder, const std::string& name,
                const std::vector<table::FieldDef>& defs, const std::vector<Record>& records) {
        // An empty folder puts the table at the root of the data directory, as zn and zoo are.
        if (!folder.empty()) db.tree().folder(posix(folder));
        const std::string dos = folder.empty() ? name : folder + "\\" + name;
        // The current area is saved before TWORZ and selected again afterwards, so creating a
        // table leaves the test's area selection as it was.
        const int was = s().areas().current_number();
        ASSERT_TRUE(TWORZ(s(), describe(dos, defs), true, kStation));
        s().areas().select(was);
        // Records go in through a separate exclusive handle, which is closed before returning, so
        // the step under test opens the table itself.
        auto t = db.open_other(posix(dos) + ".dbf", fs::ShareMode::exclusive);
        ASSERT_TRUE(t);
        for (const Record& r : records) {
            ASSERT_TRUE(t->append_blank().ok());
            for (const auto& [field, value] : r) {
                const std::optional<int> i = t->field_index(field);
                ASSERT_TRUE(i) << field;
                ASSERT_TRUE(t->set(*i, value).ok()) << field;
            }
        }
        ASSERT_TRUE(t->close().ok());
    }

    void create_register(const std::string& name, const std::vector<Record>& records) {
        // zn lives at the root and the others in the month folder. Every register is built with
        // the partner layout of a default Site.
        create(name == "zn" ? "" : kMonth, name, partner_fields(name, Site{}), records);
    }

    // A column in physical order; a number with its decimals.
    std::vector<std::string> column(int n, const std::string& field) {
        // Records are read by number from 1 to the count, ignoring any index. A missing field
        // gives an empty vector. A number is formatted with the field's width and decimals and
        // then trimmed (7 in N(15,2) gives "7.00"). Dates are shown as yyyymmdd, and text is
        // trimmed on the right only.
        table::Table& t = area(n).table();
        const std::optional<int> i = t.field_index(field);
        std::vector<std::string> out;
        if (!i) return out;
        const std::uint32_t count = t.record_count().value();
        for (std::uint32_t r = 1; r <= count; ++r) {
            EXPECT_TRUE(t.go_to(r).ok());
            const Value v = t.get(*i);
            const table::Field& f = t.field(*i);
            out.push_back(v.is_number() ? trim(number_text(v.as_number(), f.width, f.decimals))
                          : v.is_date() ? trim(format_yyyymmdd(v.as_date()))
                                        : rtrim(v.as_text()));
        }
        return out;
    }

    void expect_indexes(int n, const std::vector<std::string>& keys) {
        testing::expect_area_indexes(s(), n, keys);
    }

    DbSession db;
};

// Under "3" the two A1 records become one. It keeps the first record's name, sums the balances (10
// + 5 = 15) and clears R_DATA. No zoo.dbf is left in the month folder afterwards.
TEST_F(PartnerSteps, CustomersEnteredTwiceAreMergedOnThree) {
    s().vars().set("WWW", text("3"));
    Record first = partner("A1", "Pierwszy", 10);
    first["R_DATA"] = Value::date(*make_date(2026, 3, 1));
    create_register("zo", {first, partner("B2", "Drugi", 7), partner("A1", "Powtorzony", 5)});
    ASSERT_TRUE(zo_step(s(), kMonth));
    EXPECT_EQ(column(kCustomersArea, "ODB"), (std::vector<std::string>{"A1", "B2"}));
    EXPECT_EQ(column(kCustomersArea, "OBWN"), (std::vector<std::string>{"15.00", "7.00"}));
    EXPECT_EQ(column(kCustomersArea, "NODB"), (std::vector<std::string>{"Pierwszy", "Drugi"}));
    EXPECT_EQ(column(kCustomersArea, "R_DATA"), (std::vector<std::string>{"", ""}));
    EXPECT_FALSE(db.tree().exists("26/03/zoo.dbf"));
    EXPECT_EQ(area(kCustomersArea).alias(), "zo");
    expect_indexes(kCustomersArea, {"odb", "regon+STR(RECNO(),4)"});
}

// With WWW empty, the leading blanks of "  A1" go, but the two A1 records both stay.
TEST_F(PartnerSteps, CustomerCodesTidiedWithoutMerging) {
    create_register("zo", {partner("  A1", "Pierwszy", 10), partner("A1", "Powtorzony", 5)});
    ASSERT_TRUE(zo_step(s(), kMonth));
    EXPECT_EQ(column(kCustomersArea, "ODB"), (std::vector<std::string>{"A1", "A1"}));
    expect_indexes(kCustomersArea, {"odb", "regon+STR(RECNO(),4)"});
}

// With TORVEL.TXT present, tables STOL01 to STOL99 are appended as customers named "STOLIK nn",
// except STOL05, which already exists. That gives 2 existing + 98 added = 100 records, with STOL01
// at index 2. The existing STOL05 keeps its own name.
TEST_F(PartnerSteps, ARestaurantsTablesBecomeCustomersOnce) {
    db.tree().file("TORVEL.TXT");
    create_register("zo", {partner("K1", "Klient"), partner("STOL05", "Ogrodek")});
    ASSERT_TRUE(zo_step(s(), kMonth));
    const std::vector<std::string> codes = column(kCustomersArea, "ODB");
    const std::vector<std::string> names = column(kCustomersArea, "NODB");
    ASSERT_EQ(codes.size(), 100u);
    EXPECT_EQ(codes[2], "STOL01");
    EXPECT_EQ(names[2], "STOLIK 01");
    EXPECT_EQ(codes.back(), "STOL99");
    EXPECT_EQ(names.back(), "STOLIK 99");
    EXPECT_EQ(std::count(codes.begin(), codes.end(), "STOL05"), 1);
    EXPECT_EQ(names[1], "Ogrodek");
    expect_indexes(kCustomersArea, {"odb", "regon+STR(RECNO(),4)"});
}

// When STOL01 is already present, no tables are added.
TEST_F(PartnerSteps, ARestaurantWithItsFirstTableIsLeftAlone) {
    db.tree().file("TORVEL.TXT");
    create_register("zo", {partner("STOL01", "Przy oknie")});
    ASSERT_TRUE(zo_step(s(), kMonth));
    EXPECT_EQ(column(kCustomersArea, "ODB"), std::vector<std::string>{"STOL01"});
}

// zoo.dbf as the head office delivers it: the customer layout's text fields and a balance.
const std::vector<table::FieldDef> kDelivered = {
    {"ODB", 'C', 8, 0}, {"NODB", 'C', 50, 0}, {"MODB", 'C', 20, 0}, {"OBWN", 'N', 15, 2}};

// At VAVAV, zoo.dbf is read. 1234567 is added with its MODB, but its balance becomes 0.00. 12345A7
// fails the seven-digit check, and 7654321 is already known. zoo.dbf then takes the place of
// zoo_.dbf, so zoo_.dbf holds the 3 delivered records. Area 93 is closed afterwards.
TEST_F(PartnerSteps, DeliveredCustomersWithSevenDigitCodesAreAddedOnce) {
    company("VAVAV SP. Z O.O.");
    create_register("zo", {partner("7654321", "Znany")});
    create("", "zoo", kDelivered,
           {{{"ODB", text("1234567")},
             {"NODB", text("Nowy")},
             {"MODB", text("Opole")},
             {"OBWN", Value::number(99, 2)}},
            {{"ODB", text("12345A7")}, {"NODB", text("Zly kod")}},
            {{"ODB", text("7654321")}, {"NODB", text("Znany jeszcze raz")}}});
    db.tree().file("zoo_.dbf", "the delivery before");
    ASSERT_TRUE(zo_step(s(), kMonth));
    EXPECT_EQ(column(kCustomersArea, "ODB"), (std::vector<std::string>{"7654321", "1234567"}));
    EXPECT_EQ(column(kCustomersArea, "NODB"), (std::vector<std::string>{"Znany", "Nowy"}));
    EXPECT_EQ(column(kCustomersArea, "MODB"), (std::vector<std::string>{"", "Opole"}));
    EXPECT_EQ(column(kCustomersArea, "OBWN"), (std::vector<std::string>{"0.00", "0.00"}));
    EXPECT_FALSE(db.tree().exists("zoo.dbf"));
    EXPECT_EQ(db.records_in("zoo_.dbf"), 3u);
    EXPECT_FALSE(area(93).in_use());
    // The progress bar reached the end of the delivery.
    EXPECT_EQ(s().console().screen().text(17, 33, 5), "100% ");
}

// At any other company the delivery is not read and zoo.dbf stays. Called directly, ZO_ZOO_VAVAV
// returns false.
TEST_F(PartnerSteps, DeliveredCustomersOnlyAtVavav) {
    create_register("zo", {partner("7654321", "Znany")});
    create("", "zoo", kDelivered, {{{"ODB", text("1234567")}}});
    ASSERT_TRUE(zo_step(s(), kMonth));
    EXPECT_EQ(column(kCustomersArea, "ODB"), std::vector<std::string>{"7654321"});
    EXPECT_TRUE(db.tree().exists("zoo.dbf"));
    s().areas().select(kCustomersArea);
    EXPECT_FALSE(ZO_ZOO_VAVAV(s()));
}

// The code must be exactly seven digits. A trailing blank is allowed, but a leading blank, a
// letter, or six or eight digits are not.
TEST(PartnerCodes, SevenDigits) {
    struct Case {
        const char* code;
        bool seven;
    };
    for (const Case& c : {Case{"1234567", true}, Case{"1234567 ", true}, Case{"12345A7", false},
                          Case{"123456", false}, Case{"12345678", false}, Case{" 123456", false},
                          Case{"", false}}) {
        EXPECT_EQ(JEST_7CYFR(c.code), c.seven) << "'" << c.code << "'";
    }
}

// Progress comes from the current record of 3. At record 1 the row shows "33%" at row 17, column
// 33, and the row below holds a bar of 11 of 35 cells (a third, rounded down). At record 3 it
// shows "100%" and all 35 cells.
TEST_F(PartnerSteps, ProgressOfAWalk) {
    db.make_table("walk.dbf", {{"X", 'C', 1, 0}}, 3);
    s().areas().select(50);
    ASSERT_TRUE(NET_USE(s(), "walk", "walk", false, 1));
    const Screen& screen = s().console().screen();
    ASSERT_TRUE(area(50).go_to(1).ok());
    EXPECT_TRUE(RYSUNEK(s()));
    EXPECT_EQ(screen.text(17, 33, 5), "33%  ");
    EXPECT_EQ(screen.text(18, 33, 12), std::string(11, '\xDB') + " ");
    ASSERT_TRUE(area(50).go_to(3).ok());
    EXPECT_TRUE(RYSUNEK(s()));
    EXPECT_EQ(screen.text(17, 33, 5), "100% ");
    EXPECT_EQ(screen.text(18, 33, 36), std::string(35, '\xDB') + " ");
}

// While another handle holds zd.dbf open, zd_step still returns true but leaves area 103 closed.
// zp_step then works normally and trims "  P1" to "P1".
TEST_F(PartnerSteps, ARegisterHeldElsewhereIsPassedOver) {
    create_register("zd", {partner("  D1", "Dostawca")});
    create_register("zp", {partner("  P1", "Pracownik")});
    auto other = db.open_other("26/03/zd.dbf");
    EXPECT_TRUE(zd_step(s(), kMonth));
    EXPECT_FALSE(area(103).in_use());
    EXPECT_TRUE(zp_step(s(), kMonth));
    EXPECT_EQ(column(104, "ODB"), std::vector<std::string>{"P1"});
    expect_indexes(104, {"odb"});
}

// The month register zf merges in area 203 with OBWN 1 + 2 = 3, and no zff.dbf remains.
TEST_F(PartnerSteps, MonthRegistersMergeOnThree) {
    s().vars().set("WWW", text("3"));
    create_register("zf", {partner("F1", "Koszt", 1), partner("F1", "Koszt", 2)});
    ASSERT_TRUE(zf_step(s(), kMonth));
    EXPECT_EQ(column(203, "OBWN"), std::vector<std::string>{"3.00"});
    EXPECT_FALSE(db.tree().exists("26/03/zff.dbf"));
    expect_indexes(203, {"odb"});
}

// The text "stale" in zn.ntx is not accepted as an index: zn is opened in area 204 with a valid
// odb index.
TEST_F(PartnerSteps, CompanyWideRegisterGetsAFreshIndex) {
    create_register("zn", {partner("N2", "B"), partner("N1", "A")});
    db.tree().file("zn.ntx", "stale");
    ASSERT_TRUE(zn_step(s()));
    EXPECT_EQ(area(204).alias(), "zn");
    expect_indexes(204, {"odb"});
}

// When another handle holds zn.dbf, the step still returns true. It deletes the stale zn.ntx and
// leaves area 204 closed.
TEST_F(PartnerSteps, ABusyCompanyWideRegisterLosesItsStaleIndex) {
    create_register("zn", {partner("N1", "A")});
    db.tree().file("zn.ntx", "stale");
    auto other = db.open_other("zn.dbf");
    EXPECT_TRUE(zn_step(s()));
    EXPECT_FALSE(db.tree().exists("zn.ntx"));
    EXPECT_FALSE(area(204).in_use());
}

// A zo.dbf in NOTE replaces the month's customers entirely (only N1 remains) and is removed from
// NOTE.
TEST_F(PartnerSteps, APortableComputersCustomersReplaceTheMonths) {
    create_register("zo", {partner("K1", "Stary")});
    create("NOTE", "zo", partner_fields("zo", Site{}), {partner("N1", "Z laptopa")});
    ASSERT_TRUE(zo_step(s(), kMonth));
    EXPECT_EQ(column(kCustomersArea, "ODB"), std::vector<std::string>{"N1"});
    EXPECT_FALSE(db.tree().exists("NOTE/zo.dbf"));
}

// After registration, TOT_ZODPF("ZD") merges the register open in area 103 (D1: 1 + 4 = 5).
// JEST_7CYFR can also be called by name.
TEST_F(PartnerSteps, TheMergeCanBeCalledByName) {
    register_partner_procedures(s().procedures());
    create_register("zd", {partner("D1", "A", 1), partner("D2", "B", 2), partner("D1", "C", 4)});
    s().areas().select(103);
    ASSERT_TRUE(NET_USE(s(), "26\\03\\zd", "zd", true, 1));
    ASSERT_TRUE(area(103).create_index(db.path("26/03/zd.ntx"), "odb").ok());
    Args args{text("ZD")};
    EXPECT_TRUE(s().call("TOT_ZODPF", args).as_logical());
    EXPECT_EQ(column(103, "OBWN"), (std::vector<std::string>{"5.00", "2.00"}));
    Args code{text("7654321")};
    EXPECT_TRUE(s().call("JEST_7CYFR", code).as_logical());
}

// The merge writes the register beside itself; a disk that fills up meanwhile leaves the
// register as it was, closed, and names it.
TEST_F(PartnerSteps, AMergeOnAFullDiskLeavesTheRegisterAsItWas) {
    // The test is skipped when no small file system can be set up.
    testing::FullDisk disk(db);
    if (!disk.ready()) GTEST_SKIP() << "a small file system needs root";
    std::vector<Record> partners;
    // Codes are i % 300, so 400 records hold 300 keys and 100 duplicates to merge.
    for (int i = 0; i < 400; ++i) partners.push_back(partner("D" + std::to_string(i % 300), "X", 1));
    create_register("zd", partners);
    const std::string before = db.tree().read("26/03/zd.dbf");
    s().areas().select(103);
    ASSERT_TRUE(NET_USE(s(), "26\\03\\zd", "zd", true, 1));
    ASSERT_TRUE(area(103).create_index(db.path("26/03/zd.ntx"), "odb").ok());
    // Only 4 KiB are left free, so writing the merged copy fails partway. The original bytes, the
    // closed area, the message and the empty folder listing are then checked.
    disk.leave(4 * 1024);
    auto& seen = db.watch_message_row();
    EXPECT_FALSE(TOT_ZODPF(s(), kMonth, "zd"));
    EXPECT_TRUE(disk.said(seen, "Blad zapisu 26\\03\\zd.dbf"));
    EXPECT_FALSE(area(103).in_use());
    EXPECT_EQ(db.tree().read("26/03/zd.dbf"), before);
    EXPECT_EQ(disk.left_beside("26/03"), std::vector<std::string>{});
}

// Debian's python3-dbfread reads the merged register.
TEST_F(PartnerSteps, AnIndependentReaderSeesTheMergedRegister) {
    // The test is skipped when python3-dbfread is missing.
    if (!vq5::testing::have_dbfread()) {
        GTEST_SKIP() << "python3-dbfread is not installed";
    }
    s().vars().set("WWW", text("3"));
    create_register("zo", {partner("A1", "Pierwszy", 10), partner("B2", "Drugi", 7),
                           partner("A1", "Powtorzony", 5)});
    ASSERT_TRUE(zo_step(s(), kMonth));
    ASSERT_TRUE(s().areas().close(kCustomersArea).ok());
    const std::string script = db.path("rows.py");
    std::ofstream(script) << "import sys, dbfread\n"
                             "for r in dbfread.DBF(sys.argv[1]):\n"
                             "    print(r['ODB'], r['NODB'], '%.2f' % r['OBWN'])\n";
    // The script prints ODB, NODB and OBWN to two places for each record. The merged A1 row shows
    // 15.00.
    const std::string out = vq5::testing::python_output(script, db.path("26/03/zo.dbf"));
    EXPECT_EQ(out, "A1 Pierwszy 15.00\nB2 Drugi 7.00\n");
}

}  // namespace
}  // namespace vq5::db
