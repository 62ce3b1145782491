// The maintenance steps of the document tables on small month folders made through the
// catalogue and TWORZ: what makes each table be rebuilt (and what does not), the records a
// rebuild keeps, the carried documents, the date repairs, the carrying over of last numbers,
// and the index files, each built from scratch, opened in order and sound by the checker.
#include "db/maintenance/document_steps.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "db/catalog/catalog_documents.h"
#include "db/db_session.h"
#include "db/full_disk.h"
#include "db/primitives/net_use.h"
#include "db/primitives/tworz.h"
#include "platform/fs/file_ops.h"
#include "platform/runtime/number_text.h"
#include "platform/table/ntx_checker.h"
#include "support/case_name.h"

namespace vq5::db {
namespace {

using testing::DbSession;

// The station number given to STACJA and to every TWORZ call below.
constexpr int kStation = 3;
// The month as the steps are passed it; posix() turns it into the folder 26/03.
constexpr const char* kMonth = "26\\03";

// A field no layout has: a table that still holds it after a step was not rebuilt.
const table::FieldDef kOldField{"XOLD", 'C', 5, 0};

// One record to write: field values by name, plus whether to mark it deleted.
struct Record {
    std::map<std::string, Value> values;
    bool deleted = false;
};

Value text(const std::string& t) {
    return Value::text(t);
}
Value day(int y, int m, int d) {
    return Value::date(*make_date(y, m, d));
}

// Turns a DOS path such as "26\\03\\dow" into "26/03/dow" for the tree and for files opened
// outside the session.
std::string posix(std::string dos) {
    std::replace(dos.begin(), dos.end(), '\\', '/');
    return dos;
}

// Text is only right-trimmed, so leading blanks stay visible for the ODB checks; numbers are
// written to the field's width and decimals then trimmed, so N 8 0 holding 120 gives "120"; a
// blank date gives "" and a set one eight digits like "20260310"; logicals give T or F.
std::string shown(const Value& v, const table::Field& f) {
    if (v.is_text()) return rtrim(v.as_text());
    if (v.is_number()) return trim(number_text(v.as_number(), f.width, f.decimals));
    if (v.is_date()) return trim(format_yyyymmdd(v.as_date()));
    if (v.is_logical()) return v.as_logical() ? "T" : "F";
    return "";
}

class DocumentSteps : public ::testing::Test {
  protected:
    // Every test starts at station 3 with WWW and J_ZER_NRD empty, JEST_KOD13 false, and a company
    // named HURTOWNIA in area 1.
    void SetUp() override {
        s().vars().set("STACJA", Value::number(kStation));
        s().vars().set("WWW", text(""));
        s().vars().set("JEST_KOD13", Value::logical(false));
        s().vars().set("J_ZER_NRD", text(""));
        company("HURTOWNIA");
    }

    Session& s() { return db.s(); }

    // The company record in work area 1, where the steps read the company name from.
    void company(const std::string& nodb, const std::string& bmr = "03.26") {
        (void)s().areas().close(1);
        // Area 1 is closed first, its result ignored, so a later call can make the company file
        // anew with another name or BMR.
        db.make_table(
            "firma.dbf",
            {{"NODB", 'C', 50, 0}, {"NODB1", 'C', 50, 0}, {"UODB", 'C', 25, 0}, {"BMR", 'C', 5, 0}},
            1);
        auto t = db.open_other("firma.dbf", fs::ShareMode::exclusive);
        ASSERT_TRUE(t);
        // The fields are set by position: 0 is NODB and 3 is BMR in the list above.
        ASSERT_TRUE(t->set(0, text(nodb)).ok());
        ASSERT_TRUE(t->set(3, text(bmr)).ok());
        ASSERT_TRUE(t->close().ok());
        // Area 1 is selected again so NET_USE reopens the company there.
        s().areas().select(1);
        ASSERT_TRUE(NET_USE(s(), "firma", "firma", false, 1));
    }

    // The marker is an empty file at the root of the data directory.
    void marker(const std::string& name) { db.tree().file(name); }

    // The catalogue's fields of a table for a site with these marker files, less `drop`, with
    // `replace` standing in for fields of the same name, and the old field at the end.
    std::vector<table::FieldDef> fields(const std::string& table,
                                        const std::vector<std::string>& markers = {},
                                        const std::vector<std::string>& drop = {},
                                        const std::vector<table::FieldDef>& replace = {},
                                        const std::string& hh = kMonth) {
        // The Site holds the marker names upper-cased by upper_az, and the month.
        Site site;
        for (const std::string& m : markers) site.files.insert(upper_az(m));
        site.month = hh;
        std::vector<table::FieldDef> out;
        // A field named in drop is skipped, one named in replace is swapped whole; a replace entry
        // whose name is not in the layout is never added. So fields("dowod", {}, {}, {kOldNet})
        // gives the dowod layout with NETTO as N 18 2.
        for (table::FieldDef f : table_fields(*document_table(table), site)) {
            if (std::find(drop.begin(), drop.end(), f.name) != drop.end()) continue;
            for (const table::FieldDef& r : replace) {
                if (r.name == f.name) f = r;
            }
            out.push_back(f);
        }
        // XOLD goes last, so a table still holding it after a step was left as written.
        out.push_back(kOldField);
        return out;
    }

    // Creates folder\name through TWORZ and writes the records.
    void create(const std::string& folder, const std::string& name,
                const std::vector<table::FieldDef>& defs, const std::vector<Record>& records) {
        db.tree().folder(posix(folder));
        // An empty folder puts the table at the root; otherwise the DOS path is folder\name, such
        // as 26\03\dow.
        const std::string dos = folder.empty() ? name : folder + "\\" + name;
        // The selected area is saved and selected again after TWORZ, so the test keeps the
        // selection it had.
        const int was = s().areas().current_number();
        ASSERT_TRUE(TWORZ(s(), describe(dos, defs), true, kStation));
        s().areas().select(was);
        // Records go in through an exclusive handle outside the session, closed again so the step
        // can open the file.
        auto t = db.open_other(posix(dos) + ".dbf", fs::ShareMode::exclusive);
        ASSERT_TRUE(t);
        for (const Record& r : records) {
            ASSERT_TRUE(t->append_blank().ok());
            for (const auto& [field, value] : r.values) {
                const std::optional<int> i = t->field_index(field);
                // A field the definitions lack fails here with its name.
                ASSERT_TRUE(i) << field;
                ASSERT_TRUE(t->set(*i, value).ok()) << field;
            }
            if (r.deleted) {
                ASSERT_TRUE(t->set_deleted(true).ok());
            }
        }
        ASSERT_TRUE(t->close().ok());
    }

    // The area must be in use; the steps leave their tables open in the named areas.
    table::Table& table_in(int area) { return s().areas().area(area).table(); }

    bool has(int area, const std::string& field) {
        return table_in(area).field_index(field).has_value();
    }

    // A column in physical order, every record; a deleted one is marked with '*'.
    std::vector<std::string> column(int area, const std::string& field) {
        table::Table& t = table_in(area);
        const std::optional<int> i = t.field_index(field);
        std::vector<std::string> out;
        // An absent field gives an empty list, which reads the same as a table with no records.
        if (!i) return out;
        // Every record is listed, deleted or not, in physical order from 1 to record_count.
        const std::uint32_t n = t.record_count().value();
        for (std::uint32_t r = 1; r <= n; ++r) {
            EXPECT_TRUE(t.go_to(r).ok());
            // A deleted record's value gets a leading "*", as in "*2".
            out.push_back((t.deleted() ? "*" : "") + shown(t.get(*i), t.field(*i)));
        }
        return out;
    }

    void expect_indexes(int area, const std::vector<std::string>& keys) {
        testing::expect_area_indexes(s(), area, keys);
    }

    DbSession db;
};

// --- dow ---

Record line(const std::string& rd, const std::string& nrd, const Value& date,
            const std::string& odb = "K1", bool deleted = false) {
    // Every line carries XOLD "old" and LP "  1"; ODB is K1 unless given.
    return {{{"RD", text(rd)},
             {"NRD", text(nrd)},
             {"DATA", date},
             {"LP", text("  1")},
             {"ODB", text(odb)},
             {"XOLD", text("old")}},
            deleted};
}

// One case of when dow is rebuilt: the site the table was written for, the fields it lacks, the
// markers present at the run, the company name and BMR, the WWW value, and whether XOLD should be
// gone.
struct LineTrigger {
    const char* what;
    std::vector<std::string> table_markers;  // the site the table was written for
    std::vector<std::string> drop;           // fields the table lacks
    std::vector<std::string> markers;        // marker files at the run
    std::string nodb = "HURTOWNIA";
    std::string bmr = "03.26";
    std::string www = "";
    bool rebuilt = true;
};

class LineTriggers : public DocumentSteps, public ::testing::WithParamInterface<LineTrigger> {};

TEST_P(LineTriggers, RebuildOrNot) {
    const LineTrigger& c = GetParam();
    company(c.nodb, c.bmr);
    s().vars().set("WWW", text(c.www));
    // The table is made before the markers, so it holds only the fields of table_markers' site
    // less drop.
    create(kMonth, "dow", fields("dow", c.table_markers, c.drop),
           {line("FV ", "1", day(2026, 3, 2))});
    for (const std::string& m : c.markers) marker(m);
    ASSERT_TRUE(dow_step(s(), kMonth));
    // A rebuild drops XOLD; either way the one line keeps NRD 1.
    EXPECT_EQ(!has(kLinesArea, "XOLD"), c.rebuilt) << c.what;
    EXPECT_EQ(column(kLinesArea, "NRD"), std::vector<std::string>{"1"}) << c.what;
}

// An up-to-date table stays unless WWW is "3"; a missing CENA_N rebuilds; a missing PKWIU rebuilds
// except with BMR 06.99; a missing AUTO rebuilds only for a ZAZIDER company, even spelled with
// blanks between the letters; each marker rebuilds a table written without it; with KAMBLER.TXT a
// missing W5_CZAS rebuilds and a table written for that marker stays.
INSTANTIATE_TEST_SUITE_P(
    Cases, LineTriggers,
    ::testing::Values(
        LineTrigger{"current layout", {}, {}, {}, "HURTOWNIA", "03.26", "", false},
        LineTrigger{"no CENA_N", {}, {"CENA_N"}, {}},
        LineTrigger{"first argument 3", {}, {}, {}, "HURTOWNIA", "03.26", "3"},
        LineTrigger{"no PKWIU", {}, {"PKWIU"}, {}},
        LineTrigger{"no PKWIU in 06.99", {}, {"PKWIU"}, {}, "HURTOWNIA", "06.99", "", false},
        LineTrigger{"ZAZIDER without AUTO", {}, {"AUTO"}, {}, "ZAZIDER SP. Z O.O."},
        LineTrigger{"spaced name without AUTO", {}, {"AUTO"}, {}, "Z A Z I D E R"},
        LineTrigger{"others need no AUTO", {}, {"AUTO"}, {}, "HURTOWNIA", "03.26", "", false},
        LineTrigger{"serial numbers", {}, {}, {"NR_SERII.TXT"}},
        LineTrigger{"serial numbers at VUVIV", {}, {}, {"VUVIV.TXT"}},
        LineTrigger{"lot numbers", {}, {}, {"NRPARTII.TXT"}},
        LineTrigger{"commission", {}, {}, {"PROWIZJA.TXT"}},
        LineTrigger{"remarks", {}, {}, {"UWAGI.DOW"}},
        LineTrigger{"packaging returns", {}, {}, {"KAMBLER.TXT"}},
        LineTrigger{"batches", {}, {}, {"PARTIA.TXT"}},
        LineTrigger{"long names", {}, {}, {"NAZWA46.TXT"}},
        LineTrigger{"second batches", {}, {}, {"PARTIA20.TXT"}},
        LineTrigger{"KAMBLER without W5_CZAS", {"KAMBLER.TXT"}, {"W5_CZAS"}, {"KAMBLER.TXT"}},
        LineTrigger{"KAMBLER up to date",
                    {"KAMBLER.TXT"},
                    {},
                    {"KAMBLER.TXT"},
                    "HURTOWNIA",
                    "03.26",
                    "",
                    false}),
    vq5::testing::NamedByWhat());

TEST_F(DocumentSteps, EmptyLinesAreRebuiltAndADeletedLineIsGone) {
    // WWW is empty, yet the table is rebuilt: the old field goes and so does the only line, which
    // is deleted.
    create(kMonth, "dow", fields("dow"), {line("FV ", "1", day(2026, 3, 2), "K1", true)});
    ASSERT_TRUE(dow_step(s(), kMonth));
    EXPECT_FALSE(has(kLinesArea, "XOLD"));
    EXPECT_TRUE(column(kLinesArea, "NRD").empty());

    // The step leaves dow open in kLinesArea; it is closed before create writes the table anew.
    ASSERT_TRUE(s().areas().close(kLinesArea).ok());
    // With WWW "3" the rebuild drops the deleted middle line and keeps 1 and 3.
    s().vars().set("WWW", text("3"));
    create(kMonth, "dow", fields("dow"),
           {line("FV ", "1", day(2026, 3, 2)), line("FV ", "2", day(2026, 3, 3), "K1", true),
            line("FV ", "3", day(2026, 3, 4))});
    ASSERT_TRUE(dow_step(s(), kMonth));
    EXPECT_EQ(column(kLinesArea, "NRD"), (std::vector<std::string>{"1", "3"}));
}

TEST_F(DocumentSteps, LinesAreIndexedThreeWays) {
    create(kMonth, "dow", fields("dow"),
           {line("FV ", "2", day(2026, 3, 9)), line("PA ", "1", day(2026, 3, 1))});
    ASSERT_TRUE(dow_step(s(), kMonth));
    EXPECT_EQ(s().areas().area(kLinesArea).alias(), "dow");
    // The step leaves dow open exclusively under alias dow.
    EXPECT_TRUE(table_in(kLinesArea).exclusive());
    // dow1 controls: type and number order.
    table::Area& dow = s().areas().area(kLinesArea);
    // FV sorts before PA under rd+nrd+lp, so the top record is the FV line with NRD 2.
    ASSERT_TRUE(dow.go_top().ok());
    EXPECT_EQ(rtrim(dow.table().get(*dow.table().field_index("NRD")).as_text()), "2");
    expect_indexes(kLinesArea, {"rd+nrd+lp", "DTOS(data)+IIF(r_p=\"P\",\"A\",r_p)+s_z+rd+nrd+lp",
                                "DTOS(data)+mag+indeks"});
    // All three index files are in the month folder.
    for (const char* file : {"dow1.ntx", "dow2.ntx", "dow3.ntx"}) {
        EXPECT_TRUE(db.tree().exists("26/03/" + std::string(file))) << file;
    }
}

TEST_F(DocumentSteps, CarriedLinesAfterADeliveryNoteAreNumberedAboveTheMonth) {
    // The month's only line is a WZ; the carried WZ 12 comes in as 10000012, 12 plus 10 000 000,
    // and dow_wz.dbf is removed.
    create(kMonth, "dow", fields("dow"), {line("WZ ", "5", day(2026, 3, 2))});
    create(kMonth, "dow_wz", fields("dow"), {line("WZ ", "12", day(2026, 3, 5))});
    ASSERT_TRUE(dow_step(s(), kMonth));
    EXPECT_EQ(column(kLinesArea, "NRD"), (std::vector<std::string>{"5", "10000012"}));
    EXPECT_FALSE(db.tree().exists("26/03/dow_wz.dbf"));
}

TEST_F(DocumentSteps, CarriedLinesKeepTheirNumbersAfterOtherDocuments) {
    // With an FV line in the month instead, the carried line keeps NRD 12.
    create(kMonth, "dow", fields("dow"), {line("FV ", "5", day(2026, 3, 2))});
    create(kMonth, "dow_wz", fields("dow"), {line("WZ ", "12", day(2026, 3, 5))});
    ASSERT_TRUE(dow_step(s(), kMonth));
    EXPECT_EQ(column(kLinesArea, "NRD"), (std::vector<std::string>{"5", "12"}));
}

TEST_F(DocumentSteps, CarriedLinesWaitWhileTylkoFanIsThere) {
    create(kMonth, "dow", fields("dow"), {line("WZ ", "5", day(2026, 3, 2))});
    create(kMonth, "dow_wz", fields("dow"), {line("WZ ", "12", day(2026, 3, 5))});
    marker("tylko.fan");
    ASSERT_TRUE(dow_step(s(), kMonth));
    EXPECT_EQ(column(kLinesArea, "NRD"), std::vector<std::string>{"5"});
    EXPECT_TRUE(db.tree().exists("26/03/dow_wz.dbf"));
}

// The carried lines come in through a replacement of the month's table: a disk that fills up
// meanwhile leaves the month and the carried lines as they were, for the next run, and ends
// the run after naming the table.
TEST_F(DocumentSteps, CarriedLinesOnAFullDiskWaitForTheNextRun) {
    testing::FullDisk disk(db);
    if (!disk.ready()) GTEST_SKIP() << "a small file system needs root";
    std::vector<Record> month;
    // 300 lines make a month table larger than the 4096 bytes left below.
    for (int i = 1; i <= 300; ++i) month.push_back(line("FV ", std::to_string(i), day(2026, 3, 2)));
    create(kMonth, "dow", fields("dow"), month);
    create(kMonth, "dow_wz", fields("dow"), {line("WZ ", "12", day(2026, 3, 5))});
    const std::string lines = db.tree().read("26/03/dow.dbf");
    const std::string carried = db.tree().read("26/03/dow_wz.dbf");
    disk.leave(4 * 1024);
    auto& seen = db.watch_message_row();
    // Here the write error ends the run: the step returns false after naming 26\03\dow.dbf.
    EXPECT_FALSE(dow_step(s(), kMonth));
    EXPECT_TRUE(disk.said(seen, "Blad zapisu 26\\03\\dow.dbf"));
    (void)s().areas().close(kLinesArea);
    // Both files keep their bytes and nothing is left beside them in 26/03.
    EXPECT_EQ(db.tree().read("26/03/dow.dbf"), lines);
    EXPECT_EQ(db.tree().read("26/03/dow_wz.dbf"), carried);
    EXPECT_EQ(disk.left_beside("26/03"), std::vector<std::string>{});
}

TEST_F(DocumentSteps, DatesOfTheNineteenHundredsMoveIntoThisCentury) {
    const std::string hh = "04\\07";
    // Folder 04\07 with the KAMBLER.TXT layout, so W5_DATA exists.
    std::vector<table::FieldDef> defs = fields("dow", {"KAMBLER.TXT"}, {}, {}, hh);
    // These partner codes start with one and two blanks, and both keep them in the result.
    Record first = line("FV ", "1", day(1904, 7, 15), " K1");
    first.values["W5_DATA"] = day(1904, 7, 16);
    create(hh, "dow", defs, {first, line("FV ", "2", day(2004, 7, 20), "  K2")});
    marker("KAMBLER.TXT");
    // The 1904 dates in DATA and W5_DATA come out as 2004; the 2004 date stays and a blank W5_DATA
    // stays blank.
    ASSERT_TRUE(dow_step(s(), hh));
    EXPECT_EQ(column(kLinesArea, "DATA"), (std::vector<std::string>{"20040715", "20040720"}));
    EXPECT_EQ(column(kLinesArea, "W5_DATA"), (std::vector<std::string>{"20040716", ""}));
    // The century repair replaces the code repair of that run.
    EXPECT_EQ(column(kLinesArea, "ODB"), (std::vector<std::string>{" K1", "  K2"}));
}

TEST_F(DocumentSteps, PartnerCodesLoseTheirLeadingBlanks) {
    // "  K1" loses its two leading blanks; K2 stays as it was.
    create(kMonth, "dow", fields("dow"),
           {line("FV ", "1", day(2026, 3, 2), "  K1"), line("FV ", "2", day(2026, 3, 2), "K2")});
    ASSERT_TRUE(dow_step(s(), kMonth));
    EXPECT_EQ(column(kLinesArea, "ODB"), (std::vector<std::string>{"K1", "K2"}));
}

// One case of moving line dates: the month folder, the first line's date, whether KONWER.TXT is
// present, the WWW value, and both DATA values expected.
struct DateMove {
    const char* what;
    std::string hh;
    Value first;
    bool konwer;
    std::string www;
    std::vector<std::string> expected;
};

class LineDateMoves : public DocumentSteps, public ::testing::WithParamInterface<DateMove> {};

TEST_P(LineDateMoves, OnlyWithKonwerAndForeignDates) {
    const DateMove& c = GetParam();
    s().vars().set("WWW", text(c.www));
    // The second line is always dated 31 January 2026.
    create(c.hh, "dow", fields("dow", {}, {}, {}, c.hh),
           {line("FV ", "1", c.first), line("FV ", "2", day(2026, 1, 31))});
    if (c.konwer) marker("KONWER.TXT");
    ASSERT_TRUE(dow_step(s(), c.hh));
    EXPECT_EQ(column(kLinesArea, "DATA"), c.expected) << c.what;
}

// In 26\03 with KONWER.TXT, 10 February becomes 10 March and 31 January 31 March; in 26\04 the
// 31st becomes 30 April, the month's last day; without the marker or with WWW "0" nothing moves;
// in 26\01 both dates are already in January and stay.
INSTANTIATE_TEST_SUITE_P(
    Cases, LineDateMoves,
    ::testing::Values(
        DateMove{"another month", "26\\03", day(2026, 2, 10), true, "", {"20260310", "20260331"}},
        DateMove{"a short month keeps its last day",
                 "26\\04",
                 day(2026, 2, 10),
                 true,
                 "",
                 {"20260410", "20260430"}},
        DateMove{
            "without KONWER.TXT", "26\\03", day(2026, 2, 10), false, "", {"20260210", "20260131"}},
        DateMove{
            "first argument 0", "26\\03", day(2026, 2, 10), true, "0", {"20260210", "20260131"}},
        DateMove{"first and last of this year",
                 "26\\01",
                 day(2026, 1, 10),
                 true,
                 "",
                 {"20260110", "20260131"}}),
    vq5::testing::NamedByWhat());

TEST_F(DocumentSteps, BusyLinesEndTheRunWithTheirName) {
    create(kMonth, "dow", fields("dow"), {line("FV ", "1", day(2026, 3, 2))});
    // other keeps dow.dbf open, so the step returns false and the messages hold the table's DOS
    // name.
    auto other = db.open_other("26/03/dow.dbf");
    std::vector<std::string>& seen = db.watch_message_row();
    EXPECT_FALSE(dow_step(s(), kMonth));
    EXPECT_NE(std::find(seen.begin(), seen.end(), "Plik 26\\03\\dow niedostepny"), seen.end());
}

// --- dow_qr ---

TEST_F(DocumentSteps, LineCodesOnlyWithKodQr) {
    // Without KOD_QR.TXT no dow_qr.dbf is made.
    ASSERT_TRUE(dow_qr_step(s(), kMonth));
    EXPECT_FALSE(db.tree().exists("26/03/dow_qr.dbf"));

    marker("KOD_QR.TXT");
    // Nothing has made the month folder in this test, so it is made before the step runs again.
    db.tree().folder("26/03");
    ASSERT_TRUE(dow_qr_step(s(), kMonth));
    // The new table has R_ODB, is open under alias dow_qr, and has one index ending in the record
    // number.
    EXPECT_TRUE(has(kLineCodesArea, "R_ODB"));
    EXPECT_EQ(s().areas().area(kLineCodesArea).alias(), "dow_qr");
    expect_indexes(kLineCodesArea, {"rd+nrd+mag+indeks+STR(RECNO(),6)"});
}

TEST_F(DocumentSteps, LineCodesWithoutTheReceiverAreRebuilt) {
    marker("KOD_QR.TXT");
    // The table lacks R_ODB and its second record is deleted; the rebuild adds R_ODB and keeps QR1
    // alone.
    create(kMonth, "dow_qr", fields("dow_qr", {}, {"R_ODB"}),
           {{{{"RD", text("FV ")}, {"KOD_QR", text("QR1")}}},
            {{{"RD", text("FV ")}, {"KOD_QR", text("QR2")}}, true}});
    ASSERT_TRUE(dow_qr_step(s(), kMonth));
    EXPECT_TRUE(has(kLineCodesArea, "R_ODB"));
    EXPECT_EQ(column(kLineCodesArea, "KOD_QR"), std::vector<std::string>{"QR1"});
}

// --- dowod ---

Record header(const std::string& rd, const std::string& nrd, const Value& date,
              bool deleted = false) {
    // Every header carries XOLD "old" and ODB K1.
    return {{{"RD", text(rd)},
             {"NRD", text(nrd)},
             {"DATA", date},
             {"ODB", text("K1")},
             {"XOLD", text("old")}},
            deleted};
}

// One case of when dowod is rebuilt: as with lines, plus fields swapped for other definitions and
// the month folder the table lives in.
struct HeaderTrigger {
    const char* what;
    std::vector<std::string> table_markers;
    std::vector<std::string> drop;
    std::vector<table::FieldDef> replace;
    std::vector<std::string> markers;
    std::string hh = kMonth;
    std::string nodb = "HURTOWNIA";
    bool rebuilt = true;
};

class HeaderTriggers : public DocumentSteps, public ::testing::WithParamInterface<HeaderTrigger> {};

TEST_P(HeaderTriggers, RebuildOrNot) {
    const HeaderTrigger& c = GetParam();
    company(c.nodb);
    // "20\\09" gives 2020 and, through substr(3, 2) past the backslash, month 9; every case uses a
    // year from 2000 on.
    const int year = 2000 + std::stoi(c.hh.substr(0, 2));
    const int month = std::stoi(c.hh.substr(3, 2));
    create(c.hh, "dowod", fields("dowod", c.table_markers, c.drop, c.replace, c.hh),
           {header("FV ", "1", day(year, month, 2))});
    for (const std::string& m : c.markers) marker(m);
    ASSERT_TRUE(dowod_step(s(), c.hh));
    EXPECT_EQ(!has(kHeadersArea, "XOLD"), c.rebuilt) << c.what;
}

// NETTO at N 18 2 and TEZ at N 3 0, swapped into a header table by the cases below.
const table::FieldDef kOldNet{"NETTO", 'N', 18, 2};
const table::FieldDef kShortTerm{"TEZ", 'N', 3, 0};

INSTANTIATE_TEST_SUITE_P(
    Cases, HeaderTriggers,
    ::testing::Values(
        HeaderTrigger{"current layout", {}, {}, {}, {}, kMonth, "HURTOWNIA", false},
        HeaderTrigger{"totals with 2 decimals", {}, {}, {kOldNet}, {}},
        HeaderTrigger{"VARUVIZA with a 3-digit term", {}, {}, {kShortTerm}, {}, kMonth, "VARUVIZA"},
        HeaderTrigger{
            "VARUVIZA looks at the term only", {}, {}, {kOldNet}, {}, kMonth, "VARUVIZA", false},
        HeaderTrigger{"loyalty points half way", {"LOJAL.TXT"}, {"Y_BM"}, {}, {"LOJAL.TXT"}},
        HeaderTrigger{"neither R_DATA nor KOMU", {}, {"R_DATA", "KOMU"}, {}, {}},
        HeaderTrigger{
            "R_DATA alone may be missing", {}, {"R_DATA"}, {}, {}, kMonth, "HURTOWNIA", false},
        HeaderTrigger{"no NIP_KRAJ", {}, {"NIP_KRAJ"}, {}, {}},
        HeaderTrigger{"no DATA_KURSU", {}, {"DATA_KURSU"}, {}, {}},
        HeaderTrigger{"advance invoices", {}, {}, {}, {"FV_ZAL.TXT"}},
        HeaderTrigger{"long receivers", {}, {}, {}, {"WZ_LONG.TXT"}},
        HeaderTrigger{"bank number", {}, {}, {}, {"NR_BANKU.TXT"}},
        HeaderTrigger{"vouchers", {}, {}, {}, {"BONY.TXT"}},
        HeaderTrigger{"address for payments", {}, {}, {}, {"ADRESPLA.TXT"}},
        HeaderTrigger{"second payment without its amount", {}, {}, {}, {"SPZ2.TXT"}},
        HeaderTrigger{"DATA_WYD.TXT finds the field",
                      {},
                      {},
                      {},
                      {"DATA_WYD.TXT"},
                      kMonth,
                      "HURTOWNIA",
                      false},
        HeaderTrigger{"TYP_DOK after 20\\08", {}, {"TYP_DOK"}, {}, {}, "20\\09"},
        HeaderTrigger{
            "TYP_DOK in 20\\08", {}, {"TYP_DOK", "KSEF_TN"}, {}, {}, "20\\08", "HURTOWNIA", false},
        HeaderTrigger{"KSEF_TN after 23\\07", {}, {"KSEF_TN"}, {}, {}, "23\\08"},
        HeaderTrigger{"KSEF_TN in 23\\07", {}, {"KSEF_TN"}, {}, {}, "23\\07", "HURTOWNIA", false}),
    vq5::testing::NamedByWhat());

TEST_F(DocumentSteps, ARebuiltHeaderTableKeepsItsDeletedDocuments) {
    s().vars().set("WWW", text("3"));
    create(kMonth, "dowod", fields("dowod"),
           {header("FV ", "1", day(2026, 3, 2)), header("FV ", "2", day(2026, 3, 3), true),
            header("FV ", "3", day(2026, 3, 4))});
    // Rebuilt under WWW "3", yet the deleted header 2 stays, still marked, between 1 and 3, unlike
    // the deleted lines of dow.
    ASSERT_TRUE(dowod_step(s(), kMonth));
    EXPECT_FALSE(has(kHeadersArea, "XOLD"));
    EXPECT_EQ(column(kHeadersArea, "NRD"), (std::vector<std::string>{"1", "*2", "3"}));
    // The run goes on hiding deleted records.
    EXPECT_TRUE(s().areas().hide_deleted());
}

TEST_F(DocumentSteps, OldSeriesHeadersOfMoreThanTenItemsAreOfTheSecondKind) {
    const std::string hh = "04\\08";
    // TRELBOK in folder 04\08, with a full rebuild from WWW "3".
    company("TRELBOK");
    s().vars().set("WWW", text("3"));
    Record many = header("FV ", "1", day(2004, 8, 2));
    // H_CON 11 and 10 with a blank H_POZ, and 12 with H_POZ already "1".
    many.values["H_CON"] = Value::number(11);
    Record few = header("FV ", "2", day(2004, 8, 3));
    few.values["H_CON"] = Value::number(10);
    Record set = header("FV ", "3", day(2004, 8, 4));
    set.values["H_CON"] = Value::number(12);
    set.values["H_POZ"] = text("1");
    Site trelbok;
    trelbok.nodb = "TRELBOK";
    trelbok.month = hh;
    // The layout is taken for a TRELBOK site directly, since fields() has no way to set the
    // company name.
    std::vector<table::FieldDef> defs = table_fields(*document_table("dowod"), trelbok);
    defs.push_back(kOldField);
    create(hh, "dowod", defs, {many, few, set});
    ASSERT_TRUE(dowod_step(s(), hh));
    // Only the header above ten with no H_POZ gets "2"; 10 stays blank and a set "1" stays.
    EXPECT_EQ(column(kHeadersArea, "H_POZ"), (std::vector<std::string>{"2", "", "1"}));
}

// The month's table is written anew to take the carried headers in: a header marked deleted
// comes over still marked, and holds its number.
TEST_F(DocumentSteps, CarriedHeadersKeepTheMonthsDeletedHeaders) {
    create(kMonth, "dowod", fields("dowod"),
           {header("FV ", "7", day(2026, 3, 2)), header("FV ", "8", day(2026, 3, 3), true)});
    create(kMonth, "dowod_wz", fields("dowod"), {header("WZ ", "3", day(2026, 3, 4))});
    ASSERT_TRUE(dowod_step(s(), kMonth));
    EXPECT_EQ(column(kHeadersArea, "NRD"), (std::vector<std::string>{"7", "*8", "3"}));
}

TEST_F(DocumentSteps, HeadersCarriedAndIndexedWithTheTorvelOrder) {
    // TORVEL.TXT is present and the month's header is a WZ; the carried 3 comes in as 10000003 and
    // dowod_wz.dbf is removed.
    marker("TORVEL.TXT");
    create(kMonth, "dowod", fields("dowod"), {header("WZ ", "7", day(2026, 3, 2))});
    create(kMonth, "dowod_wz", fields("dowod"), {header("WZ ", "3", day(2026, 3, 4))});
    ASSERT_TRUE(dowod_step(s(), kMonth));
    EXPECT_EQ(column(kHeadersArea, "NRD"), (std::vector<std::string>{"7", "10000003"}));
    EXPECT_FALSE(db.tree().exists("26/03/dowod_wz.dbf"));
    // No file name in the month folder holds a '$' afterwards.
    for (const std::string& name : db.tree().names_in("26/03")) {
        EXPECT_EQ(name.find('$'), std::string::npos) << name;  // nothing left beside, no mark
    }
    expect_indexes(kHeadersArea,
                   {"rd+nrd+STR(RECNO(),6)", "DTOS(data)+r_p+s_z+rd+nrd+STR(RECNO(),6)",
                    "UPPER(odbiorc1)+STR(RECNO(),5)"});
}

// --- slow ---

Record type(const std::string& rd, double nrd, const std::string& opis = "Faktura") {
    // A type record with a numeric NRD, OPIS Faktura unless given, and XOLD.
    return {{{"RD", text(rd)},
             {"NRD", Value::number(nrd)},
             {"OPIS", text(opis)},
             {"XOLD", text("old")}}};
}

// One case of carrying a last number over from slow_old: its FV number, the FV record's OPIS,
// J_ZER_NRD, and the FV number expected.
struct NumberCarry {
    const char* what;
    double old_number;
    std::string opis;
    std::string j_zer_nrd;
    std::string expected;
};

class TypeNumbers : public DocumentSteps, public ::testing::WithParamInterface<NumberCarry> {};

TEST_P(TypeNumbers, CarriedWhereHigher) {
    const NumberCarry& c = GetParam();
    s().vars().set("J_ZER_NRD", text(c.j_zer_nrd));
    create(kMonth, "slow", fields("slow"), {type("PA ", 4), type("FV ", 120, c.opis)});
    // slow_old has FV at the case's number and KP 900; slow has no KP record and keeps just its
    // two.
    create(kMonth, "slow_old", {{"RD", 'C', 3, 0}, {"NRD", 'N', 8, 0}},
           {{{{"RD", text("FV ")}, {"NRD", Value::number(c.old_number)}}},
            {{{"RD", text("KP ")}, {"NRD", Value::number(900)}}}});
    ASSERT_TRUE(slow_step(s(), kMonth));
    // PA keeps 4 in every case.
    EXPECT_EQ(column(kTypesArea, "NRD"), (std::vector<std::string>{"4", c.expected})) << c.what;
    // slow_old.dbf is left only when J_ZER_NRD is "T"; slow_old.ntx never remains.
    const bool kept = c.j_zer_nrd == "T";
    EXPECT_EQ(db.tree().exists("26/03/slow_old.dbf"), kept) << c.what;
    EXPECT_FALSE(db.tree().exists("26/03/slow_old.ntx")) << c.what;
}

// Against FV 120: 130 is higher and carried; 110 is lower so 120 stays; with ZERUJ1.NRD in the
// OPIS or J_ZER_NRD "T", 130 is not carried.
INSTANTIATE_TEST_SUITE_P(
    Cases, TypeNumbers,
    ::testing::Values(NumberCarry{"higher", 130, "Faktura", "", "130"},
                      NumberCarry{"lower", 110, "Faktura", "", "120"},
                      NumberCarry{"restarts monthly", 130, "Faktura ZERUJ1.NRD", "", "120"},
                      NumberCarry{"numbers reset by setting", 130, "Faktura", "T", "120"}),
    vq5::testing::NamedByWhat());

TEST_F(DocumentSteps, TypeCodesAreTidiedAndIndexed) {
    // Not rebuilt, yet " PA" loses its leading blank, the all-blank code is marked deleted, and FV
    // stays; JEST_POZIOM comes out true.
    create(kMonth, "slow", fields("slow"), {type(" PA", 1), type("   ", 2), type("FV ", 3)});
    ASSERT_TRUE(slow_step(s(), kMonth));
    EXPECT_TRUE(has(kTypesArea, "XOLD"));  // up to date: not rebuilt
    EXPECT_EQ(column(kTypesArea, "RD"), (std::vector<std::string>{"PA", "*", "FV"}));
    EXPECT_TRUE(s().vars().get("JEST_POZIOM").as_logical());
    expect_indexes(kTypesArea, {"rd"});
}

TEST_F(DocumentSteps, TypesWithoutBankSettingsAreKeptAsideBeforeTheRebuild) {
    // Without BANK and POZIOM the table is rebuilt, JEST_POZIOM is false, and slow_.dbf holds two
    // records.
    create(kMonth, "slow", fields("slow", {}, {"BANK", "POZIOM"}),
           {type("FV ", 1), type("PA ", 2)});
    ASSERT_TRUE(slow_step(s(), kMonth));
    EXPECT_FALSE(has(kTypesArea, "XOLD"));
    EXPECT_FALSE(s().vars().get("JEST_POZIOM").as_logical());
    EXPECT_EQ(db.records_in("slow_.dbf"), 2u);
}

TEST_F(DocumentSteps, NarrowDescriptionsAreRebuiltWithoutACopyAside) {
    // OPIS at 60 wide is rebuilt to 74, and no slow_.dbf is made.
    create(kMonth, "slow", fields("slow", {}, {}, {{"OPIS", 'C', 60, 0}}), {type("FV ", 1)});
    ASSERT_TRUE(slow_step(s(), kMonth));
    EXPECT_FALSE(has(kTypesArea, "XOLD"));
    EXPECT_EQ(table_in(kTypesArea).field(*table_in(kTypesArea).field_index("OPIS")).width, 74);
    EXPECT_FALSE(db.tree().exists("slow_.dbf"));
}

// --- fa_n, fa_nx, scratch copies ---

Record entry(const std::string& odb, const Value& date, double obwn = 0) {
    // A settlement entry of an FV 1 at MAG 1 with KTO O, ZAP Z and OBWN at 2 decimals.
    return {{{"ODB", text(odb)},
             {"DATA", date},
             {"RD", text("FV ")},
             {"NRD", text("1")},
             {"KTO", text("O")},
             {"MAG", text("1")},
             {"OBWN", Value::number(obwn, 2)},
             {"ZAP", text("Z")},
             {"XOLD", text("old")}}};
}

TEST_F(DocumentSteps, SettlementsRepairedAndIndexedTwice) {
    create(kMonth, "fa_n", fields("fa_n"),
           {entry("  K1", day(2026, 3, 2), 10), entry("K2", day(2026, 3, 3), 5)});
    // Not rebuilt: "  K1" loses its blanks and ZAP stays Z in both entries.
    ASSERT_TRUE(fa_n_step(s(), kMonth));
    EXPECT_TRUE(has(kSettlementsArea, "XOLD"));
    EXPECT_EQ(column(kSettlementsArea, "ODB"), (std::vector<std::string>{"K1", "K2"}));
    EXPECT_EQ(column(kSettlementsArea, "ZAP"), (std::vector<std::string>{"Z", "Z"}));
    // The second key takes rd-nrd when mag is not "0", otherwise the start of tresc.
    expect_indexes(kSettlementsArea, {"rd+nrd+STR(RECNO(),6)",
                                      "kto+odb+IIF(mag<>\"0\",rd+\"-\"+nrd,SUBSTR(tresc,1,12))"
                                      "+STR(obwn+obma,15,2)+STR(RECNO(),6)"});
}

TEST_F(DocumentSteps, CurrencySettlementsLoseTheirPostingFlag) {
    // WAL.DBF at the root clears ZAP and leaves the leading blanks of "  K1".
    marker("WAL.DBF");
    create(kMonth, "fa_n", fields("fa_n"), {entry("  K1", day(2026, 3, 2))});
    ASSERT_TRUE(fa_n_step(s(), kMonth));
    EXPECT_EQ(column(kSettlementsArea, "ZAP"), std::vector<std::string>{""});
    EXPECT_EQ(column(kSettlementsArea, "ODB"), std::vector<std::string>{"  K1"});
}

TEST_F(DocumentSteps, SettlementsOfTheYearTwoThousandsFive) {
    // In folder 00\05, 2000-05-02 stays and 1905-05-03 moves a century forward to 2005-05-03.
    create("00\\05", "fa_n", fields("fa_n"),
           {entry("K1", day(2000, 5, 2)), entry("K2", day(1905, 5, 3))});
    ASSERT_TRUE(fa_n_step(s(), "00\\05"));
    EXPECT_EQ(column(kSettlementsArea, "DATA"), (std::vector<std::string>{"20000502", "20050503"}));
}

TEST_F(DocumentSteps, SettlementsWithAShortTermAreRebuilt) {
    // TEZ at 3 digits rebuilds, keeping both entries.
    create(kMonth, "fa_n", fields("fa_n", {}, {}, {kShortTerm}),
           {entry("K1", day(2026, 3, 2)), entry("K2", day(2026, 3, 2))});
    ASSERT_TRUE(fa_n_step(s(), kMonth));
    EXPECT_FALSE(has(kSettlementsArea, "XOLD"));
    EXPECT_EQ(column(kSettlementsArea, "ODB").size(), 2u);
}

TEST_F(DocumentSteps, BusySettlementsArePassedOverQuietly) {
    create(kMonth, "fa_n", fields("fa_n"), {entry("K1", day(2026, 3, 2))});
    // other holds fa_n.dbf; the step returns true, leaves the area free, and shows no
    // "niedostepny" message.
    auto other = db.open_other("26/03/fa_n.dbf");
    std::vector<std::string>& seen = db.watch_message_row();
    EXPECT_TRUE(fa_n_step(s(), kMonth));
    EXPECT_FALSE(s().areas().area(kSettlementsArea).in_use());
    for (const std::string& message : seen) {
        EXPECT_EQ(message.find("niedostepny"), std::string::npos);
    }
}

TEST_F(DocumentSteps, APortableComputersSettlementsReplaceTheMonths) {
    create(kMonth, "fa_n", fields("fa_n"), {entry("K1", day(2026, 3, 2))});
    // A fa_n in NOTE holding P1 and P2 takes the month's place and is then removed.
    create("NOTE", "fa_n", fields("fa_n"),
           {entry("P1", day(2026, 3, 2)), entry("P2", day(2026, 3, 2))});
    ASSERT_TRUE(fa_n_step(s(), kMonth));
    EXPECT_EQ(column(kSettlementsArea, "ODB"), (std::vector<std::string>{"P1", "P2"}));
    EXPECT_FALSE(db.tree().exists("NOTE/fa_n.dbf"));
}

TEST_F(DocumentSteps, APortableCopyWithoutPartnerKindIsOnlyRemoved) {
    create(kMonth, "fa_n", fields("fa_n"), {entry("K1", day(2026, 3, 2))});
    // A NOTE copy with only ODB leaves the month's K1 and is removed all the same.
    create("NOTE", "fa_n", {{"ODB", 'C', 8, 0}}, {{{{"ODB", text("P1")}}}});
    ASSERT_TRUE(fa_n_step(s(), kMonth));
    EXPECT_EQ(column(kSettlementsArea, "ODB"), std::vector<std::string>{"K1"});
    EXPECT_FALSE(db.tree().exists("NOTE/fa_n.dbf"));
}

TEST_F(DocumentSteps, ASavedSettlementCopyIsPutBack) {
    create(kMonth, "fa_n", fields("fa_n"), {entry("K1", day(2026, 3, 2))});
    // FA_N_ in the month folder, holding S1, replaces the month's K1.
    create(kMonth, "FA_N_", fields("fa_n"), {entry("S1", day(2026, 3, 2))});
    ASSERT_TRUE(fa_n_step(s(), kMonth));
    EXPECT_EQ(column(kSettlementsArea, "ODB"), std::vector<std::string>{"S1"});
}

TEST_F(DocumentSteps, LedgerJournalIsMadeWhenMissing) {
    // Only the folder exists; the step makes fa_nx with R_CZAS and its one index.
    db.tree().folder("26/03");
    ASSERT_TRUE(fa_nx_step(s(), kMonth));
    EXPECT_TRUE(has(kLedgerArea, "R_CZAS"));
    expect_indexes(kLedgerArea, {"DTOS(r_data)+r_czas+fa_nx->zap+STR(RECNO(),6)"});
}

TEST_F(DocumentSteps, LedgerBookingDatesAreWrittenAgain) {
    // Record 1 has a booking date; record 2 has none until 20260231 is written raw below.
    create(kMonth, "fa_nx", fields("fa_nx"),
           {{{{"R_DATA", day(2026, 3, 5)}, {"R_CZAS", text("10:00:00")}}},
            {{{"R_CZAS", text("11:00:00")}}}});
    {
        // Another program left a date no calendar has.
        auto t = db.open_other("26/03/fa_nx.dbf", fs::ShareMode::exclusive);
        ASSERT_TRUE(t);
        ASSERT_TRUE(t->go_to(2).ok());
        // set_raw writes the eight characters as they are, with no date check.
        ASSERT_TRUE(t->set_raw(*t->field_index("R_DATA"), "20260231").ok());
        ASSERT_TRUE(t->close().ok());
    }
    // Not rebuilt: the impossible date is blanked to eight spaces and 20260305 stays.
    ASSERT_TRUE(fa_nx_step(s(), kMonth));
    EXPECT_TRUE(has(kLedgerArea, "XOLD"));
    table::Table& t = table_in(kLedgerArea);
    ASSERT_TRUE(t.go_to(2).ok());
    EXPECT_EQ(t.raw_field(*t.field_index("R_DATA")), "        ");
    EXPECT_EQ(column(kLedgerArea, "R_DATA"), (std::vector<std::string>{"20260305", ""}));
}

TEST_F(DocumentSteps, LedgerWithoutRateDateIsRebuilt) {
    // Without DATA_KURSU the ledger is rebuilt and gains it.
    create(kMonth, "fa_nx", fields("fa_nx", {}, {"DATA_KURSU"}), {{{{"ODB", text("K1")}}}});
    ASSERT_TRUE(fa_nx_step(s(), kMonth));
    EXPECT_FALSE(has(kLedgerArea, "XOLD"));
    EXPECT_TRUE(has(kLedgerArea, "DATA_KURSU"));
}

TEST_F(DocumentSteps, SettlementScratchCopiesGo) {
    // FA_N_.DBF and fa_r_.dbf go whatever their case; fa_n.dbf stays.
    db.tree().file("26/03/FA_N_.DBF", "x");
    db.tree().file("26/03/fa_r_.dbf", "x");
    db.tree().file("26/03/fa_n.dbf", "x");
    EXPECT_TRUE(settlement_scratch_step(s(), kMonth));
    EXPECT_EQ(db.tree().names_in("26/03"), std::vector<std::string>{"fa_n.dbf"});
}

// --- pk ---

Record account(const std::string& nrkon, bool deleted = false) {
    // An account with XOLD, deleted when asked.
    return {{{"NRKON", text(nrkon)}, {"XOLD", text("old")}}, deleted};
}

TEST_F(DocumentSteps, OneCharacterAccountsAreDroppedInTheRebuild) {
    // The chart starts with the one-character 1, so it is rebuilt: 1, 2 and "3 " are dropped as
    // one character once trimmed, 202 as deleted, and "  201" comes out as 201.
    create(kMonth, "pk", fields("pk"),
           {account("1"), account("  201"), account("2"), account("202", true), account("3 ")});
    ASSERT_TRUE(pk_step(s(), kMonth));
    EXPECT_FALSE(has(kAccountsArea, "XOLD"));
    EXPECT_EQ(column(kAccountsArea, "NRKON"), std::vector<std::string>{"201"});
    expect_indexes(kAccountsArea, {"nrkon"});
}

TEST_F(DocumentSteps, AccountsKeptWhenTheChartStartsWithAFullAccount) {
    // Starting with " 201", the chart is not rebuilt; the leading blank goes and 2 stays.
    create(kMonth, "pk", fields("pk"), {account(" 201"), account("2")});
    ASSERT_TRUE(pk_step(s(), kMonth));
    EXPECT_TRUE(has(kAccountsArea, "XOLD"));
    EXPECT_EQ(column(kAccountsArea, "NRKON"), (std::vector<std::string>{"201", "2"}));
}

TEST_F(DocumentSteps, CurrencyChartWithoutClosingBalanceIsRebuilt) {
    // With WAL.DBF, a chart lacking SK_WN is rebuilt and gains it.
    marker("WAL.DBF");
    create(kMonth, "pk", fields("pk", {}, {"SK_WN"}), {account("201")});
    ASSERT_TRUE(pk_step(s(), kMonth));
    EXPECT_TRUE(has(kAccountsArea, "SK_WN"));
}

TEST_F(DocumentSteps, AnEmptyChartGetsOneBlankAccount) {
    // An empty chart comes out with one record whose NRKON is blank.
    create(kMonth, "pk", fields("pk"), {});
    ASSERT_TRUE(pk_step(s(), kMonth));
    EXPECT_EQ(column(kAccountsArea, "NRKON"), std::vector<std::string>{""});
}

TEST_F(DocumentSteps, BusyChartEndsTheRun) {
    create(kMonth, "pk", fields("pk"), {account("201")});
    // other holds pk.dbf, so the step returns false and the messages name 26\03\pk.
    auto other = db.open_other("26/03/pk.dbf");
    std::vector<std::string>& seen = db.watch_message_row();
    EXPECT_FALSE(pk_step(s(), kMonth));
    EXPECT_NE(std::find(seen.begin(), seen.end(), "Plik 26\\03\\pk niedostepny"), seen.end());
}

}  // namespace
}  // namespace vq5::db
