// Loading and saving parametr.mem: what a save writes and leaves out, that a store written
// here reads back identically, that settings of other programs survive byte for byte, the
// station's own printer model, and a store that another station holds open.
#include "state/settings_store.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include "platform/fs/shared_file.h"
#include "state/first_values.h"
#include "state_test_station.h"

namespace vq5::state {
namespace {

using testing::hex;
using testing::record_header;
using testing::TestStation;
using testing::text_record;
using Names = std::vector<std::string>;

// Decodes a file of the station's tree, parametr.mem unless another name is given.
DecodedStore stored(const TestStation& st, const std::string& file = "parametr.mem") {
    return decode_store(st.tree.read(file));
}

// Returns the first setting whose name matches exactly, or nullptr when none does. Decoded names
// are upper case, so the lookup is too.
const StoredSetting* find(const DecodedStore& d, std::string_view name) {
    for (const StoredSetting& s : d.settings) {
        if (s.name == name) return &s;
    }
    return nullptr;
}

// Only variables that hold a value and can be encoded are written. The one created without a
// value, STACJA, and the 16-character name are all left out.
TEST(SettingsStore, ASaveWritesTheMatchingVariablesThatHoldAValue) {
    TestStation st;
    Vars& v = st.session.vars();
    v.set("J_PTUA", Value::text("23"));
    v.set("J_TEZ", Value::number(14));
    v.set("J_ZAOKRAGL", Value());                 // created without a value
    v.set("STACJA", Value::number(3));            // run state, not a setting
    v.set("J_NAZWA_ZA_DLUGA", Value::text("x"));  // a name the store cannot hold
    ASSERT_TRUE(save_settings(st.session).ok());

    DecodedStore d = stored(st);
    EXPECT_FALSE(d.fault.has_value());
    Names names;
    for (const StoredSetting& s : d.settings) names.push_back(s.name);
    EXPECT_EQ(names, (Names{"J_PTUA", "J_TEZ"}));
    // The saved store ends with the end byte, and no other file is left in the folder after the
    // save.
    EXPECT_EQ(st.tree.read("parametr.mem").back(), '\x1A');
    EXPECT_EQ(st.tree.names_in(), Names{"parametr.mem"});
}

// Public variables plus one date, one logical and one 4-decimal number are saved. A second station
// that has only the bytes then loads them. Settings whose first value is nil must not be created
// at all. Saving again on the second station must give the first station's bytes exactly, so a
// load followed by a save changes nothing.
TEST(SettingsStore, AStoreWrittenHereReadsBackIdentically) {
    TestStation first;
    create_public_variables(first.session);
    Vars& v = first.session.vars();
    v.set("J_DATA_X", Value::date(testing::day(2021, 3, 15)));
    v.set("J_LOGIKA", Value::logical(true));
    v.set("J_KURS", Value::number(4.3215, 4));
    ASSERT_TRUE(save_settings(first.session).ok());
    const std::string bytes = first.tree.read("parametr.mem");

    // Another station with nothing but the store.
    TestStation second;
    second.tree.file("parametr.mem", bytes);
    StoreLoad load = load_settings(second.session);
    EXPECT_TRUE(load.complete());
    for (const FirstValue& fv : settings_first_values()) {
        SCOPED_TRACE(fv.name);
        if (fv.value.is_nil()) {
            EXPECT_FALSE(second.session.vars().exists(fv.name));
        } else {
            EXPECT_TRUE(same_stored_value(second.session.vars().get(fv.name), fv.value));
        }
    }
    for (const char* name : {"J_DATA_X", "J_LOGIKA", "J_KURS"}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(same_stored_value(second.session.vars().get(name), v.get(name)));
    }
    ASSERT_TRUE(save_settings(second.session).ok());
    EXPECT_EQ(second.tree.read("parametr.mem"), bytes);
}

// Read the expected bytes as the rule for a rewrite. A record whose value was not changed goes
// back as it was read, junk and all. The changed J_PTUA is encoded again in its old place. The
// record of the unknown kind is dropped. J_NOWY is added after the records that were read, just
// before the end byte.
TEST(SettingsStore, SettingsOfOtherProgramsAreWrittenBackByteForByte) {
    // As another program of the system wrote it: its own number width, junk in reserved bytes
    // and after a name, a logical stored as 2, a kind this program cannot read.
    std::string number = record_header("J_OBCY_N", 0xCE, 3, 1) + hex("00 00 00 00 00 00 f8 3f");
    // A nonzero byte in a reserved place of the number record; it must survive the save untouched.
    number[14] = '\x55';
    std::string logical = record_header("J_OBCY_L", 0xCC, 1, 0) + hex("02");
    // A byte after the name's zero in the logical record; it too must come back unchanged.
    logical[9] = 'Z';
    const std::string text = text_record("J_OBCY_T", "tekst obcy");
    const std::string rates = text_record("J_PTUA", "22");
    const std::string unknown_kind = record_header("J_TABLICA", 0xC1, 3, 0) + "abc";
    TestStation st;
    st.tree.file("parametr.mem", number + rates + unknown_kind + logical + text + "\x1A");

    ASSERT_TRUE(load_settings(st.session).complete());
    st.session.vars().set("J_PTUA", Value::text("23"));
    st.session.vars().set("J_NOWY", Value::text("n"));
    ASSERT_TRUE(save_settings(st.session).ok());

    EXPECT_EQ(st.tree.read("parametr.mem"), number + text_record("J_PTUA", "23") + logical + text +
                                                text_record("J_NOWY", "n") + "\x1A");
}

// Loading finds the store spelled PARAMETR.MEM. It overwrites J_PTUA, creates J_NOWY, and leaves
// J_TYLKO_TU, which the store does not hold, as it was.
TEST(SettingsStore, LoadingAssignsWhatTheStoreHoldsAndKeepsTheRest) {
    TestStation st;
    Vars& v = st.session.vars();
    v.set("J_PTUA", Value::text("--"));
    v.set("J_TYLKO_TU", Value::text("zostaje"));
    st.tree.file("PARAMETR.MEM", text_record("J_PTUA", "23") + text_record("J_NOWY", "x") + "\x1A");

    StoreLoad load = load_settings(st.session);
    EXPECT_TRUE(load.complete());
    EXPECT_EQ(v.get("J_PTUA").as_text(), "23");
    EXPECT_EQ(v.get("J_NOWY").as_text(), "x");
    EXPECT_EQ(v.get("J_TYLKO_TU").as_text(), "zostaje");

    // The store keeps the spelling it has on disk.
    ASSERT_TRUE(save_settings(st.session).ok());
    // The save replaces the file under the spelling it already had and leaves no lower-case copy
    // beside it.
    EXPECT_EQ(st.tree.names_in(), Names{"PARAMETR.MEM"});
}

// A missing store is not an error: found is false, no error is set, and the variables stay as they
// were.
TEST(SettingsStore, AMissingOrDamagedStoreSaysSo) {
    TestStation st;
    st.session.vars().set("J_PTUA", Value::text("--"));
    StoreLoad missing = load_settings(st.session);
    EXPECT_FALSE(missing.found);
    EXPECT_FALSE(missing.error.has_value());
    EXPECT_EQ(st.session.vars().get("J_PTUA").as_text(), "--");

    const std::string first = text_record("J_PTUA", "23");
    // The second record is cut to 34 bytes. The fault is reported where that record starts, the
    // first record is still assigned, and J_PTUB is never created.
    st.tree.file("parametr.mem", first + text_record("J_PTUB", " 8").substr(0, 34));
    StoreLoad damaged = load_settings(st.session);
    EXPECT_TRUE(damaged.found);
    EXPECT_FALSE(damaged.complete());
    ASSERT_TRUE(damaged.fault.has_value());
    EXPECT_EQ(damaged.fault->offset, first.size());
    EXPECT_EQ(st.session.vars().get("J_PTUA").as_text(), "23");
    EXPECT_FALSE(st.session.vars().exists("J_PTUB"));
}

// While LJ_DF_NAZWA holds "x", the stored J_DF_NAZWA goes into LJ_DF_NAZWA and the station's own
// J_DF_NAZWA is left alone. The save writes the shared model back from LJ_DF_NAZWA, and
// LJ_DF_NAZWA is never stored itself. Once LJ_DF_NAZWA is all blanks, the load fills J_DF_NAZWA
// directly.
TEST(SettingsStore, TheStationsOwnPrinterModelNeverReachesTheSharedStore) {
    TestStation st;
    Vars& v = st.session.vars();
    v.set("J_DF_NAZWA", Value::text("POSNET  "));  // this station's own model
    v.set("LJ_DF_NAZWA", Value::text("x"));
    st.tree.file("parametr.mem", text_record("J_DF_NAZWA", "DF-300  ") + "\x1A");

    ASSERT_TRUE(load_settings(st.session).complete());
    EXPECT_EQ(v.get("J_DF_NAZWA").as_text(), "POSNET  ");
    EXPECT_EQ(v.get("LJ_DF_NAZWA").as_text(), "DF-300  ");

    ASSERT_TRUE(save_settings(st.session).ok());
    EXPECT_EQ(find(stored(st), "J_DF_NAZWA")->value.as_text(), "DF-300  ");
    EXPECT_EQ(v.get("J_DF_NAZWA").as_text(), "POSNET  ");
    EXPECT_FALSE(find(stored(st), "LJ_DF_NAZWA"));

    // Without a model of its own the station loads and saves the shared one.
    v.set("LJ_DF_NAZWA", Value::text("   "));
    ASSERT_TRUE(load_settings(st.session).complete());
    EXPECT_EQ(v.get("J_DF_NAZWA").as_text(), "DF-300  ");
}

TEST(SettingsStore, TheNewStoreKeepsTheModeOfTheOld) {
    TestStation st;
    st.tree.file("parametr.mem", text_record("J_PTUA", "23") + "\x1A");
    // The old store gets mode 0640, and the new store that replaces it must come out with the same
    // mode.
    ASSERT_EQ(::chmod(st.tree.path("parametr.mem").c_str(), 0640), 0);
    st.session.vars().set("J_PTUA", Value::text("22"));
    ASSERT_TRUE(save_settings(st.session).ok());
    EXPECT_EQ(st.tree.mode_of("parametr.mem"), 0640u);
}

// A store another station has open: the save waits for it, attempt by attempt, and the old
// store stays whole until the new one takes its place.
TEST(SettingsStore, ASaveWaitsWhileAnotherStationHasTheStoreOpen) {
    // The store is held open in shared read-only mode, and the save has 3 attempts.
    TestStation st;
    const std::string old_bytes = text_record("J_PTUA", "23") + "\x1A";
    st.tree.file("parametr.mem", old_bytes);
    st.session.vars().set("J_PTUA", Value::text("22"));
    auto reader = fs::SharedFile::open(st.tree.path("parametr.mem"), fs::ShareMode::shared,
                                       fs::Access::read_only);
    ASSERT_TRUE(reader.ok());

    int pauses = 0;
    // With 3 attempts the pause runs between them, so 2 times. In each pause the file must still
    // hold the old bytes.
    StoreRetry three{3, [&] {
                         ++pauses;
                         EXPECT_EQ(st.tree.read("parametr.mem"), old_bytes);
                     }};
    fs::Status refused = save_settings(st.session, kSettingsFile, kSettingsMask, three);
    ASSERT_FALSE(refused.ok());
    // After the last attempt fails, the error is in_use, the old store is unchanged, and no
    // leftover file remains.
    EXPECT_EQ(refused.error().kind, fs::ErrorKind::in_use);
    EXPECT_EQ(pauses, 2);
    EXPECT_EQ(st.tree.read("parametr.mem"), old_bytes);
    EXPECT_EQ(st.tree.names_in(), Names{"parametr.mem"});

    // The other station closes the store during the first pause: the second attempt saves.
    pauses = 0;
    // The pause closes the reader, so the second attempt succeeds after exactly 1 pause.
    StoreRetry until_closed{10, [&] {
                                ++pauses;
                                reader.value().close();
                            }};
    ASSERT_TRUE(save_settings(st.session, kSettingsFile, kSettingsMask, until_closed).ok());
    EXPECT_EQ(pauses, 1);
    EXPECT_EQ(find(stored(st), "J_PTUA")->value.as_text(), "22");
    EXPECT_EQ(st.tree.names_in(), Names{"parametr.mem"});
}

// Here the other station holds the store exclusively for read and write.
TEST(SettingsStore, ALoadWaitsWhileAnotherStationReplacesTheStore) {
    TestStation st;
    st.tree.file("parametr.mem", text_record("J_PTUA", "23") + "\x1A");
    auto writer = fs::SharedFile::open(st.tree.path("parametr.mem"), fs::ShareMode::exclusive,
                                       fs::Access::read_write);
    ASSERT_TRUE(writer.ok());
    st.session.vars().set("J_PTUA", Value::text("--"));

    int pauses = 0;
    // With 2 attempts there is 1 pause. The load reports found together with an in_use error, and
    // no variable is assigned.
    StoreLoad held = load_settings(st.session, kSettingsFile, StoreRetry{2, [&] { ++pauses; }});
    EXPECT_TRUE(held.found);
    ASSERT_TRUE(held.error.has_value());
    EXPECT_EQ(held.error->kind, fs::ErrorKind::in_use);
    EXPECT_EQ(pauses, 1);
    EXPECT_EQ(st.session.vars().get("J_PTUA").as_text(), "--");

    StoreLoad later =
        load_settings(st.session, kSettingsFile, StoreRetry{5, [&] { writer.value().close(); }});
    EXPECT_TRUE(later.complete());
    EXPECT_EQ(st.session.vars().get("J_PTUA").as_text(), "23");
}

// Saving under kSettingsCopy writes parametr.txt with bytes identical to parametr.mem.
TEST(SettingsStore, TheCopyForOtherProgramsHasTheSameLayout) {
    TestStation st;
    st.session.vars().set("J_PTUA", Value::text("23"));
    ASSERT_TRUE(save_settings(st.session).ok());
    ASSERT_TRUE(save_settings(st.session, kSettingsCopy).ok());
    EXPECT_EQ(st.tree.read("parametr.txt"), st.tree.read("parametr.mem"));
}

}  // namespace
}  // namespace vq5::state
