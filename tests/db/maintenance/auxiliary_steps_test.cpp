// The maintenance of the smaller company tables: each made where its marker file asks, brought
// to the current layout, cleaned and indexed (indexes sound by the engine's checker), left
// alone or ending the run when another station holds it, as each table's rule says.
#include "db/maintenance/auxiliary_steps.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "db/catalog/catalog_auxiliary.h"
#include "db/db_session.h"
#include "db/full_disk.h"
#include "db/primitives/net_use.h"
#include "db/sign_on_station.h"
#include "platform/table/ntx_checker.h"
#include "state/first_values.h"

namespace vq5::db {
namespace {

using testing::DbSession;
using Row = std::map<std::string, Value>;

// Builds a text Value from a C string for the row literals below.
Value text(const char* t) {
    return Value::text(t);
}

// A data directory with the company record in area 1 and the month 26\03.
struct Directory {
    // Builds the shared starting state: the public variables, station 4 and month 26\03, a company
    // file whose slots include station 4, that company opened in area 1, and the month folder
    // 26/03.
    Directory() {
        state::create_public_variables(db.s());
        db.s().vars().set("STACJA", Value::number(4));
        db.s().vars().set("HH", text("26\\03"));
        // The slot list names station 4, the same number given to STACJA above.
        testing::make_company(db.path("firma.dbf"), testing::slots_with({4}), "HURTOWNIA");
        // Area 1 is selected first, so NET_USE opens the company record there.
        db.s().areas().select(1);
        EXPECT_TRUE(NET_USE(db.s(), "firma", "firma", false, 1));
        // The folder is written with '/', while every step below is passed the same month as
        // "26\\03".
        db.tree().folder("26/03");
    }

    // Writes a marker file with one character of content at the root of the data directory; the
    // steps below act on its presence.
    void marker(const std::string& name) { db.tree().file(name, "x"); }

    // Makes a table file with the given fields and appends one record per row, setting each named
    // field; with delete_all every appended record is also marked deleted. A failing ASSERT here
    // ends only this helper, not the calling test.
    void table(const std::string& file, const std::vector<table::FieldDef>& fields,
               const std::vector<Row>& rows, bool delete_all = false) {
        db.make_table(file, fields);
        // The rows go in through an exclusive handle outside the session, before any step sees the
        // file.
        auto t = db.open_other(file, fs::ShareMode::exclusive);
        for (const Row& row : rows) {
            ASSERT_TRUE(t->append_blank().ok());
            for (const auto& [name, value] : row) {
                // The streamed field name tells which set failed.
                ASSERT_TRUE(t->set(*t->field_index(name), value).ok()) << name;
            }
            if (delete_all) {
                ASSERT_TRUE(t->set_deleted(true).ok());
            }
        }
        // The handle is closed so the file is free when the step opens it; the Busy tests keep a
        // second handle open to get the opposite case.
        ASSERT_TRUE(t->close().ok());
    }

    // Fields of the catalogue's current layout for the named auxiliary table, under a default Site
    // with no marker files.
    std::vector<table::FieldDef> layout_of(std::string_view name) {
        return layout_fields(*auxiliary_table(name).layout, Site{});
    }

    // Every record of a table file as "deleted? field=value ..." over the named fields.
    std::vector<std::string> records(const std::string& file,
                                     const std::vector<std::string>& fields) {
        std::vector<std::string> out;
        auto t = db.open_other(file);
        // A file that cannot be opened gives an empty list, which reads the same as a table with
        // no records.
        if (!t) return out;
        // Records are read in physical order, 1 through known_count.
        for (std::uint32_t r = 1; r <= t->known_count(); ++r) {
            EXPECT_TRUE(t->go_to(r).ok());
            // A deleted record starts with "*" and no space, so a deleted record with MAG 1 and
            // INDEKS A reads "*1 A".
            std::string line = t->deleted() ? "*" : "";
            for (const std::string& f : fields) {
                const std::optional<int> i = t->field_index(f);
                // No space goes before the first field, even after the "*"; values are trimmed, so
                // a blank field still leaves its separator, as in "1  X" where NAZWA is blank. A
                // field the table lacks shows as "?".
                line += (line.empty() || line == "*" ? "" : " ") +
                        (i ? trim(t->raw_field(*i)) : std::string("?"));
            }
            out.push_back(line);
        }
        return out;
    }

    std::string field_of(const std::string& file, const std::string& name) {
        auto t = db.open_other(file);
        const std::optional<int> i = t->field_index(name);
        // A field the table lacks gives ""; otherwise the type letter and width, so a character
        // field of width 10 gives "C10".
        if (!i) return "";
        return std::string(1, t->field(*i).type) + std::to_string(t->field(*i).width);
    }

    // Each index file is sound and holds one item per record.
    void indexes_sound(const std::vector<std::string>& files, std::uint64_t items) {
        for (const std::string& f : files) {
            // check_ntx reads the index file itself; the first fault, if any, is streamed with the
            // file name.
            const table::NtxCheckReport report = table::check_ntx(db.path(f));
            EXPECT_TRUE(report.ok())
                << f << ": " << (report.faults.empty() ? "" : report.faults[0]);
            EXPECT_EQ(report.items, items) << f;
        }
    }

    // Returned by reference and taken before a step runs, so the messages that step shows can be
    // searched afterwards.
    std::vector<std::string>& messages() { return db.watch_message_row(); }

    DbSession db;
};

// Each TEST_F gets a fresh Directory through this base; the looped tests below make their own
// Directory per case.
class AuxiliarySteps : public ::testing::Test, protected Directory {};

TEST_F(AuxiliarySteps, LanguagesAreFilledWhenNew) {
    // Only the marker exists: neither as_ex0.dbf nor as_ex.dbf has been made.
    marker("AS_EX.TXT");
    ASSERT_TRUE(foreign_name_step(db.s(), "26\\03"));
    // The new as_ex0 holds the four JEZYK values A, F, N and S, while as_ex is made empty; the
    // index checks expect 4 and 0 items.
    EXPECT_EQ(records("as_ex0.dbf", {"JEZYK"}), (std::vector<std::string>{"A", "F", "N", "S"}));
    EXPECT_EQ(records("as_ex.dbf", {"JEZYK"}).size(), 0u);
    indexes_sound({"as_ex0.ntx"}, 4);
    indexes_sound({"as_ex.ntx"}, 0);
    // Areas 126 and 125 are both free once the step returns.
    EXPECT_FALSE(db.s().areas().area(126).in_use());
    EXPECT_FALSE(db.s().areas().area(125).in_use());
}

TEST_F(AuxiliarySteps, NamesWithoutLanguagesBecomeEnglishOfTheMainWarehouse) {
    marker("AS_EX.TXT");
    // The old table lacks JEZYK and MAG; after the step its one record reads JEZYK A and MAG 1
    // with INDEKS and NAZWA_EX kept.
    table("as_ex.dbf", {{"INDEKS", 'C', 8}, {"NAZWA_EX", 'C', 30}},
          {{{"INDEKS", text("A1")}, {"NAZWA_EX", text("Eggs")}}});
    ASSERT_TRUE(foreign_name_step(db.s(), "26\\03"));
    EXPECT_EQ(records("as_ex.dbf", {"JEZYK", "MAG", "INDEKS", "NAZWA_EX"}),
              (std::vector<std::string>{"A 1 A1 Eggs"}));
    indexes_sound({"as_ex.ntx"}, 1);
}

TEST_F(AuxiliarySteps, BusyForeignNamesAreSkipped) {
    marker("AS_EX.TXT");
    table("as_ex0.dbf", layout_of("as_ex0"), {{{"JEZYK", text("A")}}});
    // other holds as_ex0.dbf for the rest of the test; the step still returns true, shows the busy
    // message and goes on to make as_ex.ntx.
    auto other = db.open_other("as_ex0.dbf");
    auto& seen = messages();
    EXPECT_TRUE(foreign_name_step(db.s(), "26\\03"));
    EXPECT_NE(std::find(seen.begin(), seen.end(), "Ktos uzywa AS_EX0.DBF"), seen.end());
    EXPECT_TRUE(db.tree().exists("as_ex.ntx"));  // the names went on
}

TEST_F(AuxiliarySteps, BatchesWithoutWarehouseGoEarlyInTheMonth) {
    // Each case gives the day of March 2026 on the clock, whether PACK20.TXT is present, and MAG
    // and INDEKS of the records expected to remain.
    struct Case {
        const char* what;
        int day;
        bool pack_marker;
        std::vector<std::string> expected;
    };
    // The record with a blank MAG is gone on the 2nd and 3rd, kept on the 15th, and gone on the
    // 15th when PACK20.TXT is there; the other two stay in every case.
    for (const Case& c :
         {Case{"the 2nd", 2, false, {"1 A", "2 B"}}, Case{"the 3rd", 3, false, {"1 A", "2 B"}},
          Case{"the 15th", 15, false, {"1 A", "X", "2 B"}},
          Case{"asked by PACK20.TXT", 15, true, {"1 A", "2 B"}}}) {
        SCOPED_TRACE(c.what);
        // A fresh Directory per case, so the markers and table of one case never reach the next;
        // the fixture's own directory stays unused here.
        Directory d;
        d.db.clock().set(*make_date(2026, 3, c.day), 0);
        d.marker("PARTIA20.TXT");
        if (c.pack_marker) d.marker("PACK20.TXT");
        d.table("partia20.dbf", d.layout_of("partia20"),
                {{{"MAG", text("1")}, {"INDEKS", text("A")}},
                 {{"MAG", text(" ")}, {"INDEKS", text("X")}},
                 {{"MAG", text("2")}, {"INDEKS", text("B")}}});
        ASSERT_TRUE(batch_step(d.db.s(), "26\\03"));
        EXPECT_EQ(d.records("partia20.dbf", {"MAG", "INDEKS"}), c.expected);
        // Both batch indexes hold one item per remaining record: 2, or 3 on the plain 15th.
        d.indexes_sound({"partia20.ntx", "partia21.ntx"}, c.expected.size());
        // After the step PACK20.TXT is gone in every case, and pack20.tx exists only in the case
        // that had the marker.
        EXPECT_EQ(d.db.tree().exists("pack20.tx"), c.pack_marker);
        EXPECT_FALSE(d.db.tree().exists("PACK20.TXT"));
    }
}

TEST_F(AuxiliarySteps, BatchesAllDeletedAreEmptied) {
    marker("PARTIA20.TXT");
    // delete_all marks both records deleted; the step leaves a table with no records at all.
    table("partia20.dbf", layout_of("partia20"), {{{"MAG", text("1")}}, {{"MAG", text("2")}}},
          true);
    ASSERT_TRUE(batch_step(db.s(), "26\\03"));
    EXPECT_EQ(db.records_in("partia20.dbf"), 0u);
}

// Removing batches writes the table anew beside the old one; a disk that fills up meanwhile
// leaves the batches and the request as they were, names the table, and the run goes on.
TEST_F(AuxiliarySteps, BatchesOnAFullDiskStayAsTheyWere) {
    testing::FullDisk disk(db);
    // FullDisk needs root to set up its small file system; without it the test is skipped.
    if (!disk.ready()) GTEST_SKIP() << "a small file system needs root";
    marker("PARTIA20.TXT");
    marker("PACK20.TXT");
    std::vector<Row> rows;
    // 600 records, of which every tenth (i = 0, 10, ..., 590) has a blank MAG: 60 records for the
    // removal PACK20.TXT asks for.
    for (int i = 0; i < 600; ++i) {
        rows.push_back({{"MAG", text(i % 10 == 0 ? " " : "1")},
                        {"INDEKS", Value::text("I" + std::to_string(i))}});
    }
    table("partia20.dbf", layout_of("partia20"), rows);
    const std::string before = db.tree().read("partia20.dbf");
    // Leaves 4096 bytes free before the step runs.
    disk.leave(4 * 1024);
    auto& seen = messages();
    // The step still returns true: a write error on this table does not end the run.
    EXPECT_TRUE(batch_step(db.s(), "26\\03"));
    EXPECT_TRUE(disk.said(seen, "Blad zapisu partia20.dbf"));
    // The table keeps its bytes, PACK20.TXT is still there, no copy is left beside it, and area
    // 202 is free.
    EXPECT_EQ(db.tree().read("partia20.dbf"), before);
    EXPECT_TRUE(db.tree().exists("PACK20.TXT"));
    EXPECT_EQ(disk.left_beside(), std::vector<std::string>{});
    EXPECT_FALSE(db.s().areas().area(202).in_use());
}

TEST_F(AuxiliarySteps, BatchesAreCreatedWithTheSitesWidth) {
    marker("PARTIA20.TXT");
    // PARTIA10.TXT makes PARTIA in the new table 10 wide, shown as "C10".
    marker("PARTIA10.TXT");
    ASSERT_TRUE(batch_step(db.s(), "26\\03"));
    EXPECT_EQ(field_of("partia20.dbf", "PARTIA"), "C10");
}

TEST_F(AuxiliarySteps, BusyBatchesAreSkipped) {
    marker("PARTIA20.TXT");
    table("partia20.dbf", layout_of("partia20"), {});
    auto other = db.open_other("partia20.dbf");
    auto& seen = messages();
    // A busy batch table is passed over: the step returns true and the last message names
    // PARTIA20.DBF.
    EXPECT_TRUE(batch_step(db.s(), "26\\03"));
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.back(), "Ktos uzywa PARTIA20.DBF");
}

// Lookup tables: made where asked, rebuilt to the current layout, indexed, and ending the run
// with their message when another station holds them.
TEST_F(AuxiliarySteps, LookupTablesAreMadeWhereAsked) {
    // The supplier list's marker is DOSTAWCY.XXX, not a .TXT name like the other two.
    marker("AS_ZB.TXT");
    marker("WAL.TXT");
    marker("DOSTAWCY.XXX");
    ASSERT_TRUE(bar_code_alias_step(db.s(), "26\\03"));
    ASSERT_TRUE(exchange_rate_step(db.s(), "26\\03"));
    ASSERT_TRUE(supplier_list_step(db.s(), "26\\03"));
    // All three tables exist afterwards and their five index files are sound with no items.
    for (const char* f : {"as_zb.dbf", "wal.dbf", "dostawcy.dbf"}) EXPECT_TRUE(db.tree().exists(f));
    indexes_sound({"as_zb.ntx", "as_zb2.ntx", "wal.ntx", "wal2.ntx", "dostawcy.ntx"}, 0);
    EXPECT_FALSE(db.s().areas().area(32).in_use());
    EXPECT_FALSE(db.s().areas().area(232).in_use());
}

TEST_F(AuxiliarySteps, LookupTablesAreNotMadeUnasked) {
    // With no marker files each step still returns true and makes nothing.
    ASSERT_TRUE(bar_code_alias_step(db.s(), "26\\03"));
    ASSERT_TRUE(exchange_rate_step(db.s(), "26\\03"));
    ASSERT_TRUE(supplier_list_step(db.s(), "26\\03"));
    for (const char* f : {"as_zb.dbf", "wal.dbf", "dostawcy.dbf"})
        EXPECT_FALSE(db.tree().exists(f));
}

TEST_F(AuxiliarySteps, LookupTablesOfAnOldLayoutAreRebuilt) {
    // wal.dbf has DATA where the current layout has DATA_KURSU, dostawcy.dbf a 50-wide WIEPRZOWE;
    // no marker asks for either, yet both are rebuilt.
    table("wal.dbf", {{"WALUTA", 'C', 3}, {"DATA", 'D', 8}, {"KURS", 'N', 12, 6}},
          {{{"WALUTA", text("EUR")}, {"DATA", Value::date(*make_date(2026, 3, 1))}},
           {{"WALUTA", text("EUR")}, {"DATA", Value::date(*make_date(2026, 3, 2))}}});
    table("dostawcy.dbf", {{"DATA", 'D', 8}, {"WIEPRZOWE", 'C', 50}},
          {{{"WIEPRZOWE", text("Kowalski")}}});
    ASSERT_TRUE(exchange_rate_step(db.s(), "26\\03"));
    ASSERT_TRUE(supplier_list_step(db.s(), "26\\03"));
    EXPECT_EQ(field_of("wal.dbf", "DATA_KURSU"), "D8");
    // The rebuilt wal keeps both DATA values alongside the new DATA_KURSU.
    EXPECT_EQ(records("wal.dbf", {"WALUTA", "DATA"}),
              (std::vector<std::string>{"EUR 20260301", "EUR 20260302"}));
    EXPECT_EQ(field_of("dostawcy.dbf", "WIEPRZOWE"), "C100");
    // WIEPRZOWE keeps Kowalski at width 100; INDYCZE is new and blank, so the line ends with the
    // separator and an empty value.
    EXPECT_EQ(records("dostawcy.dbf", {"WIEPRZOWE", "INDYCZE"}),
              (std::vector<std::string>{"Kowalski "}));
    indexes_sound({"wal.ntx", "wal2.ntx"}, 2);
}

TEST_F(AuxiliarySteps, BarCodeAliasesFollowTheBarCodeWidthOnAFullRebuild) {
    // KOD16.TXT asks for 16-wide bar codes; the table has 13-wide KOD13DISP and KOD13.
    marker("KOD16.TXT");
    table("as_zb.dbf", {{"KOD13DISP", 'C', 13}, {"KOD13", 'C', 13}, {"MAG", 'C', 1}},
          {{{"KOD13DISP", text("111")}, {"KOD13", text("222")}}});
    ASSERT_TRUE(bar_code_alias_step(db.s(), "26\\03"));
    EXPECT_EQ(field_of("as_zb.dbf", "KOD13"), "C13");  // only a full rebuild widens them
    // WWW "3" makes the next run a full rebuild; only then do both fields become C16, keeping 111
    // and 222.
    db.s().vars().set("WWW", text("3"));
    ASSERT_TRUE(bar_code_alias_step(db.s(), "26\\03"));
    EXPECT_EQ(field_of("as_zb.dbf", "KOD13"), "C16");
    EXPECT_EQ(field_of("as_zb.dbf", "KOD13DISP"), "C16");
    EXPECT_EQ(records("as_zb.dbf", {"KOD13DISP", "KOD13"}), (std::vector<std::string>{"111 222"}));
}

TEST(AuxiliaryStep, BusyLookupTablesEndTheRun) {
    struct Case {
        const char* file;
        // Each of the three lookup steps fits this pointer, taking the session and the month.
        bool (*step)(Session&, std::string_view);
        const char* message;
    };
    for (const Case& c :
         {Case{"as_zb.dbf", bar_code_alias_step, "Plik as_zb.dbf niedostepny"},
          Case{"wal.dbf", exchange_rate_step, "Plik wal.dbf niedostepny"},
          Case{"dostawcy.dbf", supplier_list_step, "Plik dostawcy.dbf niedostepny"}}) {
        SCOPED_TRACE(c.file);
        Directory d;
        // A one-field table is enough: it only has to exist and be held open by other.
        d.table(c.file, {{"X", 'C', 1}}, {});
        auto other = d.db.open_other(c.file);
        auto& seen = d.messages();
        // A busy lookup table ends the run: the step returns false and the last message is the
        // case's.
        EXPECT_FALSE(c.step(d.db.s(), "26\\03"));
        ASSERT_FALSE(seen.empty());
        EXPECT_EQ(seen.back(), c.message);
        EXPECT_EQ(d.db.keys().elapsed_ms(), 1000 + 1000);  // one attempt, then the message
    }
}

TEST_F(AuxiliarySteps, PackagingGainsItsKeptMark) {
    // opak.dbf has no X field and no opak.ntx exists; the step adds X and fills it with "X" in
    // both records.
    table("opak.dbf", {{"MAG", 'C', 1}, {"NAZWA", 'C', 30}, {"CENA", 'N', 6, 2}},
          {{{"MAG", text("2")}, {"NAZWA", text("Skrzynka")}}, {{"MAG", text("1")}}});
    ASSERT_TRUE(packaging_step(db.s(), "26\\03"));
    EXPECT_EQ(records("opak.dbf", {"MAG", "NAZWA", "X"}),
              (std::vector<std::string>{"2 Skrzynka X", "1  X"}));
    indexes_sound({"opak.ntx"}, 2);
    EXPECT_FALSE(db.s().areas().area(19).in_use());
}

TEST_F(AuxiliarySteps, PackagingWithItsIndexIsLeftAlone) {
    table("opak.dbf", {{"MAG", 'C', 1}}, {{{"MAG", text("2")}}});
    // An existing opak.ntx leaves the table untouched: the file keeps its bytes and X is not
    // added.
    db.tree().file("opak.ntx", "old index");
    ASSERT_TRUE(packaging_step(db.s(), "26\\03"));
    EXPECT_EQ(db.tree().read("opak.ntx"), "old index");
    EXPECT_EQ(field_of("opak.dbf", "X"), "");
}

TEST_F(AuxiliarySteps, CurrencyTableIsIndexedAndLeftOpen) {
    // J_WALUTA "T" asks for the currency table; p23.dbf lives in the month folder.
    db.s().vars().set("J_WALUTA", text("T"));
    table("26/03/p23.dbf", {{"WALUTA", 'C', 3}, {"KURS", 'N', 10, 4}},
          {{{"WALUTA", text("USD")}}, {{"WALUTA", text("EUR")}}});
    ASSERT_TRUE(currency_step(db.s(), "26\\03"));
    // The table stays open in area 12 under alias p23 with exactly one index, whose file holds
    // both records.
    table::Area& p23 = db.s().areas().area(12);
    ASSERT_TRUE(p23.in_use());
    EXPECT_EQ(p23.alias(), "p23");
    EXPECT_EQ(p23.index_count(), 1);
    indexes_sound({"26/03/p23.ntx"}, 2);
}

TEST_F(AuxiliarySteps, WithoutCurrenciesThereIsNoCurrencyTable) {
    // With J_WALUTA "N" the step turns JEST_WALUTA from "T" to "N" and builds no index.
    db.s().vars().set("J_WALUTA", text("N"));
    db.s().vars().set("JEST_WALUTA", text("T"));
    table("26/03/p23.dbf", {{"WALUTA", 'C', 3}}, {});
    ASSERT_TRUE(currency_step(db.s(), "26\\03"));
    EXPECT_EQ(db.s().vars().get("JEST_WALUTA").as_text(), "N");
    EXPECT_FALSE(db.tree().exists("26/03/p23.ntx"));
}

TEST_F(AuxiliarySteps, BusyCurrencyTableEndsTheRun) {
    db.s().vars().set("J_WALUTA", text("T"));
    table("26/03/p23.dbf", {{"WALUTA", 'C', 3}}, {});
    auto other = db.open_other("26/03/p23.dbf");
    auto& seen = messages();
    EXPECT_FALSE(currency_step(db.s(), "26\\03"));
    ASSERT_FALSE(seen.empty());
    // The message names the table by its DOS path without extension.
    EXPECT_EQ(seen.back(), "Plik 26\\03\\p23 niedostepny");
}

// A full rebuild keeps one discount per customer, warehouse and item, moved to the main
// warehouse where CBIEG.MAG asks, each with a salesman from the customer register.
TEST_F(AuxiliarySteps, DiscountsAreCleanedOnAFullRebuild) {
    // WWW "3" makes this a full rebuild; J_MAG_GLOW "1" is the MAG the records end up at, and
    // hlp/komu.txt is an empty file.
    db.s().vars().set("WWW", text("3"));
    db.s().vars().set("J_MAG_GLOW", text("1"));
    marker("CBIEG.MAG");
    db.tree().file("hlp/komu.txt", "");
    // All four records are at MAG 3: K2 with A twice at RABAT 5 and 9, K1 with A and KOMU JAN, and
    // one with blank ODB and INDEKS B.
    table("hlp/rabat.dbf",
          {{"ODB", 'C', 8},
           {"MAG", 'C', 1},
           {"INDEKS", 'C', 8},
           {"KOMU", 'C', 8},
           {"RABAT", 'N', 6, 2}},
          {{{"ODB", text("K2")},
            {"MAG", text("3")},
            {"INDEKS", text("A")},
            {"RABAT", Value::number(5, 2)}},
           {{"ODB", text("K1")},
            {"MAG", text("3")},
            {"INDEKS", text("A")},
            {"KOMU", text("JAN")},
            {"RABAT", Value::number(7, 2)}},
           {{"ODB", text("K2")},
            {"MAG", text("3")},
            {"INDEKS", text("A")},
            {"RABAT", Value::number(9, 2)}},
           {{"MAG", text("3")}, {"INDEKS", text("B")}}});
    std::vector<std::string> asked;
    // Records its first argument beside M_ODB, checks that cBieg is the current area, and writes
    // OLA into KOMU there.
    db.s().procedures().add("Rep_komu_W_zo", [&asked](Session& s, Args& a) {
        asked.push_back(a.at(0).as_text() + "=" + s.vars().get("M_ODB").as_text());
        table::Area& cbieg = s.areas().current();
        EXPECT_EQ(cbieg.alias(), "cBieg");
        EXPECT_TRUE(cbieg.set("KOMU", Value::text("OLA")));
        return Value();
    });
    ASSERT_TRUE(discount_step(db.s(), "26\\03"));
    // Two calls, both for K2 padded to 8; the record with KOMU JAN and the one with blank ODB
    // bring no call.
    EXPECT_EQ(asked, (std::vector<std::string>{"K2      =K2      ", "K2      =K2      "}));
    // The blank-ODB record keeps a blank RABAT; K1 keeps JAN and 7.00; of the K2 pair only 5.00
    // stays and gets OLA; every kept record has MAG 1.
    EXPECT_EQ(records("hlp/rabat.dbf", {"ODB", "MAG", "INDEKS", "KOMU", "RABAT"}),
              (std::vector<std::string>{"1 B  ", "K1 1 A JAN 7.00", "K2 1 A OLA 5.00"}));
    indexes_sound({"hlp/rabat.ntx"}, 3);
    // No rabat_.dbf is left in hlp and area 88 is free.
    EXPECT_FALSE(db.tree().exists("hlp/rabat_.dbf"));
    EXPECT_FALSE(db.s().areas().area(88).in_use());
}

// The discounts are written beside the table; a disk that fills up meanwhile leaves them as
// they were, names the table, and the run goes on.
TEST_F(AuxiliarySteps, DiscountsOnAFullDiskStayAsTheyWere) {
    testing::FullDisk disk(db);
    if (!disk.ready()) GTEST_SKIP() << "a small file system needs root";
    db.s().vars().set("WWW", text("3"));
    std::vector<Row> rows;
    // 400 records of 8+1+8+200 field bytes plus the deletion byte, 218 each, about 87 200 bytes
    // against 49 152 left; every ODB differs, so nothing is dropped.
    for (int i = 0; i < 400; ++i) {
        rows.push_back({{"ODB", Value::text("K" + std::to_string(i))}, {"MAG", text("1")},
                        {"INDEKS", text("A")}, {"OPIS", Value::text(std::string(200, 'x'))}});
    }
    table("hlp/rabat.dbf", {{"ODB", 'C', 8}, {"MAG", 'C', 1}, {"INDEKS", 'C', 8}, {"OPIS", 'C', 200}},
          rows);
    const std::string before = db.tree().read("hlp/rabat.dbf");
    disk.leave(48 * 1024);
    auto& seen = messages();
    // A write error on the discounts leaves the step returning true and hlp holding only the
    // original table.
    EXPECT_TRUE(discount_step(db.s(), "26\\03"));
    EXPECT_TRUE(disk.said(seen, "Blad zapisu hlp\\rabat.dbf"));
    EXPECT_EQ(db.tree().read("hlp/rabat.dbf"), before);
    EXPECT_EQ(disk.left_beside("hlp"), std::vector<std::string>{});
    EXPECT_FALSE(db.s().areas().area(88).in_use());
}

TEST_F(AuxiliarySteps, DiscountsWaitForAFullRebuild) {
    // Two records with the same ODB: without WWW "3" both stay and no index file is made.
    table("hlp/rabat.dbf", {{"ODB", 'C', 8}, {"MAG", 'C', 1}, {"INDEKS", 'C', 8}},
          {{{"ODB", text("K1")}}, {{"ODB", text("K1")}}});
    ASSERT_TRUE(discount_step(db.s(), "26\\03"));
    EXPECT_EQ(db.records_in("hlp/rabat.dbf"), 2u);
    EXPECT_FALSE(db.tree().exists("hlp/rabat.ntx"));
}

}  // namespace
}  // namespace vq5::db
