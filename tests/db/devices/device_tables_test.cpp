// The tables kept for forms and counters: the consignment notes trimmed to 100 days only once
// the first note is over 200 days old and never by a layout rebuild, the label texts widened
// keeping their texts, the excise counters rebuilt keeping their records, a table another
// station holds passed over with its message, and each layout as Debian's dbfread reads it.
#include "db/catalog/catalog_devices.h"
#include "db/devices/consignment_notes.h"
#include "db/devices/device_fixture.h"
#include "db/devices/excise_counters.h"
#include "db/devices/label_texts.h"
#include "db/primitives/net_use.h"
#include "db/sign_on_station.h"
#include "platform/fs/file_ops.h"
#include "state/first_values.h"

namespace vq5::db::devices {
namespace {

using testing::column;
using testing::DbSession;
using testing::Record;

// A data directory in period 03.26 (today is 15.03.2026) with the company open in area 1.
struct Directory {
    // The order matters: the public variables exist before STACJA and HH are set, and the company
    // file, holding a slot for station 4, is written before area 1 is selected and opened on it.
    // The period folder 26/03 is made for the tables kept per month, such as akc.dbf.
    Directory() {
        state::create_public_variables(db.s());
        db.s().vars().set("STACJA", Value::number(4));
        db.s().vars().set("HH", Value::text("26\\03"));
        testing::make_company(db.path("firma.dbf"), testing::slots_with({4}), "HURTOWNIA");
        db.s().areas().select(1);
        EXPECT_TRUE(NET_USE(db.s(), "firma", "firma", false, 1));
        db.tree().folder("26/03");
    }
    // With the standing clock at 15.03.2026, days_ago(100) is the day 100 days before that, as a
    // day number the date values take.
    JulianDay days_ago(int n) { return db.clock().today() - n; }

    DbSession db;
    // Declared after db, so it is set up once the session exists; from then on every message row
    // shown at a key read or wait is collected, and the tests search it for the "niedostepny"
    // text.
    std::vector<std::string>& seen_ = db.watch_message_row();
};

// The default Site has no switches set, so this is the layout with none of the site's variants.
std::vector<table::FieldDef> fields_of(const Layout& layout) {
    return layout_fields(layout, Site{});
}

// The consignment-note layout less the named fields, as older installations have it.
std::vector<table::FieldDef> notes_without(const std::string& missing) {
    std::vector<table::FieldDef> fields;
    for (const table::FieldDef& f : fields_of(consignment_note_layout())) {
        if (f.name != missing) fields.push_back(f);
    }
    return fields;
}

struct NotesCase {
    const char* what;
    int first_age;                  // days before today of the first note
    const char* missing;            // a field the old table lacks ("" none)
    std::vector<std::string> kept;  // the notes left, by NRD
};

// The trim is judged by the first note's age alone and is strictly over 200 days: at 200 and 199
// days all five notes stay, at 201 the cut drops notes 1 and 2.
TEST(ConsignmentNotes, TrimmedOnlyOnceTheFirstNoteIsOverTwoHundredDaysOld) {
    const std::vector<NotesCase> cases = {
        {"first note 201 days old", 201, "", {"3", "4", "5"}},
        {"first note 199 days old", 199, "", {"1", "2", "3", "4", "5"}},
        {"first note 200 days old", 200, "", {"1", "2", "3", "4", "5"}},
        {"P18_1 missing, notes recent enough", 150, "P18_1", {"1", "2", "3", "4", "5"}},
        {"P11_01 missing and 201 days old", 201, "P11_01", {"3", "4", "5"}},
    };
    // Each case gets a fresh Directory, so no table or index from an earlier case is seen by
    // FUN_CMR.
    for (const NotesCase& c : cases) {
        SCOPED_TRACE(c.what);
        Directory d;
        // notes 2 and 4 are 101 and 100 days old: the cut keeps what is later than 100 days ago
        const std::vector<Record> notes = {
            {{"NRD", Value::text("1")}, {"DATA", Value::date(d.days_ago(c.first_age))}},
            {{"NRD", Value::text("2")}, {"DATA", Value::date(d.days_ago(101))}},
            {{"NRD", Value::text("3")}, {"DATA", Value::date(d.days_ago(99))}},
            {{"NRD", Value::text("4")}, {"DATA", Value::date(kEmptyDate)}},
            {{"NRD", Value::text("5")},
             {"DATA", Value::date(d.days_ago(1))},
             {"P21", Value::text("kierowca")}},
        };
        // When `missing` is non-empty the old table lacks that field, so FUN_CMR must also rebuild
        // the layout; the kept lists show the rebuild itself removes no note.
        testing::write_table(
            d.db, "cmr.dbf",
            *c.missing ? notes_without(c.missing) : fields_of(consignment_note_layout()), notes);
        FUN_CMR(d.db.s());
        EXPECT_EQ(column(d.db, "cmr.dbf", "NRD"), c.kept);
        // The driver's text of the last note comes through the trim and any rebuild.
        EXPECT_EQ(column(d.db, "cmr.dbf", "P21").back(), "kierowca");
        // The file's layout after the run, read back field by field, must equal the current
        // consignment-note layout exactly, names, types, widths and decimals.
        EXPECT_EQ(testing::layout_text(layout_fields(consignment_note_layout(), Site{})),
                  testing::layout_text([&] {
                      std::vector<table::FieldDef> now;
                      auto t = d.db.open_other("cmr.dbf");
                      for (const table::Field& f : t->fields())
                          now.push_back({f.name, f.type, f.width, f.decimals});
                      return now;
                  }()));
        EXPECT_TRUE(table::check_ntx(d.db.path("cmr_rd.ntx")).ok());
        EXPECT_TRUE(table::check_ntx(d.db.path("cmr_odb.ntx")).ok());
        EXPECT_TRUE(fs::folder_exists(d.db.s().paths(), "CMR"));
        // FUN_CMR leaves its work area closed when it is done.
        EXPECT_FALSE(d.db.s().areas().area(kConsignmentArea).in_use());
    }
}

// The first call makes cmr.dbf from nothing; the second, with another station's open on the file,
// must show the unavailable message and still leave the CMR folder.
TEST(ConsignmentNotes, MadeWhenMissingAndPassedOverWhileAnotherStationHoldsIt) {
    Directory d;
    FUN_CMR(d.db.s());
    ASSERT_TRUE(fs::file_exists(d.db.s().paths(), "cmr.dbf"));
    auto other = d.db.open_other("cmr.dbf");  // another station at work with the notes
    FUN_CMR(d.db.s());
    EXPECT_NE(std::find(d.seen_.begin(), d.seen_.end(), "Plik CMR.DBF niedostepny"), d.seen_.end());
    EXPECT_TRUE(fs::folder_exists(d.db.s().paths(), "CMR"));
}

TEST(LabelTexts, NarrowTextsAreWidenedKeepingThem) {
    Directory d;
    std::vector<table::FieldDef> old = fields_of(label_text_layout());
    for (table::FieldDef& f : old) {
        // Only P01_1 is narrowed to 40; the run is expected to widen it to 60.
        if (f.name == "P01_1") f.width = 40;
    }
    const std::string forty(40, 'x');
    testing::write_table(d.db, "zebra.dbf", old,
                         {{{"JEZYK", Value::text("N")},
                           {"RODZAJ", Value::text("ABC")},
                           {"P01_1", Value::text(forty)},
                           {"P02_1", Value::number(7)}},
                          {{"JEZYK", Value::text("A")}, {"P01_1", Value::text("Made in Poland")}}});
    FUN_ZEBRA(d.db.s());
    auto t = d.db.open_other("zebra.dbf");
    EXPECT_EQ(t->field(*t->field_index("P01_1")).width, 60);
    t.reset();
    // The full 40-character text survives the widening untruncated, and records keep their
    // physical order.
    EXPECT_EQ(column(d.db, "zebra.dbf", "P01_1"),
              (std::vector<std::string>{forty, "Made in Poland"}));
    // The second record never set RODZAJ, so it reads back as blank text.
    EXPECT_EQ(column(d.db, "zebra.dbf", "RODZAJ"), (std::vector<std::string>{"ABC", ""}));
    EXPECT_TRUE(table::check_ntx(d.db.path("zebra.ntx")).ok());
    EXPECT_TRUE(fs::folder_exists(d.db.s().paths(), "ZEBRA"));
}

TEST(ExciseCounters, WithoutTheDateFieldRebuiltKeepingTheirRecords) {
    Directory d;
    std::vector<table::FieldDef> old;
    for (const table::FieldDef& f : fields_of(excise_counter_layout())) {
        if (f.name != "R_DATA") old.push_back(f);
    }
    // The records are written NRD 2 before NRD 1 so the check below shows the rebuild keeps
    // physical order rather than the index order rd+nrd.
    testing::write_table(d.db, "26/03/akc.dbf", old,
                         {{{"RD", Value::text("WZ")},
                           {"NRD", Value::text("2")},
                           {"LICZNIK", Value::text("00000012")}},
                          {{"RD", Value::text("WZ")},
                           {"NRD", Value::text("1")},
                           {"LICZNIK", Value::text("00000011")}}});
    // Area 5 is selected first so the test can see INIT_NTX_AKC return to the caller's area.
    d.db.s().areas().select(5);
    ASSERT_TRUE(INIT_NTX_AKC(d.db.s()));
    EXPECT_EQ(d.db.s().areas().current_number(), 5) << "the caller's area";
    table::Area& akc = d.db.s().areas().area(kExciseArea);
    ASSERT_TRUE(akc.in_use()) << "left open in area 60";
    EXPECT_TRUE(akc.table().field_index("R_DATA"));
    // Closed before column reads the file through an open of its own.
    ASSERT_TRUE(d.db.s().areas().close(kExciseArea).ok());
    EXPECT_EQ(column(d.db, "26/03/akc.dbf", "LICZNIK"),
              (std::vector<std::string>{"00000012", "00000011"}));
    EXPECT_TRUE(table::check_ntx(d.db.path("26/03/AKC.ntx")).ok());
}

TEST(ExciseCounters, TheStartUpOpenUsesTheTableOpenAlreadyOrOpensItShared) {
    Directory d;
    ASSERT_TRUE(INIT_DBF_AKC(d.db.s())) << "made, indexed and opened";
    table::Area& akc = d.db.s().areas().area(kExciseArea);
    ASSERT_TRUE(akc.in_use());
    EXPECT_FALSE(akc.table().exclusive());
    EXPECT_EQ(akc.index_count(), 1);

    // open already: only its index list is set again
    akc.clear_indexes();
    const table::Table* open = &akc.table();
    ASSERT_TRUE(INIT_DBF_AKC(d.db.s()));
    EXPECT_EQ(&akc.table(), open);
    EXPECT_EQ(akc.index_count(), 1);
    EXPECT_EQ(akc.index_key(1), "rd+nrd");

    // held alone by another station: the start-up says so without waiting
    ASSERT_TRUE(d.db.s().areas().close(kExciseArea).ok());
    // An exclusive open elsewhere makes the start-up open fail at once, with its message on the
    // console.
    auto other = d.db.open_other("26/03/akc.dbf", fs::ShareMode::exclusive);
    EXPECT_FALSE(INIT_DBF_AKC(d.db.s()));
    EXPECT_EQ(d.db.s().console().last_message(), "akc - mam problemy z wejsciem");
}

TEST(DeviceTables, DebiansReaderSeesTheLayouts) {
    // The test needs python3 with dbfread; it is skipped rather than failed without it.
    if (!vq5::testing::have_dbfread()) GTEST_SKIP() << "python3-dbfread is not installed";
    Directory d;
    FUN_CMR(d.db.s());
    FUN_ZEBRA(d.db.s());
    ASSERT_TRUE(INIT_NTX_AKC(d.db.s()));
    // INIT_NTX_AKC leaves akc.dbf open in the excise area, so it is closed before dbfread reads
    // the file.
    ASSERT_TRUE(d.db.s().areas().close(kExciseArea).ok());
    for (const auto& [file, layout] : {std::pair{"cmr.dbf", &consignment_note_layout()},
                                       {"zebra.dbf", &label_text_layout()},
                                       {"26/03/akc.dbf", &excise_counter_layout()}}) {
        SCOPED_TRACE(file);
        EXPECT_EQ(testing::dbfread_layout(d.db.path(file)),
                  testing::layout_text(fields_of(*layout)));
    }
}

}  // namespace
}  // namespace vq5::db::devices
