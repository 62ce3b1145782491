// The stock-item step of the maintenance run on small month folders: the table rebuilt when
// the site's layout has moved on (values carried by name and kind), its records repaired, the
// consolidation of a full rebuild, the copy from a portable computer, the index files chosen by
// the site and sound by the engine's checker, the duplicate merge, and the table another
// station holds. An independent DBF reader reads the rebuilt table.
#include "db/maintenance/stock_item_step.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <map>

#include "db/catalog/catalog_stock_items.h"
#include "db/db_session.h"
#include "db/full_disk.h"
#include "db/maintenance/stock_item_consolidate.h"
#include "db/primitives/net_use.h"
#include "db/sign_on_station.h"
#include "platform/table/ntx_checker.h"
#include "state/first_values.h"
#include "support/shell.h"

namespace vq5::db {
namespace {

using testing::DbSession;

// The month folder with forward slashes, as the test helpers take paths; the step itself is given
// "26\\03", and its messages name tables with backslashes.
const char* const kMonth = "26/03";
const char* const kTable = "26/03/as.dbf";

using Row = std::map<std::string, Value>;

Value text(const char* t) {
    return Value::text(t);
}
// Numbers written into stored rows carry three decimals; expected values below are built with
// Value::number and compare by equality with what is read back.
Value num(double n) {
    return Value::number(n, 3);
}

// The fields a site with these marker files gets (flags decided as the rebuild decides them).
std::vector<table::FieldDef> layout_for(std::vector<std::string> files) {
    // The Site starts with no files, so layout_for({}) is the layout of a site without any marker
    // file, the layout most tests expect after a rebuild.
    Site site;
    site.files.insert(files.begin(), files.end());
    decide_stock_item_flags(site);
    return stock_item_fields(site);
}

// Takes the fields by value, so the caller's layout is left as it was; a name not in the layout
// removes nothing.
std::vector<table::FieldDef> without(std::vector<table::FieldDef> fields,
                                     std::initializer_list<const char*> names) {
    for (const char* name : names) {
        std::erase_if(fields, [name](const table::FieldDef& f) { return f.name == name; });
    }
    return fields;
}

// Replaces the whole definition of each field whose name matches, so kind, width and decimals all
// change; a name not in the layout adds nothing.
std::vector<table::FieldDef> changed(std::vector<table::FieldDef> fields, table::FieldDef to) {
    for (table::FieldDef& f : fields) {
        if (f.name == to.name) f = to;
    }
    return fields;
}

// Appends at the end without looking for a field of the same name.
std::vector<table::FieldDef> with(std::vector<table::FieldDef> fields, table::FieldDef added) {
    fields.push_back(std::move(added));
    return fields;
}

// One "NAME T W.D;" entry per field, in order; {"OP", 'N', 7, 2} gives "OP N 7.2;". Two listings
// are equal only when order, kinds, widths and decimals all match.
std::string listing(const std::vector<table::FieldDef>& fields) {
    std::string out;
    for (const table::FieldDef& f : fields) {
        out += f.name + " " + f.type + " " + std::to_string(f.width) + "." +
               std::to_string(f.decimals) + ";";
    }
    return out;
}

// A data directory with the company record open in area 1 and the month folder 26\03.
struct Folder {
    // Public variables are created before STACJA and HH are set, and then the company record is
    // opened in area 1.
    Folder() {
        state::create_public_variables(db.s());
        db.s().vars().set("STACJA", Value::number(3));
        db.s().vars().set("HH", text("26\\03"));
        company("HURTOWNIA TESTOWA");
    }

    // Closes area 1 first, ignoring the result since it may be empty, then writes firma.dbf again
    // with the given company name and reopens it; this lets a test switch the company after
    // construction. An ASSERT here ends only this helper.
    void company(const std::string& nodb) {
        (void)db.s().areas().close(1);
        testing::make_company(db.path("firma.dbf"), testing::slots_with({3}), nodb);
        db.s().areas().select(1);
        ASSERT_TRUE(NET_USE(db.s(), "firma", "firma", false, 1));
    }

    // Marker files go to the data directory's root, not into the month folder.
    void marker(const std::string& name) { db.tree().file(name, "x"); }

    // Creates the table, opens it exclusively and appends one blank record per row, setting only
    // the fields the row names; every other field stays blank. The streamed name tells which field
    // failed to be set.
    void stock(const std::vector<table::FieldDef>& fields, const std::vector<Row>& rows,
               const std::string& file = kTable) {
        db.make_table(file, fields);
        auto t = db.open_other(file, fs::ShareMode::exclusive);
        ASSERT_TRUE(t);
        for (const Row& row : rows) {
            ASSERT_TRUE(t->append_blank().ok());
            for (const auto& [name, value] : row) {
                ASSERT_TRUE(t->set(*t->field_index(name), value).ok()) << name;
            }
        }
        // The table is closed before the step runs, so the step can open it itself.
        ASSERT_TRUE(t->close().ok());
    }

    // The month is given with backslashes, the form the program uses for its folders.
    bool step() { return stock_items_step(db.s(), "26\\03"); }

    // Area 2 is where the step leaves the stock-item table, as the alias and exclusive checks in
    // the first test show.
    table::Area& as() { return db.s().areas().area(2); }

    // The table as another program reads it afterwards (the step's own exclusive open is
    // closed first): its fields and its live records.
    std::unique_ptr<table::Table> on_disk() {
        (void)db.s().areas().close(2);
        // A second handle on the same file, so the result reflects what was written to disk rather
        // than the area's state.
        return db.open_other(kTable);
    }

    // Copies name, kind, width and decimals into FieldDef values so the result can be compared
    // with listing(layout_for(...)).
    std::string fields_on_disk() {
        auto t = on_disk();
        std::vector<table::FieldDef> fields;
        for (const table::Field& f : t->fields()) {
            fields.push_back({f.name, f.type, f.width, f.decimals});
        }
        return listing(fields);
    }

    // One field of the table on disk, "OP N 7.2"; "" when it has no such field.
    std::string field_on_disk(const std::string& name) {
        auto t = on_disk();
        const std::optional<int> i = t->field_index(name);
        if (!i) return "";
        const table::Field& f = t->field(*i);
        return f.name + " " + f.type + " " + std::to_string(f.width) + "." +
               std::to_string(f.decimals);
    }

    // Walks record numbers 1 to known_count and skips deleted records, so a merge or consolidation
    // that marks records deleted shows as fewer rows. Each Row maps field name to value as stored,
    // text padded to the field width.
    std::vector<Row> live_records() {
        std::vector<Row> rows;
        auto t = on_disk();
        for (std::uint32_t r = 1; r <= t->known_count(); ++r) {
            EXPECT_TRUE(t->go_to(r).ok());
            if (t->deleted()) continue;
            Row row;
            for (int i = 0; i < t->field_count(); ++i) row[t->field(i).name] = t->get(i);
            rows.push_back(row);
        }
        return rows;
    }

    // Reads area 2, so it must be called before on_disk closes that area. Each entry is the file
    // name without directory, then the key, such as "as.ntx mag+indeks".
    std::vector<std::string> open_index_files() {
        std::vector<std::string> files;
        for (int i = 1; i <= as().index_count(); ++i) {
            const std::string path = as().index_path(i);
            files.push_back(path.substr(path.find_last_of('/') + 1) + " " + as().index_key(i));
        }
        return files;
    }

    // Each Folder owns its own session and data directory, so the loop-driven tests build a fresh
    // one per case.
    DbSession db;
};

class StockItemStep : public ::testing::Test, protected Folder {};

TEST_F(StockItemStep, AnEmptyTableIsRebuiltToTheSiteLayout) {
    stock({{"MAG", 'C', 1}, {"INDEKS", 'C', 8}, {"NAZWA", 'C', 30}}, {});
    ASSERT_TRUE(step());
    EXPECT_EQ(as().alias(), "as");
    EXPECT_TRUE(as().table().exclusive());
    EXPECT_EQ(open_index_files(), (std::vector<std::string>{"as.ntx mag+indeks", "as2.ntx nazwa"}));
    EXPECT_EQ(fields_on_disk(), listing(layout_for({})));
    // The rebuild leaves no shared scratch table behind.
    EXPECT_FALSE(db.tree().exists("xxx.dbf"));
}

// A rebuild carries each value into the field of the same name when its kind is the same; a
// field whose kind changed starts blank.
TEST(StockItemSteps, RebuildKeepsValuesByNameAndKind) {
    // A table built with old_fields and one stored row, the markers placed, then the step run;
    // expected_field is the description field_on_disk gives and expected the value read back.
    struct Case {
        const char* what;
        std::vector<table::FieldDef> old_fields;
        std::vector<std::string> markers;
        Row stored;
        const char* field;
        std::string expected_field;
        Value expected;
    };
    const auto full = layout_for({});
    const std::vector<Case> cases = {
        {"OP widened to 7 with OP7.TXT",
         changed(full, {"OP", 'N', 6, 2}),
         {"OP7.TXT"},
         {{"OP", Value::number(123.45, 2)}},
         "OP",
         "OP N 7.2",
         Value::number(123.45)},
        {"OP left at 6 without OP7.TXT",
         changed(full, {"OP", 'N', 6, 2}),
         {},
         {{"OP", Value::number(123.45, 2)}},
         "OP",
         "OP N 6.2",
         Value::number(123.45)},
        {"a quantity kept as text comes back blank",
         changed(without(full, {"CENA_ZB"}), {"ILOSC", 'C', 19}),
         {},
         {{"ILOSC", text("12")}},
         "ILOSC",
         "ILOSC N 19.3",
         Value::number(0)},
        {"KOD20.TXT widens the bar code",
         with(full, {"KOD13", 'C', 13}),
         {"KOD20.TXT"},
         {{"KOD13", text("5901234567890")}},
         "KOD13",
         "KOD13 C 20.0",
         text("5901234567890       ")},
        {"purchase price of an old layout gets its decimals",
         changed(full, {"CENA_PZ", 'N', 16, 2}),
         {},
         {{"CENA_PZ", Value::number(3.25, 2)}},
         "CENA_PZ",
         "CENA_PZ N 16.6",
         Value::number(3.25)},
    };
    // A new Folder per case keeps markers and tables of one case from reaching the next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Folder f;
        for (const std::string& m : c.markers) f.marker(m);
        Row row = c.stored;
        // Every case also sets MAG, INDEKS and NAZWA, overwriting any same-named value in stored.
        row["MAG"] = text("1");
        row["INDEKS"] = text("A1");
        row["NAZWA"] = text("Jaja L");
        f.stock(c.old_fields, {row});
        ASSERT_TRUE(f.step());
        EXPECT_EQ(f.field_on_disk(c.field), c.expected_field);
        const auto rows = f.live_records();
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(rows[0].at(c.field), c.expected);
        // Text comes back padded with spaces to the field's width.
        EXPECT_EQ(rows[0].at("NAZWA"), text("Jaja L                        "));
    }
}

// The table has the batch layout but no PARTIA.TXT marker is placed, so the step rebuilds to the
// plain layout; with WWW "3" the full rebuild also runs and the one record survives it.
TEST_F(StockItemStep, BatchFieldsGoWhenPartiaTxtIsRemoved) {
    const auto batches = layout_for({"PARTIA.TXT"});
    stock(batches, {{{"MAG", text("1")}, {"INDEKS", text("A1")}, {"PARTIA", text("P1")}}});
    db.s().vars().set("WWW", text("3"));
    ASSERT_TRUE(step());
    EXPECT_EQ(fields_on_disk(), listing(layout_for({})));
    EXPECT_EQ(live_records().size(), 1u);
}

TEST_F(StockItemStep, RepairsEveryRecord) {
    marker("DATA_INI.TXT");  // the table gains DATA_INI in this run
    // The stored KOD13 is 13 wide and DATA_INI is missing; the other fields named below are set to
    // values the repair must change.
    stock(without(with(layout_for({}), {"KOD13", 'C', 13}), {"DATA_INI"}),
          {{{"MAG", text("1")},
            {"INDEKS", text("  ABC")},
            {"KOD13", text(" 590")},
            {"REZERWA", num(5)},
            {"REZERWA0", num(2)},
            {"OFERTA", text("T")}}});
    ASSERT_TRUE(step());
    const auto rows = live_records();
    ASSERT_EQ(rows.size(), 1u);
    // Leading spaces are dropped and the text left-justified: "  ABC" becomes "ABC" padded to 8, "
    // 590" becomes "590" padded to 13.
    EXPECT_EQ(rows[0].at("INDEKS"), text("ABC     "));
    EXPECT_EQ(rows[0].at("KOD13"), text("590          "));
    EXPECT_EQ(rows[0].at("REZERWA"), Value::number(0));
    EXPECT_EQ(rows[0].at("REZERWA0"), Value::number(0));
    EXPECT_EQ(rows[0].at("OFERTA"), text(" "));
    EXPECT_EQ(rows[0].at("DATA_INI"), Value::date(db.clock().today()));
    // JEST_KOD13 is set once the table has a KOD13 field.
    EXPECT_TRUE(db.s().vars().get("JEST_KOD13").as_logical());
}

// PARTIA1.TXT: one batch per item from now on.
TEST_F(StockItemStep, SingleBatchSitesLoseTheFurtherBatches) {
    marker("PARTIA.TXT");
    marker("PARTIA1.TXT");
    // A date three days back, so a cleared TPS_P4 cannot be mistaken for a kept one.
    const Value day = Value::date(db.clock().today() - 3);
    stock(layout_for({"PARTIA.TXT"}), {{{"MAG", text("1")},
                                        {"INDEKS", text("A")},
                                        {"PARTIA", text("P1")},
                                        {"PARTIA2", text("P2")},
                                        {"ILOSC_P3", num(5)},
                                        {"ILOSC_WYD4", num(2)},
                                        {"TPS_P4", day},
                                        {"PARTIA_X", text("Y")}}});
    ASSERT_TRUE(step());
    // Only the first batch is kept: PARTIA stays "P1", the second and later batch fields are
    // blanked or zeroed, PARTIA_X is set to "1" whatever it held and PARTIA_XL is blank.
    const Row row = live_records().at(0);
    EXPECT_EQ(trim(row.at("PARTIA").as_text()), "P1");
    EXPECT_EQ(trim(row.at("PARTIA2").as_text()), "");
    EXPECT_EQ(row.at("ILOSC_P3"), Value::number(0));
    EXPECT_EQ(row.at("ILOSC_WYD4"), Value::number(0));
    EXPECT_EQ(row.at("TPS_P4"), Value::empty_date());
    EXPECT_EQ(row.at("PARTIA_X"), text("1"));
    EXPECT_EQ(row.at("PARTIA_XL"), text(" "));
}

// Codes taken over once when a marker file asks, the marker then gone.
TEST(StockItemSteps, CodesAreTakenOverOnRequest) {
    struct Case {
        const char* what;
        std::vector<std::string> markers;
        const char* field;
        const char* expected;
        const char* gone;  // the marker deleted afterwards ("" none)
    };
    // The first two cases differ only in ZIZAR.TXT: with it KOD13 takes the KOD13DISP value "222"
    // and kod13rep.txt is deleted; without it KOD13 keeps "111". In the third, SUR takes the
    // INDEKS value "A".
    const std::vector<Case> cases = {
        {"bar codes from the display codes",
         {"ZIZAR.TXT", "KOD13REP.TXT", "KOD13DIS.TXT"},
         "KOD13",
         "222",
         "kod13rep.txt"},
        {"bar codes stay where the order is another",
         {"KOD13REP.TXT", "KOD13DIS.TXT"},
         "KOD13",
         "111",
         ""},
        {"raw materials from the item codes",
         {"SUR.TXT", "SUR_MAG.TXT", "SUR_REP.TXT"},
         "SUR",
         "A",
         "sur_rep.txt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Folder f;
        for (const std::string& m : c.markers) f.marker(m);
        // One layout serves all cases: the KOD13DIS.TXT layout plus KOD13 and SUR appended at the
        // end.
        f.stock(with(with(layout_for({"KOD13DIS.TXT"}), {"KOD13", 'C', 13}), {"SUR", 'C', 8}),
                {{{"MAG", text("1")},
                  {"INDEKS", text("A")},
                  {"KOD13", text("111")},
                  {"KOD13DISP", text("222")},
                  {"SUR", text("S")}}});
        ASSERT_TRUE(f.step());
        EXPECT_EQ(trim(f.live_records().at(0).at(c.field).as_text()), c.expected);
        if (*c.gone != '\0') {
            EXPECT_FALSE(f.db.tree().exists(c.gone));
        }
    }
}

TEST_F(StockItemStep, AnItemsOwnCreationDateStays) {
    // No DATA_INI.TXT marker and the field already present, so the blank creation date stays; in
    // RepairsEveryRecord the field is new and gets today.
    stock(layout_for({}), {{{"MAG", text("1")}, {"INDEKS", text("A1")}}});
    ASSERT_TRUE(step());
    EXPECT_EQ(live_records()[0].at("DATA_INI"), Value::empty_date());
}

TEST_F(StockItemStep, RozoderPricesItemsWithoutABasePrice) {
    // The company record is rewritten before the table is stocked, so the step sees this company
    // name.
    company("ROZODER SP. Z O.O.");
    stock(layout_for({}),
          {{{"MAG", text("1")},
            {
                "INDEKS",
                text("A"),
            },
            {"CENA_PZ", num(4)}},
           {{"MAG", text("1")}, {"INDEKS", text("B")}, {"CENA_01", num(5)}},
           {{"MAG", text("1")}, {"INDEKS", text("C")}, {"CENA0", num(6)}, {"CENA_PZ", num(4)}}});
    ASSERT_TRUE(step());
    const auto rows = live_records();
    ASSERT_EQ(rows.size(), 3u);
    // Row A has no CENA0 and takes CENA_PZ 4; row B takes CENA_01 5; row C already has CENA0 6 and
    // keeps it although CENA_PZ is 4.
    EXPECT_EQ(rows[0].at("CENA0"), Value::number(4));
    EXPECT_EQ(rows[1].at("CENA0"), Value::number(5));
    EXPECT_EQ(rows[2].at("CENA0"), Value::number(6));
}

// The first argument "3" sums each item's records into one.
TEST_F(StockItemStep, FullRebuildConsolidatesEachItem) {
    db.s().vars().set("WWW", text("3"));
    stock(layout_for({}), {{{"MAG", text("1")},
                            {"INDEKS", text("A")},
                            {"ILOSC", num(2)},
                            {"N_BO_W", num(10)},
                            {"B_P_W", num(7)},
                            {"NAZWA", text("pierwszy")}},
                           {{"MAG", text("1")}, {"INDEKS", text("B")}, {"ILOSC", num(1)}},
                           {{"MAG", text("1")},
                            {"INDEKS", text("A")},
                            {"ILOSC", num(3)},
                            {"N_BO_W", num(5)},
                            {"B_P_W", num(9)},
                            {"NAZWA", text("drugi")}}});
    ASSERT_TRUE(step());
    // The main index is open on area 2 after consolidation.
    EXPECT_EQ(open_index_files().front(), "as.ntx mag+indeks");
    const auto rows = live_records();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].at("INDEKS"), text("A       "));
    // Item A's two records: ILOSC 2 + 3 = 5 and N_BO_W 10 + 5 = 15, while NAZWA is the first
    // record's; item B stays a record of its own.
    EXPECT_EQ(rows[0].at("ILOSC"), Value::number(5));
    EXPECT_EQ(rows[0].at("N_BO_W"), Value::number(15));
    EXPECT_EQ(rows[0].at("B_P_W"), Value::number(7));  // values of receipts are not summed
    EXPECT_EQ(trim(rows[0].at("NAZWA").as_text()), "pierwszy");
    // No consolidation file is left in the month folder.
    EXPECT_FALSE(db.tree().exists("26/03/ass.dbf"));
}

// The consolidation writes the summed items beside the table; a disk that fills up meanwhile
// leaves the items as they were and names the table.
TEST_F(StockItemStep, AConsolidationOnAFullDiskLeavesTheItemsAsTheyWere) {
    testing::FullDisk disk(db);
    if (!disk.ready()) GTEST_SKIP() << "a small file system needs root";
    std::vector<Row> rows;
    // 300 records over 150 items, each item twice, so the consolidation would write 150 summed
    // records.
    for (int i = 0; i < 300; ++i) {
        rows.push_back({{"MAG", text("1")}, {"INDEKS", Value::text("I" + std::to_string(i % 150))},
                        {"ILOSC", num(1)}});
    }
    stock(layout_for({}), rows);
    // The table's bytes are kept to show the failed consolidation changed nothing on disk.
    const std::string before = db.tree().read(kTable);
    db.s().areas().select(2);
    // consolidate_stock_items is called directly, so the table is first opened exclusively in area
    // 2 with its main index, the state the step leaves it in.
    ASSERT_TRUE(NET_USE(db.s(), "26\\03\\as", "as", true, 1));
    ASSERT_TRUE(as().create_index(db.path("26/03/as.ntx"), "mag+indeks").ok());
    // Only 4 KiB remain free, so writing the summed items fails part way.
    disk.leave(4 * 1024);
    auto& seen = db.watch_message_row();
    EXPECT_FALSE(consolidate_stock_items(db.s(), "26\\03"));
    EXPECT_TRUE(disk.said(seen, "Blad zapisu 26\\03\\as.dbf"));
    // After the failure area 2 is closed.
    EXPECT_FALSE(as().in_use());
    EXPECT_EQ(db.tree().read(kTable), before);
    // Nothing is left beside the table in the month folder.
    EXPECT_EQ(disk.left_beside("26/03"), std::vector<std::string>{});
}

TEST_F(StockItemStep, ACopyFromThePortableReplacesTheTable) {
    // The month's table holds one record; the copy under NOTE holds two and takes its place.
    stock(layout_for({}), {{{"MAG", text("1")}, {"INDEKS", text("OLD")}}});
    stock(layout_for({}),
          {{{"MAG", text("1")}, {"INDEKS", text("NEW1")}},
           {{"MAG", text("1")}, {"INDEKS", text("NEW2")}}},
          "NOTE/as.dbf");
    ASSERT_TRUE(step());
    const auto rows = live_records();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].at("INDEKS"), text("NEW1    "));
    // The portable's copy is removed once it has replaced the table.
    EXPECT_FALSE(db.tree().exists("NOTE/as.dbf"));
}

// The portable's copy takes the table's place through a replacement: on a full disk the month's
// table stays as it was, the copy waits for the next run, and the table is named.
TEST_F(StockItemStep, ACopyFromThePortableOnAFullDiskWaits) {
    testing::FullDisk disk(db);
    if (!disk.ready()) GTEST_SKIP() << "a small file system needs root";
    stock(layout_for({}), {{{"MAG", text("1")}, {"INDEKS", text("OLD")}}});
    std::vector<Row> rows;
    // 300 records, so the copy cannot be written within the 4 KiB left free.
    for (int i = 0; i < 300; ++i) rows.push_back({{"MAG", text("1")}, {"INDEKS", text("NEW")}});
    stock(layout_for({}), rows, "NOTE/as.dbf");
    disk.leave(4 * 1024);
    auto& seen = db.watch_message_row();
    (void)step();  // goes on with the month's table as it was, as far as the disk lets it
    EXPECT_TRUE(disk.said(seen, "Blad zapisu 26\\03\\as.dbf"));
    const auto month = live_records();
    ASSERT_EQ(month.size(), 1u);
    EXPECT_EQ(month[0].at("INDEKS"), text("OLD     "));
    // The copy is still there for the next run.
    EXPECT_TRUE(db.tree().exists("NOTE/as.dbf"));
    EXPECT_EQ(disk.left_beside("26/03"), std::vector<std::string>{});
}

TEST_F(StockItemStep, ASavedCopyTakesThePlaceOfTheTable) {
    stock(layout_for({}), {{{"MAG", text("1")}, {"INDEKS", text("OLD")}}});
    // A copy saved in the month folder as AS_.DBF takes the table's place.
    stock(layout_for({}), {{{"MAG", text("1")}, {"INDEKS", text("SAVED")}}}, "26/03/AS_.DBF");
    ASSERT_TRUE(step());
    EXPECT_EQ(live_records().at(0).at("INDEKS"), text("SAVED   "));
}

// The index files the site's marker files and fields choose, each sound and complete.
TEST(StockItemSteps, IndexFilesFollowTheSite) {
    // expected lists the open index files in order; i_sur is the value I_SUR must hold afterwards.
    // In the raw-materials case the third index is the SUR order and I_SUR is 3; the other cases
    // expect 0.
    struct Case {
        const char* what;
        std::vector<std::string> markers;
        std::vector<table::FieldDef> extra;
        std::vector<std::string> expected;
        double i_sur;
    };
    const std::vector<Case> cases = {
        {"plain", {}, {}, {"as.ntx mag+indeks", "as2.ntx nazwa"}, 0},
        {"bar codes, shoes",
         {"BUTY.TXT"},
         {{"KOD13", 'C', 13}},
         {"as.ntx mag+indeks", "as2.ntx DESCEND(kod13)", "as3.ntx indeks+mag"},
         0},
        {"raw materials",
         {"SUR.TXT"},
         {{"SUR", 'C', 8}},
         {"as.ntx mag+indeks", "as2.ntx nazwa", "as3.ntx mag+sur+DTOS(data_pz)+STR(RECNO(),6)"},
         3},
        {"groups and certificates with bar codes",
         {"AS_GRUPA.TXT", "AS_ATEST.TXT", "KOD13.PIC"},
         {{"KOD13", 'C', 13}},
         {"as.ntx mag+indeks", "as2.ntx DESCEND(kod13)+mag+indeks", "as3.ntx nazwa",
          "as4.ntx t_w_o_k+mag+indeks", "as5.ntx atest+mag+indeks"},
         0},
        {"price order",
         {"AS_CENA.TXT"},
         {},
         {"as.ntx mag+indeks", "as2.ntx nazwa", "as3.ntx mag+STR(cena2,7,2)"},
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Folder f;
        for (const std::string& m : c.markers) f.marker(m);
        auto fields = layout_for({});
        for (const auto& extra : c.extra) fields = with(fields, extra);
        // Records are stored out of key order (MAG 1 B, 2 A, 1 C), so every index has to sort
        // them.
        f.stock(fields, {{{"MAG", text("1")}, {"INDEKS", text("B")}, {"NAZWA", text("bb")}},
                         {{"MAG", text("2")}, {"INDEKS", text("A")}, {"NAZWA", text("aa")}},
                         {{"MAG", text("1")}, {"INDEKS", text("C")}, {"NAZWA", text("cc")}}});
        ASSERT_TRUE(f.step());
        EXPECT_EQ(f.open_index_files(), c.expected);
        table::Area& as = f.as();
        // The first index is the controlling order after the step.
        EXPECT_EQ(as.order(), 1);
        for (int i = 1; i <= as.index_count(); ++i) {
            // check_ntx reads each index file from disk; items must be 3, one key per record, so
            // no record is missing from any index.
            const table::NtxCheckReport report = table::check_ntx(as.index_path(i));
            EXPECT_TRUE(report.ok())
                << as.index_path(i) << ": " << (report.faults.empty() ? "" : report.faults[0]);
            EXPECT_EQ(report.items, 3u);
        }
        EXPECT_EQ(f.db.s().vars().get("I_SUR").as_number(), c.i_sur);
    }
}

TEST_F(StockItemStep, MergesItemsEnteredTwice) {
    stock(with(layout_for({}), {"KOD13", 'C', 13}),
          {{{"MAG", text("1")},
            {"INDEKS", text("ABC")},
            {"B_BO_I", num(10)},
            {"CENA_01", Value::number(2, 6)},
            {"ILOSC", num(10)}},
           {{"MAG", text("1")}, {"INDEKS", text("XYZ")}, {"B_BO_I", num(1)}},
           {{"MAG", text("1")},
            {"INDEKS", text("ABC")},
            {"B_BO_I", num(30)},
            {"CENA_01", Value::number(3, 6)},
            {"ILOSC", num(30)}}});
    ASSERT_TRUE(step());
    const auto rows = live_records();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].at("B_BO_I"), Value::number(40));
    EXPECT_EQ(rows[0].at("ILOSC"), Value::number(40));
    // The two ABC records sum to B_BO_I 40 and ILOSC 40, and CENA_01 matches the quantity-weighted
    // mean: (2 × 10 + 3 × 30) / 40 = 2.75.
    EXPECT_EQ(rows[0].at("CENA_01"), Value::number(2.75));
    EXPECT_EQ(rows[1].at("INDEKS"), text("XYZ     "));
}

TEST(StockItemSteps, UnitWeightsKeepTheirMarker) {
    struct Case {
        const char* what;
        bool given_up;  // GRAM.--- lies in the working directory
        bool kept;
    };
    for (const Case& c : {Case{"kept", false, true}, Case{"given up", true, false}}) {
        SCOPED_TRACE(c.what);
        Folder f;
        // gram.jm, when kept, must hold the same bytes as parametr.mem.
        f.db.tree().file("parametr.mem", "settings");
        if (c.given_up) f.marker("GRAM.---");
        f.stock(with(with(layout_for({}), {"TOW_GRAM", 'N', 8, 3}), {"TOW_JM", 'C', 3}), {});
        ASSERT_TRUE(f.step());
        // Without GRAM.--- gram.jm exists with parametr.mem's content and TOW_JM stays in the
        // table; with it there is no gram.jm and TOW_JM is dropped.
        EXPECT_EQ(f.db.tree().exists("gram.jm"), c.kept);
        if (c.kept) {
            EXPECT_EQ(f.db.tree().read("gram.jm"), "settings");
        }
        EXPECT_EQ(f.field_on_disk("TOW_JM").empty(), !c.kept);
    }
}

TEST_F(StockItemStep, ATableAnotherStationHoldsEndsTheRun) {
    stock(layout_for({}), {{{"MAG", text("1")}, {"INDEKS", text("A")}}});
    // This handle stays open for the whole step, so the step cannot open the table for itself.
    auto other = db.open_other(kTable);
    std::vector<std::string>& seen = db.watch_message_row();
    EXPECT_FALSE(step());
    // The time is taken from the session's key handling, not the wall clock.
    EXPECT_EQ(db.keys().elapsed_ms(), 20 * 1000 + 1000);  // 20 attempts, then the message
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.back(), "Plik 26\\03\\as niedostepny");
}

TEST_F(StockItemStep, AMonthWithoutItemsEndsTheRun) {
    // The month folder exists but holds no as.dbf; the message is the same as for a table another
    // station holds.
    db.tree().folder(kMonth);
    std::vector<std::string>& seen = db.watch_message_row();
    EXPECT_FALSE(step());
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.back(), "Plik 26\\03\\as niedostepny");
}

// Debian's dbfread reads the rebuilt table with the layout and the values we wrote.
TEST_F(StockItemStep, AnotherReaderReadsTheRebuiltTable) {
    if (!vq5::testing::have_dbfread()) {
        GTEST_SKIP() << "python3-dbfread is not installed";
    }
    // OP7.TXT widens OP from 6.2 to 7.2 in the rebuild.
    marker("OP7.TXT");
    stock(changed(layout_for({}), {"OP", 'N', 6, 2}), {{{"MAG", text("1")},
                                                        {"INDEKS", text("A1")},
                                                        {"NAZWA", text("Jaja \xA5")},
                                                        {"OP", Value::number(12.5, 2)},
                                                        {"ILOSC", num(3.5)}}});
    ASSERT_TRUE(step());
    (void)db.s().areas().close(2);
    const std::string script = db.path("read.py");
    // The script prints OP's type, length and decimals with the number of fields, then MAG,
    // INDEKS, NAZWA as UTF-8 hex, OP and ILOSC for each record.
    std::ofstream(script) << "import sys, dbfread\n"
                             "t = dbfread.DBF(sys.argv[1], encoding='cp852')\n"
                             "f = [x for x in t.fields if x.name == 'OP'][0]\n"
                             "print(f.type, f.length, f.decimal_count, len(t.fields))\n"
                             "for r in t:\n"
                             "    print(r['MAG'], r['INDEKS'], r['NAZWA'].encode('utf-8').hex(),"
                             " r['OP'], r['ILOSC'])\n";
    const std::string out = vq5::testing::python_output(script, db.path(kTable));
    const std::string name_hex = "4a616a6120c485";  // "Jaja " and a with ogonek
    // The field count equals the plain layout's, so the rebuilt table has the plain layout with OP
    // at 7.2, and the values come through the rebuild unchanged.
    EXPECT_EQ(out, "N 7 2 " + std::to_string(layout_for({}).size()) + "\n1 A1 " + name_hex +
                       " 12.5 3.5\n");
}

}  // namespace
}  // namespace vq5::db
