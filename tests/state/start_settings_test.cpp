// The settings at start-up: the first run in an empty directory, when an existing store is
// written back and when it is not, the forced values of the run, and a store that cannot be
// read whole, which this run must not write over.
#include "state/start_settings.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <functional>

#include "platform/fs/shared_file.h"
#include "platform/runtime/text.h"
#include "state/first_values.h"
#include "state_test_station.h"

namespace vq5::state {
namespace {

using testing::TestStation;
using testing::text_record;

// Returns the first setting with exactly this name, or nullptr when none has it.
const StoredSetting* find(const DecodedStore& d, std::string_view name) {
    for (const StoredSetting& s : d.settings) {
        if (s.name == name) return &s;
    }
    return nullptr;
}

// Returns "<missing>" when the setting is absent, so a comparison shows the absence instead of
// crashing on nullptr.
std::string stored_text(const TestStation& st, std::string_view name) {
    DecodedStore d = decode_store(st.tree.read("parametr.mem"));
    const StoredSetting* s = find(d, name);
    return s ? s->value.as_text() : "<missing>";
}

// With no store at all, the start saves twice: once to create the store and once more after the
// seven rates are set. J_ZAOKRAGL and J_RABAT_ZB get forced values for the run but are not in the
// store.
TEST(StartSettings, TheFirstRunCreatesTheStoreAndSetsTheRates) {
    TestStation st;
    create_public_variables(st.session);
    StartSettings start = settings_at_start(st.session);

    EXPECT_FALSE(start.load.found);
    EXPECT_FALSE(start.save_error.has_value());
    EXPECT_EQ(start.saves, 2);  // created, then rewritten with the rates
    DecodedStore d = decode_store(st.tree.read("parametr.mem"));
    EXPECT_FALSE(d.fault.has_value());
    EXPECT_EQ(find(d, "J_PTUA")->value.as_text(), "23");
    EXPECT_EQ(find(d, "J_PTUB")->value.as_text(), " 8");
    EXPECT_EQ(find(d, "J_PTUD")->value.as_text(), " 5");
    EXPECT_EQ(find(d, "J_PTUZ")->value.as_text(), "ZW");
    EXPECT_EQ(find(d, "J_PTUC")->value.as_text(), " 0");
    EXPECT_EQ(find(d, "J_PTUE")->value.as_text(), " 0");
    EXPECT_EQ(find(d, "J_PTUF")->value.as_text(), " 0");
    EXPECT_EQ(find(d, "J_ZAOKRAGL"), nullptr);
    EXPECT_EQ(find(d, "J_RABAT_ZB"), nullptr);
    // Every other setting with its first value, the forced ones not yet.
    std::size_t first_values = 0;
    for (const FirstValue& fv : settings_first_values()) {
        // Settings whose first value is nil are skipped because they are never stored. The J_PT
        // rates are skipped because they were checked above. That is why the total below is the
        // count of the others plus 7, one for each of A, B, C, D, E, F and Z.
        if (fv.value.is_nil() || begins_with(fv.name, "J_PT")) continue;
        SCOPED_TRACE(fv.name);
        ++first_values;
        ASSERT_NE(find(d, fv.name), nullptr);
        EXPECT_TRUE(same_stored_value(find(d, fv.name)->value, fv.value));
    }
    EXPECT_EQ(d.settings.size(), first_values + 7);
    // The store keeps J_ZAKUPU as "N" while the run is forced to "T", so forced values reach the
    // variables but not the file.
    EXPECT_EQ(find(d, "J_ZAKUPU")->value.as_text(), "N");
    EXPECT_EQ(st.tree.names_in(), std::vector<std::string>{"parametr.mem"});
}

// The values every run gets after start, whatever the store says, for the rounding, discount and
// purchase switches and for the other run flags.
TEST(StartSettings, TheRunGetsItsForcedValues) {
    TestStation st;
    create_public_variables(st.session);
    settings_at_start(st.session);
    const Vars& v = st.session.vars();
    EXPECT_EQ(v.get("J_RABAT_ZB").as_text(), "N");
    EXPECT_EQ(v.get("J_ZAOKRAGL").as_text(), "N");
    EXPECT_EQ(v.get("J_NODB1").as_text(), "N");
    EXPECT_EQ(v.get("J_ZAKUPU").as_text(), "T");
    EXPECT_EQ(v.get("J_PTUZ").as_text(), "ZW");
    EXPECT_TRUE(v.get("PODSTAWA_CENA0").as_logical());
    EXPECT_FALSE(v.get("DOW_BLOKUJ").as_logical());
    EXPECT_EQ(v.get("M_SPZ").as_text(), "G");
}

// One start case. first_argument goes into WWW, ptua and printer_model go into the store
// beforehand, saves is the expected number of writes, and the two _after fields give the expected
// results.
struct StoreCase {
    const char* label;
    const char* first_argument;
    const char* ptua;
    const char* printer_model;
    int saves;
    const char* i3_after;    // in the variable and in the file
    const char* ptua_after;  // in the file
};

// Two rules each cause one save. Rates never set ("--") makes the start write J_PTUA "23". A first
// argument that begins with '3' makes J_I3 "3", except when the printer model is RAZURA. Both
// rules together make 2 saves. "888" triggers nothing. With 0 saves the file must stay byte for
// byte as it was.
TEST(StartSettings, AnExistingStoreIsWrittenBackOnlyWhenARuleSaysSo) {
    const StoreCase cases[] = {
        {"rates set, no argument: untouched", "", "23", "DF-300  ", 0, "2", "23"},
        {"argument 3: J_I3 becomes 3", "3", "23", "DF-300  ", 1, "3", "23"},
        {"argument beginning with 3", "388", "23", "DF-300  ", 1, "3", "23"},
        {"argument 3 with a RAZURA printer: nothing", "3", "23", "RAZURA", 0, "2", "23"},
        {"argument 888 is not 3", "888", "23", "DF-300  ", 0, "2", "23"},
        {"rates never set", "", "--", "DF-300  ", 1, "2", "23"},
        {"rates never set and argument 3", "3", "--", "DF-300  ", 2, "3", "23"},
    };
    for (const StoreCase& c : cases) {
        SCOPED_TRACE(c.label);
        TestStation st;
        create_public_variables(st.session);
        st.session.vars().set("WWW", Value::text(c.first_argument));
        const std::string before = text_record("J_PTUA", c.ptua) +
                                   text_record("J_DF_NAZWA", c.printer_model) +
                                   text_record("J_I3", "2") + "\x1A";
        st.tree.file("parametr.mem", before);

        StartSettings start = settings_at_start(st.session);
        EXPECT_TRUE(start.load.complete());
        EXPECT_EQ(start.saves, c.saves);
        EXPECT_EQ(st.session.vars().get("J_I3").as_text(), c.i3_after);
        if (c.saves == 0) {
            EXPECT_EQ(st.tree.read("parametr.mem"), before);
        } else {
            EXPECT_EQ(stored_text(st, "J_I3"), c.i3_after);
            EXPECT_EQ(stored_text(st, "J_PTUA"), c.ptua_after);
        }
    }
}

// J_WALUTA "N" in the store switches JEST_WALUTA off for the run, while "T" leaves it on. M_SPZ is
// taken from the stored J_SPZ.
TEST(StartSettings, ForeignCurrencySwitchedOffInTheStoreSwitchesItOffForTheRun) {
    for (const char* waluta : {"N", "T"}) {
        SCOPED_TRACE(waluta);
        TestStation st;
        create_public_variables(st.session);
        st.session.vars().set("JEST_WALUTA", Value::text("T"));
        st.tree.file("parametr.mem", text_record("J_PTUA", "23") + text_record("J_WALUTA", waluta) +
                                         text_record("J_SPZ", "H") + "\x1A");
        settings_at_start(st.session);
        EXPECT_EQ(st.session.vars().get("JEST_WALUTA").as_text(), waluta[0] == 'N' ? "N" : "T");
        EXPECT_EQ(st.session.vars().get("M_SPZ").as_text(), "H");
    }
}

// The cut store would call for saves, since its rates are unset and WWW is "3". Even so, no save
// is made and the bytes stay as they were, while the run still gets J_PTUA "23".
TEST(StartSettings, AStoreThatCannotBeReadWholeIsNeverWrittenOver) {
    // Cut short, as when another program is writing it in place right now.
    TestStation damaged;
    create_public_variables(damaged.session);
    damaged.session.vars().set("WWW", Value::text("3"));
    const std::string cut = text_record("J_PTUA", "--") + text_record("J_I3", "2").substr(0, 20);
    damaged.tree.file("parametr.mem", cut);
    StartSettings start = settings_at_start(damaged.session);
    EXPECT_TRUE(start.saves_withheld());
    EXPECT_EQ(start.saves, 0);
    EXPECT_EQ(damaged.tree.read("parametr.mem"), cut);
    EXPECT_EQ(damaged.session.vars().get("J_PTUA").as_text(), "23");  // for this run only

    // Held by another station for longer than the attempts last.
    TestStation held;
    create_public_variables(held.session);
    const std::string before = text_record("J_PTUA", "--") + "\x1A";
    held.tree.file("parametr.mem", before);
    auto other = fs::SharedFile::open(held.tree.path("parametr.mem"), fs::ShareMode::exclusive,
                                      fs::Access::read_write);
    ASSERT_TRUE(other.ok());
    // The exclusive hold outlasts the 2 attempts, so the load fails with in_use and nothing is
    // written.
    StartSettings refused = settings_at_start(held.session, StoreRetry{2, [] {}});
    ASSERT_TRUE(refused.load.error.has_value());
    EXPECT_EQ(refused.load.error->kind, fs::ErrorKind::in_use);
    EXPECT_EQ(refused.saves, 0);
    EXPECT_EQ(held.tree.read("parametr.mem"), before);
}

TEST(StartSettings, ASaveThatFailsIsReportedAndTheRunGoesOn) {
    TestStation st;
    create_public_variables(st.session);
    // A folder under the store's name makes the save fail. The failure goes into save_error, no
    // save is counted, and the run keeps its rates.
    st.tree.folder("parametr.mem");  // no store can take this name
    StartSettings start = settings_at_start(st.session, StoreRetry{1, [] {}});
    ASSERT_TRUE(start.save_error.has_value());
    EXPECT_EQ(start.saves, 0);
    EXPECT_EQ(st.session.vars().get("J_PTUA").as_text(), "23");
}

// What the station is told: the file and the fault, in lines that fit the message window.
TEST(StartSettings, TroubleWithTheStoreIsToldNamingTheFileAndTheFault) {
    // make prepares the station's tree, and told is the exact list of lines settings_trouble must
    // give for that tree.
    struct Case {
        const char* label;
        std::function<void(TestStation&)> make;
        std::vector<std::string> told;
    };
    const Case cases[] = {
        {"sound",
         [](TestStation& st) {
             st.tree.file("parametr.mem", text_record("J_PTUA", "23") + "\x1A");
         },
         {}},
        {"cut short",
         [](TestStation& st) {
             st.tree.file("parametr.mem",
                          text_record("J_PTUA", "23") + text_record("J_I3", "2").substr(0, 20));
         },
         {"parametr.mem: uszkodzony, bajt 35"}},
        {"no name in a record",
         [](TestStation& st) {
             st.tree.file("parametr.mem", text_record("J_PTUA", "23") + std::string(40, 'x'));
         },
         {"parametr.mem: uszkodzony, bajt 35"}},
        {"a folder in its place",
         [](TestStation& st) { st.tree.folder("parametr.mem"); },
         {"parametr.mem: zapis - to jest katalog"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        TestStation st;
        create_public_variables(st.session);
        c.make(st);
        const std::vector<std::string> told =
            settings_trouble(settings_at_start(st.session, StoreRetry{1, [] {}}));
        EXPECT_EQ(told, c.told);
        // Every line must fit the message window of 41 characters.
        for (const std::string& line : told) EXPECT_LE(line.size(), 41u) << line;
    }

    // Held by another station for longer than the attempts last.
    TestStation held;
    create_public_variables(held.session);
    held.tree.file("parametr.mem", text_record("J_PTUA", "23") + "\x1A");
    auto other = fs::SharedFile::open(held.tree.path("parametr.mem"), fs::ShareMode::exclusive,
                                      fs::Access::read_write);
    ASSERT_TRUE(other.ok());
    EXPECT_EQ(settings_trouble(settings_at_start(held.session, StoreRetry{2, [] {}})),
              std::vector<std::string>{"parametr.mem: odczyt - plik zajety"});

    // Every fault the system can give fits the window.
    StartSettings worst;
    worst.load.found = true;
    worst.load.error = fs::Error{fs::ErrorKind::io_error, "read", 255};
    worst.load.fault = StoreFault{4294967295u, "x"};
    worst.save_error = fs::Error{fs::ErrorKind::io_error, "save", 255};
    for (int err : {EACCES, EPERM, ENOSPC, EDQUOT, EROFS, EISDIR, EIO, 255}) {
        worst.load.error->sys_errno = err;
        worst.save_error->sys_errno = err;
        for (const std::string& line : settings_trouble(worst)) EXPECT_LE(line.size(), 41u) << line;
    }
}

}  // namespace
}  // namespace vq5::state
