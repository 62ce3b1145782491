// The station's document buffer recreated empty at start-up: where it lies (rob\, made when
// missing, or C:\ROB), what replaces an old buffer, its index in physical order, the link to
// the stock-item table, the code buffer at QR sites, and the settlement buffer of the
// maintenance run. An independent reader sees the buffer's fields.
#include "db/start_up/nowe_dd.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "db/catalog/catalog_station.h"
#include "db/db_session.h"
#include "db/maintenance/document_procedures.h"
#include "db/primitives/net_use.h"
#include "platform/table/ntx_checker.h"
#include "support/shell.h"

namespace vq5::db {
namespace {

using testing::DbSession;

// Station 3 gives the buffer names used below: rob/d03.dbf, rob/dd_qr03.dbf and rob/fa_n03.dbf.
constexpr int kStation = 3;

// Each test gets a fresh session with no directory tree made, so each one adds only the files and
// tables it needs.
class NoweDd : public ::testing::Test {
  protected:
    // Station, month folder and the two flags are set before every test; the month folder 26\03 is
    // where stock_items puts its table.
    void SetUp() override {
        s().vars().set("STACJA", Value::number(kStation));
        s().vars().set("HH", Value::text("26\\03"));
        s().vars().set("J_RABAT_AS", Value::text(""));
        s().vars().set("JEST_KOD13", Value::logical(false));
    }

    Session& s() { return db.s(); }
    table::Area& area(int n) { return s().areas().area(n); }

    // The index of an area: its key, and a sound file with one item per record.
    std::string checked_index(int n) {
        // Expects exactly one index. It returns "" before index_path(1) is read when there is
        // none. The check's item count must equal the record count: one key per record, so lines
        // added after the open were indexed too.
        table::Area& a = area(n);
        EXPECT_EQ(a.index_count(), 1);
        if (a.index_count() != 1) return "";
        const table::NtxCheckReport report = table::check_ntx(a.index_path(1));
        EXPECT_TRUE(report.ok());
        EXPECT_EQ(report.items, a.table().record_count().value());
        return a.index_key(1);
    }

    // A stock-item table open in area 2 as `as`, ordered by warehouse and item.
    void stock_items() {
        // Two items, A and B, both in warehouse 1, named "Towar A" and "Towar B".
        db.make_table("26/03/as.dbf",
                      {{"MAG", 'C', 1, 0}, {"INDEKS", 'C', 8, 0}, {"NAZWA", 'C', 30, 0}});
        auto t = db.open_other("26/03/as.dbf", fs::ShareMode::exclusive);
        ASSERT_TRUE(t);
        for (const char* item : {"A", "B"}) {
            ASSERT_TRUE(t->append_blank().ok());
            ASSERT_TRUE(t->set(0, Value::text("1")).ok());
            ASSERT_TRUE(t->set(1, Value::text(item)).ok());
            ASSERT_TRUE(t->set(2, Value::text(std::string("Towar ") + item)).ok());
        }
        // The exclusive handle is closed first so the shared open in area 2 is not refused.
        ASSERT_TRUE(t->close().ok());
        s().areas().select(2);
        ASSERT_TRUE(NET_USE(s(), "26\\03\\as", "as", false, 1));
        // The warehouse+item key is what the buffer's link to the stock items finds an item by.
        ASSERT_TRUE(area(2).create_index(db.path("26/03/as.ntx"), "mag+indeks").ok());
    }

    DbSession db;
};

TEST_F(NoweDd, MakesTheStationFolderAndAnEmptyBuffer) {
    ASSERT_FALSE(db.tree().exists("rob"));
    ASSERT_TRUE(NOWE_DD(s()));
    EXPECT_TRUE(db.tree().exists("rob/d03.dbf"));
    EXPECT_TRUE(db.tree().exists("rob/d03.ntx"));
    // NOWE_DD leaves the document buffer's area selected.
    EXPECT_EQ(s().areas().current_number(), kDocumentBufferArea);
    table::Area& dd = area(kDocumentBufferArea);
    EXPECT_EQ(dd.alias(), "dd");
    EXPECT_TRUE(dd.table().exclusive());
    EXPECT_EQ(dd.table().record_count().value(), 0u);
    EXPECT_TRUE(dd.table().field_index("CENA2_NEW"));
    // Lines stay in the order they are typed; the index is kept up to date all the same.
    EXPECT_EQ(dd.order(), 0);
    EXPECT_EQ(checked_index(kDocumentBufferArea), "mag+indeks+lp");
    EXPECT_FALSE(area(kCodeBufferArea).in_use());
}

TEST_F(NoweDd, ReplacesTheBufferOfTheRunBefore) {
    // The old buffer has 4 records, only two fields and a broken index. The new one has NAZWA and
    // no records, so it was replaced, not reused.
    db.make_table("rob/d03.dbf", {{"MAG", 'C', 1, 0}, {"INDEKS", 'C', 8, 0}}, 4);
    db.tree().file("rob/d03.ntx", "not an index");
    ASSERT_TRUE(NOWE_DD(s()));
    table::Area& dd = area(kDocumentBufferArea);
    EXPECT_EQ(dd.table().record_count().value(), 0u);
    EXPECT_TRUE(dd.table().field_index("NAZWA"));
    // Lines typed now go into the new index.
    for (const char* item : {"B", "A"}) {
        ASSERT_TRUE(dd.append_blank().ok());
        ASSERT_TRUE(dd.set("MAG", Value::text("1")).ok());
        ASSERT_TRUE(dd.set("INDEKS", Value::text(item)).ok());
    }
    EXPECT_EQ(checked_index(kDocumentBufferArea), "mag+indeks+lp");
}

TEST_F(NoweDd, PriceSplittingSitesOrderByPrice) {
    // With DD_CENA.TXT the price, 10 wide with 2 decimals, sits in the key between the item and
    // the line number.
    db.tree().file("DD_CENA.TXT");
    ASSERT_TRUE(NOWE_DD(s()));
    EXPECT_EQ(checked_index(kDocumentBufferArea), "mag+indeks+STR(cena,10,2)+lp");
}

TEST_F(NoweDd, OnTheStationsOwnDiskWithRobTxt) {
    // ROB.TXT on the local C disk moves both buffer files there, and no rob folder is made in the
    // data directory.
    db.tree().file("local/C/ROB.TXT");
    ASSERT_TRUE(NOWE_DD(s()));
    EXPECT_TRUE(db.tree().exists("local/C/ROB/d03.dbf"));
    EXPECT_TRUE(db.tree().exists("local/C/ROB/d03.ntx"));
    EXPECT_FALSE(db.tree().exists("rob/d03.dbf"));
}

TEST_F(NoweDd, CodeBufferAtQrSites) {
    db.tree().file("KOD_QR.TXT");
    ASSERT_TRUE(NOWE_DD(s()));
    EXPECT_TRUE(db.tree().exists("rob/dd_qr03.dbf"));
    table::Area& codes = area(kCodeBufferArea);
    ASSERT_TRUE(codes.in_use());
    EXPECT_EQ(codes.alias(), "dd_qr");
    // The code buffer's key ends in the record number, 4 wide, instead of a line number.
    EXPECT_EQ(checked_index(kCodeBufferArea), "mag+indeks+STR(RECNO(),4)");
    // The document buffer is selected again after the code buffer is made.
    EXPECT_EQ(s().areas().current_number(), kDocumentBufferArea);
}

TEST_F(NoweDd, MovingInTheBufferFindsTheItem) {
    stock_items();
    ASSERT_TRUE(NOWE_DD(s()));
    table::Area& dd = area(kDocumentBufferArea);
    EXPECT_EQ(dd.relation_count(), 1);
    ASSERT_TRUE(dd.append_blank().ok());
    ASSERT_TRUE(dd.set("MAG", Value::text("1")).ok());
    ASSERT_TRUE(dd.set("INDEKS", Value::text("B")).ok());
    // Moving in the buffer repositions the stock table through the link; rtrim drops the padding
    // of the 30-wide NAZWA.
    ASSERT_TRUE(dd.go_top().ok());
    table::Table& as = area(2).table();
    EXPECT_EQ(rtrim(as.get(*as.field_index("NAZWA")).as_text()), "Towar B");
}

TEST_F(NoweDd, WithAnArgumentTheBufferIsNotLinked) {
    stock_items();
    register_document_procedures(s().procedures());
    // A true argument makes the buffer without the link. The call with no arguments, spelled in
    // lower case, still finds the procedure and links again.
    Args args{Value::logical(true)};
    EXPECT_TRUE(s().call("NOWE_DD", args).as_logical());
    EXPECT_EQ(area(kDocumentBufferArea).relation_count(), 0);
    Args none;
    EXPECT_TRUE(s().call("nowe_dd", none).as_logical());
    EXPECT_EQ(area(kDocumentBufferArea).relation_count(), 1);
}

TEST_F(NoweDd, ABufferHeldElsewhereCannotBeReplaced) {
    // An open handle elsewhere on the old buffer makes NOWE_DD fail with a "niedostepny" message,
    // and the old record stays.
    db.make_table("rob/d03.dbf", {{"MAG", 'C', 1, 0}}, 1);
    auto other = db.open_other("rob/d03.dbf");
    std::vector<std::string>& seen = db.watch_message_row();
    EXPECT_FALSE(NOWE_DD(s()));
    bool told = false;
    for (const std::string& message : seen)
        told = told || message.find("niedostepny") != std::string::npos;
    EXPECT_TRUE(told);
    EXPECT_EQ(db.records_in("rob/d03.dbf"), 1u);
}

TEST_F(NoweDd, SettlementBufferIsMadeEmptyAndLeftClosed) {
    // It is called from area 9 to show the current area is given back after the buffer is made and
    // closed.
    s().areas().select(9);
    ASSERT_TRUE(create_settlement_buffer(s()));
    EXPECT_EQ(s().areas().current_number(), 9);
    EXPECT_FALSE(area(kSettlementBufferArea).in_use());
    auto t = db.open_other("rob/fa_n03.dbf");
    ASSERT_TRUE(t);
    EXPECT_EQ(t->record_count().value(), 0u);
    // An empty buffer of 14 fields, among them ZAP.
    EXPECT_EQ(t->field_count(), 14);
    EXPECT_TRUE(t->field_index("ZAP"));
}

// Debian's python3-dbfread reads the buffer with the fields of the catalogue.
TEST_F(NoweDd, AnIndependentReaderSeesTheBuffer) {
    if (!vq5::testing::have_dbfread()) {
        GTEST_SKIP() << "python3-dbfread is not installed";
    }
    // KAMBLER.TXT changes the site's layout; the expected field list below is built with the same
    // site file.
    db.tree().file("KAMBLER.TXT");
    ASSERT_TRUE(NOWE_DD(s()));
    // Closed first so the outside reader opens a file no area of the session holds.
    ASSERT_TRUE(s().areas().close(kDocumentBufferArea).ok());
    const std::string script = db.path("fields.py");
    std::ofstream(script) << "import sys, dbfread\n"
                             "t = dbfread.DBF(sys.argv[1])\n"
                             "print(' '.join('%s %s %d.%d' % (f.name, f.type, f.length,"
                             " f.decimal_count) for f in t.fields))\n"
                             "print(len(t))\n";
    const std::string out = vq5::testing::python_output(script, db.path("rob/d03.dbf"));
    Site site;
    site.files = {"KAMBLER.TXT"};
    std::string expected;
    for (const table::FieldDef& f : layout_fields(document_buffer_layout(), site)) {
        if (!expected.empty()) expected += ' ';
        expected += f.name + ' ' + f.type + ' ' + std::to_string(f.width) + '.' +
                    std::to_string(f.decimals);
    }
    // The reader prints the field list on one line, then the record count, 0.
    EXPECT_EQ(out, expected + "\n0\n");
}

}  // namespace
}  // namespace vq5::db
