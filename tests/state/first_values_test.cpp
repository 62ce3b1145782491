// The public variables a run starts with: the values other programs and the tasks rely on,
// names the settings store can hold, and key-code variables that agree with the console.
#include "state/first_values.h"

#include <set>

#include <gtest/gtest.h>

#include "platform/console/key_codes.h"
#include "platform/runtime/text.h"
#include "state/key_codes.h"
#include "state/settings_format.h"
#include "state_test_station.h"

namespace vq5::state {
namespace {

using testing::day;
using testing::TestStation;

// Pairs a public variable with the value it must hold after create_public_variables. The two are
// compared by same_stored_value, so blank padding and width count. For example, J_CDN is C:\VAT
// plus 19 blanks, 25 characters in all.
struct Expected {
    const char* name;
    Value value;
};

TEST(FirstValues, TheValuesOtherProgramsAndTheTasksRelyOn) {
    // The station's own day must come back as M_DATA. M_DATA_RR starts at the fallback date that
    // the reference-date tests also use.
    TestStation st(day(2024, 5, 20));
    create_public_variables(st.session);
    // An entry written as Value() names a variable that must exist but holds no set value.
    const Expected cases[] = {
        {"J_CDN", Value::text("C:\\VAT" + std::string(19, ' '))},
        {"J_KP_R", Value::text("C:\\MORDAVI" + std::string(15, ' '))},
        {"J_NAZWA", Value::text(" DRAVELINOSTRAKUM ")},
        {"J_DF_NAZWA", Value::text("DF-300  ")},
        {"J_MAG_KOMI", Value::text("\xB3")},
        {"J_ST_TEKST", Value::text(std::string(80, ' '))},
        {"J_GDZIE_VV", Value::text(" ")},
        {"J_KOD13_F5", Value::text("131313131313 ")},
        {"J_PTUA", Value::text("--")},
        {"J_TEZ", Value::number(14)},
        {"J_POZIOM", Value::number(1)},
        {"J_WALUTA", Value::text("T")},
        {"J_ZER_NRD", Value::text("N")},
        {"STACJA", Value::number(1)},
        {"PLIK", Value::text("rob\\wydruk01.prn")},
        {"INDEKSOWAC", Value::logical(false)},
        {"M_DATA", Value::date(day(2024, 5, 20))},
        {"M_DATA_RR", Value::date(day(2001, 1, 1))},
        {"KOR_DATA", Value::empty_date()},
        {"M_PRAWA", Value::text(std::string(20, ' '))},
        {"M_DRUKARKA", Value::text("EPSON")},
        {"JEST_WALUTA", Value::text("N")},
        {"JEST_KOD13", Value::logical(false)},
        {"M_NODB2", Value::text(std::string(50, ' '))},
        {"LEN_KOD13", Value::number(13)},
        {"WWW", Value::text("")},
        {"J_ZAOKRAGL", Value()},
        {"J_RABAT_ZB", Value()},
        {"M_SPZ", Value()},
        {"P7", Value()},
    };
    for (const Expected& c : cases) {
        SCOPED_TRACE(c.name);
        // A missing name stops the test, since comparing its value would mean nothing.
        ASSERT_TRUE(st.session.vars().exists(c.name));
        EXPECT_TRUE(same_stored_value(st.session.vars().get(c.name), c.value));
    }
    // LX_KALK and L_EXE depend on the station. So only their range and form are checked: a number
    // from 1 to 60, and an upper-case name that is empty or ends in .EXE.
    const double lx = st.session.vars().get("LX_KALK").as_number();
    EXPECT_TRUE(lx >= 1 && lx <= 60);
    const std::string exe = st.session.vars().get("L_EXE").as_text();
    EXPECT_EQ(exe, upper_az(exe));
    EXPECT_TRUE(exe.empty() || exe.ends_with(".EXE"));
}

// Settings are exactly the J_ names, each one storable. The run-state values use no J_ name.
TEST(FirstValues, SettingsAreTheJNamesAndFitTheStore) {
    std::set<std::string> seen;
    for (const FirstValue& fv : settings_first_values()) {
        SCOPED_TRACE(fv.name);
        EXPECT_TRUE(begins_with(fv.name, "J_"));
        EXPECT_TRUE(is_storable_name(fv.name));
        // `seen` is shared by both loops, so a name must also not appear in both lists.
        EXPECT_TRUE(seen.insert(fv.name).second) << "named twice";
    }
    for (const FirstValue& fv : run_state_first_values(day(2024, 5, 20))) {
        SCOPED_TRACE(fv.name);
        EXPECT_FALSE(begins_with(fv.name, "J_"));
        EXPECT_TRUE(seen.insert(fv.name).second) << "named twice";
    }
}

// After SLOWNIK, each key variable must equal the console's own code for that key. The size check
// beforehand means no key variable is left out of the cases.
TEST(KeyCodes, SlownikCreatesTheConsolesCodes) {
    TestStation st;
    EXPECT_TRUE(SLOWNIK(st.session));
    const struct {
        const char* name;
        int console_code;
    } cases[] = {
        {"ESC", key::kEsc},
        {"F1", key::kF1},
        {"F2", key::kF2},
        {"F3", key::function_key(3)},
        {"F4", key::function_key(4)},
        {"F5", key::kF5},
        {"F6", key::function_key(6)},
        {"F7", key::function_key(7)},
        {"F8", key::function_key(8)},
        {"F9", key::function_key(9)},
        {"F10", key::kF10},
        {"ALT_F9", key::kAltF9},
        {"KK_L", key::kLeft},
        {"KK_P", key::kRight},
        {"KK_G", key::kUp},
        {"KK_D", key::kDown},
        {"HOME", key::kHome},
        {"_END", key::kEnd},
        {"PGUP", key::kPgUp},
        {"PGDN", key::kPgDn},
        {"CTRL_KK_L", key::kCtrlLeft},
        {"CTRL_KK_P", key::kCtrlRight},
        {"CTRL_HOME", key::kCtrlHome},
        {"CTRL_END", key::kCtrlEnd},
        {"CTRL_PGUP", key::kCtrlPgUp},
        {"CTRL_PGDN", key::kCtrlPgDn},
        {"INS", key::kIns},
        {"DEL", key::kDel},
        {"ENTER", key::kEnter},
    };
    EXPECT_EQ(key_code_variables().size(), std::size(cases));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(st.session.vars().get(c.name).as_number(), c.console_code);
    }
}

}  // namespace
}  // namespace vq5::state
