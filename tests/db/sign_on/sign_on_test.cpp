// Signing on and off in one data directory: the company table a new directory gets (checked
// byte by byte and by Debian's dbfread), the slot a station takes alone or among others, the
// slots earlier runs left taken, the rebuild and the period switch the first argument asks
// for, the single-instance guard, and the sign-off that frees the slot in every case.
#include "db/sign_on/sign_on.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <cstdio>
#include <fstream>

#include "db/db_session.h"
#include "db/register.h"
#include "db/sign_on/sign_off.h"
#include "db/sign_on/station_slots.h"
#include "db/sign_on_station.h"
#include "platform/fs/shared_file.h"
#include "platform/runtime/errors.h"
#include "state/first_values.h"
#include "support/shell.h"
#include "support/small_disk.h"

namespace vq5::db {
namespace {

using namespace testing;

// Public variables are created and procedures registered before each test, because sign-on reads
// WWW and some tests call primitives by name.
class SignOnTest : public ::testing::Test {
  protected:
    SignOnTest() {
        state::create_public_variables(db.s());
        register_procedures(db.s().procedures());
    }

    // Sign-on is given one second, and the slot it returns is stored in STACJA so that a later
    // OUT_NET frees that slot. A result of 0 means the station was refused.
    int in_net(const std::string& first_argument = "") {
        db.s().vars().set("WWW", Value::text(first_argument));
        const int n = IN_NET(db.s(), 1.0);
        db.s().vars().set("STACJA", Value::number(n));
        return n;
    }
    bool indeksowac() { return db.s().vars().get("INDEKSOWAC").as_logical(); }
    // Reads the field from firma.dbf on disk, not through the session's open area.
    std::string company(const std::string& field) {
        return company_field(db.path("firma.dbf"), field);
    }

    DbSession db;
};

// The layout every program of the system expects, as the header must hold it.
struct ExpectedField {
    const char* name;
    char type;
    int width;
    int decimals;
};
// The order matters: the header check walks these entries in step with the 32-byte field
// descriptors. With 54 entries the descriptors end at offset 32 + 32 × 54 = 1760.
constexpr ExpectedField kCompanyLayout[] = {
    {"ODB", 'C', 8, 0},       {"NODB", 'C', 30, 0},    {"NODB1", 'C', 30, 0},
    {"NODB2", 'C', 30, 0},    {"NODB3", 'C', 30, 0},   {"NODB4", 'C', 30, 0},
    {"UODB", 'C', 25, 0},     {"KODB", 'C', 6, 0},     {"MODB", 'C', 18, 0},
    {"BODB", 'C', 54, 0},     {"NRBO", 'C', 40, 0},    {"WYCIAGI", 'C', 30, 0},
    {"BODB1", 'C', 54, 0},    {"NRBO1", 'C', 40, 0},   {"WYCIAGI1", 'C', 30, 0},
    {"BODB2", 'C', 54, 0},    {"NRBO2", 'C', 40, 0},   {"WYCIAGI2", 'C', 30, 0},
    {"BODB3", 'C', 54, 0},    {"NRBO3", 'C', 40, 0},   {"WYCIAGI3", 'C', 30, 0},
    {"BODB4", 'C', 54, 0},    {"NRBO4", 'C', 40, 0},   {"WYCIAGI4", 'C', 30, 0},
    {"NIP_KRAJ", 'C', 2, 0},  {"REGON", 'C', 13, 0},   {"TEL", 'C', 25, 0},
    {"E_MAIL", 'C', 40, 0},   {"E_UWAGI", 'C', 50, 0}, {"SMTP", 'C', 30, 0},
    {"BDO", 'C', 13, 0},      {"REGON0", 'C', 13, 0},  {"KRS_NR", 'C', 13, 0},
    {"KRS_SAD", 'C', 80, 0},  {"KAPITAL", 'N', 12, 0}, {"KOD_POD", 'C', 13, 0},
    {"OD_GODZ", 'N', 5, 2},   {"DO_GODZ", 'N', 5, 2},  {"SOBOTA_OD", 'N', 5, 2},
    {"SOBOTA_DO", 'N', 5, 2}, {"HASLO", 'C', 10, 0},   {"AB", 'C', 1, 0},
    {"NR_RK", 'C', 6, 0},     {"BMR", 'C', 5, 0},      {"FK", 'C', 16, 0},
    {"KP", 'N', 8, 0},        {"KW", 'N', 8, 0},       {"NO", 'N', 8, 0},
    {"KP_KW", 'N', 8, 0},     {"KP_", 'N', 8, 0},      {"WE", 'N', 8, 0},
    {"ST", 'C', 30, 0},       {"ODDZIAL", 'C', 18, 0}, {"DEKRET", 'N', 8, 0},
};

// bytes.at throws past the end, so a file that is too short fails the test instead of being read
// beyond its end.
unsigned byte_at(const std::string& bytes, std::size_t at) {
    return static_cast<unsigned char>(bytes.at(at));
}

TEST_F(SignOnTest, EmptyDirectoryGetsTheCompanyTableAndStationOne) {
    ASSERT_EQ(in_net(), 1);
    EXPECT_FALSE(indeksowac());
    EXPECT_EQ(db.s().areas().current_number(), 1);
    // A station alone keeps the company table exclusive.
    EXPECT_TRUE(db.s().areas().current().table().exclusive());
    // The company table stays held; read the file once it is let go.
    ASSERT_TRUE(OUT_NET(db.s()));
    ASSERT_TRUE(db.s().areas().close_all().ok());

    // In the dBASE header, byte 0 is the version and byte 4 is the low byte of the record count.
    // Each descriptor from offset 32 holds a NUL-ended name, the type at +11, the width at +16 and
    // the decimals at +17.
    const std::string bytes = db.tree().read("firma.dbf");
    ASSERT_GT(bytes.size(), 32u);
    EXPECT_EQ(byte_at(bytes, 0), 0x03u);
    EXPECT_EQ(byte_at(bytes, 4), 1u);  // one record
    // Starts at 1 for the deletion flag that begins every record, then adds each field's width.
    std::size_t record_length = 1;
    for (std::size_t i = 0; i < std::size(kCompanyLayout); ++i) {
        const std::size_t at = 32 + 32 * i;
        const ExpectedField& f = kCompanyLayout[i];
        EXPECT_EQ(std::string(bytes.c_str() + at), f.name) << "field " << i;
        EXPECT_EQ(bytes.at(at + 11), f.type) << f.name;
        EXPECT_EQ(byte_at(bytes, at + 16), static_cast<unsigned>(f.width)) << f.name;
        EXPECT_EQ(byte_at(bytes, at + 17), static_cast<unsigned>(f.decimals)) << f.name;
        record_length += static_cast<std::size_t>(f.width);
    }
    // The descriptors end with the 0x0D terminator, here at offset 1760.
    EXPECT_EQ(byte_at(bytes, 32 + 32 * std::size(kCompanyLayout)), 0x0Du);
    // << binds tighter than |, so this reads the 16-bit little-endian record length from bytes 10
    // and 11.
    EXPECT_EQ(byte_at(bytes, 10) | byte_at(bytes, 11) << 8, record_length);

    // The values a new company table starts with: period 03.26, the FK path, and every slot free.
    EXPECT_EQ(company("BMR"), "03.26");
    EXPECT_EQ(rtrim(company("FK")), "C:\\FF");
    EXPECT_EQ(company("ST"), slots_with({}));
    EXPECT_TRUE(db.tree().exists("parametr.txt"));
    // Nothing was left taken, so nothing is logged.
    EXPECT_FALSE(db.tree().exists("bledy.txt"));
    // Only these entries may be present, so any scratch or backup file left behind fails here.
    for (const std::string& name : db.tree().names_in()) {
        EXPECT_TRUE(name == "firma.dbf" || name == "parametr.txt" || name == "local") << name;
    }
}

TEST_F(SignOnTest, DbfreadReadsTheNewCompanyTable) {
    ASSERT_EQ(in_net(), 1);
    ASSERT_TRUE(db.s().areas().close_all().ok());
    const std::string probe = "/usr/bin/python3 -c 'import dbfread' >/dev/null 2>&1";
    // Probes for the module first and skips rather than failing where it is absent.
    if (std::system(probe.c_str()) != 0) GTEST_SKIP() << "python3-dbfread is not installed";
    const std::string script = db.path("read.py");
    // cp852 is passed so that dbfread can decode the text fields.
    std::ofstream(script) << "import sys, dbfread\n"
                             "t = dbfread.DBF(sys.argv[1], encoding='cp852')\n"
                             "print(','.join('%s:%s:%d:%d' % (f.name, f.type, f.length, "
                             "f.decimal_count) for f in t.fields))\n"
                             "for r in t: print('%s|%s|%s' % (r['BMR'], r['FK'], r['ST']))\n";
    const std::string out = vq5::testing::python_output(script, db.path("firma.dbf"));
    std::string fields;
    for (const ExpectedField& f : kCompanyLayout) {
        if (!fields.empty()) fields += ",";
        fields += std::string(f.name) + ":" + f.type + ":" + std::to_string(f.width) + ":" +
                  std::to_string(f.decimals);
    }
    // Slot 1 still shows as taken, because the table was only closed and OUT_NET was never called.
    EXPECT_EQ(out, fields + "\n03.26|C:\\FF|?" + std::string(29, '0') + "\n");
}

// A station alone finds slots that runs before it left taken.
struct LeftSlots {
    std::string slots;
    std::string shown;  // on row 20 from column 30; "" nothing
    bool logged;
};

// Each case uses a fresh directory. Taken slots are shown on row 20 and logged to bledy.txt in the
// form taken_slots gives. An all-'0' or all-blank string shows and logs nothing.
TEST_F(SignOnTest, StationAloneReportsAndFreesSlotsLeftTaken) {
    const LeftSlots cases[] = {
        {"?0?00" + std::string(25, '0'), "?? - zle wyszedl z programu", true},
        {"0\xB1X 0" + std::string(25, '0'), "X - zle wyszedl z programu", true},
        {std::string(30, '0'), "", false},
        {std::string(30, ' '), "", false},
    };
    for (const LeftSlots& c : cases) {
        SCOPED_TRACE(c.slots);
        DbSession station;
        state::create_public_variables(station.s());
        make_company(station.path("firma.dbf"), c.slots);
        // Alone, the station takes slot 1 whatever was left marked.
        ASSERT_EQ(IN_NET(station.s(), 1.0), 1);
        EXPECT_EQ(trim(station.s().console().screen().text(20, 30, 40)), c.shown);
        // The rebuild is asked for exactly when something was left taken.
        EXPECT_EQ(station.s().vars().get("INDEKSOWAC").as_logical(), c.logged);
        if (c.logged) {
            EXPECT_EQ(station.tree().read("bledy.txt"),
                      "15.03.2026, 12:00 \xB3 " + taken_slots(c.slots) + "\r\n");
        } else {
            EXPECT_FALSE(station.tree().exists("bledy.txt"));
        }
        ASSERT_TRUE(station.s().areas().close_all().ok());
        // Every leftover mark is cleared, and only this station's slot 1 stays taken.
        EXPECT_EQ(company_field(station.path("firma.dbf"), "ST"), slots_with({1}));
    }
}

// Called by name with no arguments, the mode that IN_NET(s, 1.0) passes is missing. A station
// alone in a new directory then sets INDEKSOWAC, which in_net("") does not.
TEST_F(SignOnTest, CalledWithoutModeAStationAloneAsksForTheIndexRebuild) {
    db.s().vars().set("WWW", Value::text(""));
    Args none;
    EXPECT_EQ(db.s().call("IN_NET", none), Value::number(1));
    EXPECT_TRUE(indeksowac());
}

// Among working stations: the first "0" (or blank) slot, taken under the lock.
struct SharedCase {
    std::string slots;
    int width;
    int expected;
    std::string message;  // of a refusal
};

TEST_F(SignOnTest, AmongOthersTheFirstFreeSlotIsTaken) {
    const SharedCase cases[] = {
        {"?0?", 30, 2, ""},
        {"???", 30, 4, ""},
        {"?? " + std::string(27, '?'), 30, 3, ""},
        {"??", 2, 0, "Wszystkie stacje zajete"},
        {std::string(30, '?'), 30, 0, "Wszystkie stacje zajete"},
    };
    for (const SharedCase& c : cases) {
        SCOPED_TRACE(c.slots);
        DbSession station;
        state::create_public_variables(station.s());
        std::string slots = c.slots;
        slots.resize(static_cast<std::size_t>(c.width), '0');
        make_company(station.path("firma.dbf"), slots, "", "03.26", c.width);
        // Because another holder keeps it open, the exclusive open fails and the station joins the
        // others.
        auto working = station.open_other("firma.dbf");  // a station at work
        std::vector<std::string>& seen = station.watch_message_row();
        const int n = IN_NET(station.s(), 1.0);
        EXPECT_EQ(n, c.expected);
        // Row 21 lists the slots already at work in every case, whether the station is refused or
        // not.
        EXPECT_EQ(trim(station.s().console().screen().text(21, 30, 40)),
                  taken_slots(slots) + " - PRACUJE");
        if (n == 0) {
            ASSERT_FALSE(seen.empty());
            EXPECT_EQ(seen.back(), c.message);
            // On refusal area 1 is closed and the slot string is left as it was.
            EXPECT_FALSE(station.s().areas().area(1).in_use());
            EXPECT_EQ(company_field(station.path("firma.dbf"), "ST"), slots);
        } else {
            // A joined station keeps the table shared. Its slot is marked '?' and goes back to '0'
            // at OUT_NET.
            EXPECT_FALSE(station.s().areas().current().table().exclusive());
            std::string expected = slots;
            expected[static_cast<std::size_t>(n) - 1] = '?';
            EXPECT_EQ(company_field(station.path("firma.dbf"), "ST"), expected);
            station.s().vars().set("STACJA", Value::number(n));
            EXPECT_TRUE(OUT_NET(station.s()));
            expected[static_cast<std::size_t>(n) - 1] = '0';
            EXPECT_EQ(company_field(station.path("firma.dbf"), "ST"), expected);
        }
    }
}

// The table lacks the current layout and another station holds it, so neither the upgrade nor a
// join can happen.
TEST_F(SignOnTest, ACompanyTableOfAnOlderProgramHeldByOthersIsRefused) {
    db.make_table("firma.dbf", {{"NODB", 'C', 30}, {"BMR", 'C', 5}}, 1);
    auto working = db.open_other("firma.dbf");
    EXPECT_EQ(in_net(), 0);
    // Only the pause after the one exclusive attempt: the message does not wait.
    EXPECT_EQ(db.keys().elapsed_ms(), 1000);
    EXPECT_EQ(trim(db.s().console().screen().text(17, 31, 41)), "Prosze wyjsc z programow ..");
}

// The other station holds record 1's lock for the whole of sign-on.
TEST_F(SignOnTest, RecordHeldByAnotherStationRefusesAfterTheWait) {
    make_company(db.path("firma.dbf"), slots_with({1}));
    auto working = db.open_other("firma.dbf");
    ASSERT_TRUE(working->lock_record(1));
    std::vector<std::string>& seen = db.watch_message_row();
    EXPECT_EQ(in_net(), 0);
    ASSERT_FALSE(seen.empty());
    // The last message on the row names this lock problem.
    EXPECT_EQ(seen.back(), "1.Mam problemy z wejsciem");
    // One open attempt and its second, twenty seconds of lock attempts, five of message.
    EXPECT_EQ(db.keys().elapsed_ms(), 1000 + 20000 + 5000);
}

// The first argument at sign-on.
struct ArgumentCase {
    std::string argument;
    std::string company_name;
    std::string stock_folder;  // a period with its stock table ("" none)
    bool alone;
    std::string period;  // BMR afterwards
    std::string www;     // WWW afterwards
    std::vector<std::string> messages;
};

// Without the period's stock table the switch is refused with a message shown twice, and WWW is
// cleared. With the table, BMR becomes the argument and WWW keeps it. Month 13 and a six-character
// argument keep BMR silently. The last cases vary the company name and alone or among others: a
// refusal keeps BMR, yet WWW still holds the argument.
TEST_F(SignOnTest, FirstArgumentSwitchesThePeriod) {
    const std::string mistake = "05.24 - to jakas pomylka!!!";
    const std::string refused = "Zmiana okresu zablokowana Z.O.";
    const ArgumentCase cases[] = {
        {"05.24", "", "", true, "03.26", "", {mistake, mistake}},
        {"05.24", "", "24/05", true, "05.24", "05.24", {}},
        {"05.24", "", "", false, "03.26", "", {mistake, mistake}},
        {"05.24", "", "24/05", false, "05.24", "05.24", {}},
        {"13.24", "", "24/13", true, "03.26", "13.24", {}},
        {"05.245", "", "24/05", true, "03.26", "05.245", {}},
        {"05.01", "Hurtownia Davovi", "01/05", true, "03.26", "05.01", {refused}},
        {"06.01", "HURTOWNIA DAVOVI", "01/06", true, "06.01", "06.01", {}},
        {"12.99", "D A V O V I sp.", "99/12", true, "03.26", "12.99", {refused}},
        {"05.01", "Hurtownia Davovi", "01/05", false, "05.01", "05.01", {}},
        {"05.01", "Hurtownia Davo", "01/05", true, "05.01", "05.01", {}},
    };
    for (const ArgumentCase& c : cases) {
        SCOPED_TRACE(c.argument + " " + c.company_name + (c.alone ? " alone" : " among others"));
        DbSession station;
        state::create_public_variables(station.s());
        make_company(station.path("firma.dbf"), slots_with({}), c.company_name);
        // The argument MM.YY finds its stock table under YY/MM, so "05.24" looks for 24/05/AS.DBF.
        if (!c.stock_folder.empty()) station.tree().file(c.stock_folder + "/AS.DBF");
        std::unique_ptr<table::Table> working;
        if (!c.alone) working = station.open_other("firma.dbf");
        // Makes sure the "among others" cases really have another holder of the table.
        ASSERT_EQ(working != nullptr, !c.alone);
        std::vector<std::string>& seen = station.watch_message_row();
        station.s().vars().set("WWW", Value::text(c.argument));
        ASSERT_EQ(IN_NET(station.s(), 1.0), 1);
        EXPECT_EQ(station.s().areas().area(1).table().exclusive(), c.alone);
        if (!c.alone) seen.erase(seen.begin());  // the refused exclusive open's pause
        EXPECT_EQ(seen, c.messages);
        EXPECT_EQ(station.s().vars().get("WWW").as_text(), c.www);
        ASSERT_TRUE(station.s().areas().close_all().ok());
        // The period is read back from the file after every table has been let go.
        EXPECT_EQ(company_field(station.path("firma.dbf"), "BMR"), c.period);
    }
}

// A hang-up while the period switch shows its messages ends the run after the slot was
// marked: the slot string is left as the station found it and nothing stays open.
struct HangUpCase {
    std::string argument;
    std::string company_name;
    std::string stock_folder;  // "" none
    std::string slots;
    bool alone;
};

// A hang-up is set before sign-on, so its first wait ends the run. The slot string and period are
// checked against the values the station found.
TEST_F(SignOnTest, HangUpInThePeriodSwitchGivesTheSlotBack) {
    const std::string free = slots_with({});
    const HangUpCase cases[] = {
        {"05.24", "", "", free, true},
        {"05.24", "", "", slots_with({2, 4}), true},  // still reported by the next station
        {"05.01", "Hurtownia Davovi", "01/05", free, true},
        {"05.24", "", "", slots_with({1, 3}), false},
    };
    for (const HangUpCase& c : cases) {
        SCOPED_TRACE(c.argument + " " + c.company_name + " " + c.slots);
        DbSession station;
        state::create_public_variables(station.s());
        make_company(station.path("firma.dbf"), c.slots, c.company_name);
        if (!c.stock_folder.empty()) station.tree().file(c.stock_folder + "/AS.DBF");
        std::unique_ptr<table::Table> working;
        if (!c.alone) {
            working = station.open_other("firma.dbf");
            station.keys().pause(1);  // the refused exclusive open's pause
        }
        station.keys().hang_up();
        station.s().vars().set("WWW", Value::text(c.argument));
        // The code stays -1 if IN_NET returns instead of throwing, so the check below catches a
        // missing ProgramEnd.
        int code = -1;
        try {
            (void)IN_NET(station.s(), 1.0);
        } catch (const ProgramEnd& end) {
            code = end.code;
        }
        EXPECT_EQ(code, kEndedBySignalExitCode);
        // Nothing may stay open in area 1 after the run ends.
        EXPECT_FALSE(station.s().areas().area(1).in_use());
        EXPECT_EQ(company_field(station.path("firma.dbf"), "ST"), c.slots);
        EXPECT_EQ(company_field(station.path("firma.dbf"), "BMR"), "03.26");
    }
}

// What the first argument asks of the company table and the indexes.
struct RebuildCase {
    std::string argument;
    std::string marker;  // a file in the working directory ("" none)
    bool rebuilt;
    bool indeksowac;
    int slot_width;
};

// "3" and "31" rebuild and ask for indexing, "888" only asks for indexing, and "CD" does neither.
// ST99.TXT rebuilds the table with 99 slots but asks for no indexing. st2.txt in lower case and
// KP_.TXT change nothing, and the width stays 30.
TEST_F(SignOnTest, FirstArgumentAndMarkersRebuildTheCompanyTable) {
    const RebuildCase cases[] = {
        {"", "", false, false, 30},        {"3", "", true, true, 30},
        {"31", "", true, true, 30},        {"888", "", false, true, 30},
        {"CD", "", false, false, 30},      {"", "ST99.TXT", true, false, 99},
        {"", "st2.txt", false, false, 30}, {"", "KP_.TXT", false, false, 30},
    };
    for (const RebuildCase& c : cases) {
        SCOPED_TRACE(c.argument + " " + c.marker);
        DbSession station;
        state::create_public_variables(station.s());
        // The deleted record appended below shows whether a rebuild ran: a rebuild drops it and
        // leaves 1 record, otherwise there are 2.
        make_company(station.path("firma.dbf"), slots_with({}), "Hurtownia");
        {
            // A deleted record, which a rebuild does not carry over.
            auto t = station.open_other("firma.dbf", fs::ShareMode::exclusive);
            ASSERT_TRUE(t->append_blank().ok());
            ASSERT_TRUE(t->set_deleted(true).ok());
            ASSERT_TRUE(t->close().ok());
        }
        if (!c.marker.empty()) station.tree().file(c.marker);
        station.s().vars().set("WWW", Value::text(c.argument));
        ASSERT_EQ(IN_NET(station.s(), 1.0), 1);
        EXPECT_EQ(station.s().vars().get("INDEKSOWAC").as_logical(), c.indeksowac);
        EXPECT_TRUE(station.s().areas().area(1).table().exclusive());
        ASSERT_TRUE(station.s().areas().close_all().ok());
        EXPECT_EQ(station.records_in("firma.dbf"), c.rebuilt ? 1u : 2u);
        // The rebuild keeps NODB, sets the slot string at the new width with slot 1 taken, and
        // leaves no xxx.dbf behind.
        EXPECT_EQ(company_field(station.path("firma.dbf"), "NODB"), pad_right("Hurtownia", 30));
        EXPECT_EQ(company_field(station.path("firma.dbf"), "ST"), slots_with({1}, c.slot_width));
        EXPECT_FALSE(station.tree().exists("xxx.dbf"));
    }
}

// The old layout has a 20-wide NODB, a 26-wide NRBO and a 10-wide ST, with slot 2 marked. The
// upgrade keeps each value at the new width, pads NRBO to 40, logs the marked slot, and gives ST
// 30 places with only slot 1 taken.
TEST_F(SignOnTest, CompanyTableOfAnOlderLayoutIsUpgradedKeepingItsData) {
    db.make_table("firma.dbf",
                  {{"NODB", 'C', 20}, {"BMR", 'C', 5}, {"NRBO", 'C', 26}, {"ST", 'C', 10}}, 0);
    {
        auto t = db.open_other("firma.dbf", fs::ShareMode::exclusive);
        ASSERT_TRUE(t->append_blank().ok());
        ASSERT_TRUE(t->set(0, Value::text("Hurtownia")).ok());
        ASSERT_TRUE(t->set(1, Value::text("11.25")).ok());
        ASSERT_TRUE(t->set(2, Value::text("12 3456")).ok());
        ASSERT_TRUE(t->set(3, Value::text("0?00000000")).ok());
        ASSERT_TRUE(t->close().ok());
    }
    ASSERT_EQ(in_net(), 1);
    EXPECT_TRUE(indeksowac());  // the slot left taken
    ASSERT_TRUE(db.s().areas().close_all().ok());
    EXPECT_EQ(rtrim(company("NODB")), "Hurtownia");
    EXPECT_EQ(company("BMR"), "11.25");
    EXPECT_EQ(company("NRBO"), pad_right("12 3456", 40));
    EXPECT_EQ(company("ST"), slots_with({1}));
    EXPECT_EQ(db.tree().read("bledy.txt"), "15.03.2026, 12:00 \xB3 ?\r\n");
}

// The upgrade on "3" on a disk with no room left: the new table cannot be written, and the old
// one is left byte for byte as it was, with nothing beside it; the station is told which table.
TEST_F(SignOnTest, CompanyUpgradeOnAFullDiskLeavesTheOldTableAsItWas) {
    vq5::testing::SmallDisk disk(256);
    // A small file system of its own can only be made as root, so the test skips otherwise.
    if (!disk.ready()) GTEST_SKIP() << "a small file system needs root";
    make_company(disk.path("firma.dbf"), slots_with({}), "Hurtownia");
    const auto bytes_of = [](const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    };
    const std::string before = bytes_of(disk.path("firma.dbf"));
    disk.fill_up_to(512);
    const auto files = [&disk] {
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(disk.root()))
            names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    };
    // The listing is taken after the disk is filled, so a comparison later shows whether the
    // upgrade added anything.
    const std::vector<std::string> files_before = files();

    HeadlessParts parts = make_headless_console();
    std::vector<std::string> seen;
    // Every key read notes the trimmed message row, so the write error can be found among all the
    // messages shown.
    parts.keys->on_read([&seen](const Screen& shown) { seen.push_back(trim(shown.text(17, 31, 41))); });
    // A session of its own with its data on the small disk, while its local folder stays in the
    // ordinary test tree.
    Session station(fs::PathResolver(disk.root(), db.path("local")),
                    std::make_unique<FixedClock>(*make_date(2026, 3, 15), kTestSeconds),
                    std::move(parts.console));
    state::create_public_variables(station);
    register_procedures(station.procedures());
    station.vars().set("WWW", Value::text("3"));
    // The failed upgrade refuses the station and leaves area 1 closed.
    EXPECT_EQ(IN_NET(station, 1.0), 0);
    EXPECT_FALSE(station.areas().area(1).in_use());
    EXPECT_NE(std::find(seen.begin(), seen.end(), "Blad zapisu firma.dbf"), seen.end());
    EXPECT_EQ(bytes_of(disk.path("firma.dbf")), before);
    EXPECT_EQ(files(), files_before) << "no new table left beside the old one";
}

// A station killed while it wrote the upgraded table left it beside the old one: the next
// upgrade neither overwrites it nor gives up on it, but keeps it aside and goes on.
TEST_F(SignOnTest, CompanyUpgradeKeepsANewTableAnEarlierRunLeftAndGoesOn) {
    // The 48-byte leftover stands where the upgrade would write its new table.
    make_company(db.path("firma.dbf"), slots_with({}), "Hurtownia");
    const std::string half(48, 'h');  // its header and a little more, then the kill
    db.tree().file("firma$01.dbf", half);
    EXPECT_EQ(in_net("3"), 1);
    ASSERT_TRUE(db.s().areas().close_all().ok());
    EXPECT_EQ(rtrim(company_field(db.path("firma.dbf"), "NODB")), "Hurtownia");
    // The leftover is renamed with the run's date and time appended, its bytes untouched, and the
    // upgrade still completes.
    EXPECT_EQ(db.tree().names_in(""),
              (std::vector<std::string>{"bledy.txt", "firma$01_20260315_120037.dbf", "firma.dbf"}));
    EXPECT_EQ(db.tree().read("firma$01_20260315_120037.dbf"), half);
    EXPECT_NE(db.tree().read("bledy.txt").find("firma$01.dbf"), std::string::npos);
}

// The station signs on as 2 beside a holder of slot 1. It then closes everything and puts another
// table in area 1.
TEST_F(SignOnTest, SignOffFreesTheSlotAlsoWhenTheTaskClosedEveryTable) {
    make_company(db.path("firma.dbf"), slots_with({1}));
    auto working = db.open_other("firma.dbf");
    ASSERT_EQ(in_net(), 2);
    ASSERT_TRUE(db.s().areas().close_all().ok());
    db.s().areas().select(1);
    db.make_table("zo.dbf", {{"NAZWA", 'C', 10}}, 1);
    ASSERT_TRUE(db.s().areas().use(db.path("zo.dbf"), "ZO", fs::ShareMode::shared).ok());
    db.s().areas().select(7);

    // OUT_NET frees slot 2, keeps area 7 current and ZO in area 1, and leaves no FIRMA open
    // anywhere.
    EXPECT_TRUE(OUT_NET(db.s()));
    EXPECT_EQ(company("ST"), slots_with({1}));
    EXPECT_EQ(db.s().areas().current_number(), 7);
    EXPECT_EQ(db.s().areas().area(1).alias(), "ZO");
    EXPECT_FALSE(db.s().areas().find("FIRMA"));

    // Area 1 empty: the company table is opened there for the sign-off and closed again.
    working.reset();
    ASSERT_TRUE(db.s().areas().close_all().ok());
    // The table is now free and nobody else is at work, and slot 3 is freed with STACJA 3.
    make_company(db.path("firma.dbf"), slots_with({1, 3}));
    db.s().vars().set("STACJA", Value::number(3));
    EXPECT_TRUE(OUT_NET(db.s()));
    EXPECT_EQ(company("ST"), slots_with({1}));
    EXPECT_FALSE(db.s().areas().area(1).in_use());
}

// The other station holds record 1's lock throughout, so sign-off tries twice and then gives up.
// It still returns true and leaves slot 2 marked.
TEST_F(SignOnTest, SignOffWaitsForTheCompanyRecordOnceMoreBeforeGivingUp) {
    make_company(db.path("firma.dbf"), slots_with({1, 2}));
    auto working = db.open_other("firma.dbf");
    ASSERT_TRUE(db.s().areas().use(db.path("firma.dbf"), "FIRMA", fs::ShareMode::shared).ok());
    ASSERT_TRUE(working->lock_record(1));
    db.s().vars().set("STACJA", Value::number(2));
    std::vector<std::string>& seen = db.watch_message_row();
    EXPECT_TRUE(OUT_NET(db.s()));
    // Twenty seconds of attempts, the message for a second, twenty seconds again.
    EXPECT_EQ(db.keys().elapsed_ms(), 20000 + 1000 + 20000);
    EXPECT_EQ(company("ST"), slots_with({1, 2}));
    EXPECT_NE(std::find(seen.begin(), seen.end(), "Czekam na zwolnienie stacji 2"), seen.end());
}

// While PARAMETR.TXT is held open, sign-off leaves it and its content alone.
TEST_F(SignOnTest, SignOffWritesTheSettingsCopyOnlyWhenTheOldOneCouldGo) {
    db.s().vars().set("J_TEST", Value::text("nowy"));
    db.tree().file("PARAMETR.TXT", "stary");
    {
        auto held = fs::SharedFile::open(db.path("PARAMETR.TXT"), fs::ShareMode::shared,
                                         fs::Access::read_only);
        ASSERT_TRUE(held.ok());
        EXPECT_TRUE(OUT_NET(db.s()));
        EXPECT_EQ(db.tree().read("PARAMETR.TXT"), "stary");
    }
    // Once it is let go, the upper-case file is removed and the lower-case copy holds the variable
    // and its value.
    EXPECT_TRUE(OUT_NET(db.s()));
    EXPECT_FALSE(db.tree().exists("PARAMETR.TXT"));
    const std::string copy = db.tree().read("parametr.txt");
    EXPECT_NE(copy.find("J_TEST"), std::string::npos);
    EXPECT_NE(copy.find("nowy"), std::string::npos);
}

// AUTO_GG.TXT is present in both cases. Only the HH naming the clock's own month runs the return.
TEST_F(SignOnTest, SignOffRunsTheMonthEndReturnNearTheEndOfThePeriod) {
    struct Return {
        std::string hh;
        bool runs;
    };
    const Return cases[] = {{"26\\03", true}, {"26\\01", false}};
    for (const Return& c : cases) {
        SCOPED_TRACE(c.hh);
        DbSession station;
        state::create_public_variables(station.s());
        station.tree().file("AUTO_GG.TXT");
        station.make_table("ret.dbf", {{"ILOSC", 'N', 10, 2}}, 1);
        station.s().vars().set("HH", Value::text(c.hh));
        std::string warehouses;
        int posted = 0;
        station.s().procedures().add("AUTO_GG", [&](Session& s, Args& a) {
            warehouses += a.at(0).as_text();
            s.areas().select(4);
            (void)s.areas().use(station.path("ret.dbf"), "RET", fs::ShareMode::exclusive);
            // Warehouse 5 has stock; warehouse 7 leaves a line but could not be prepared.
            const std::string w = a[0].as_text();
            (void)s.areas().current().set("ILOSC", Value::number(w == "5" ? 3 : w == "7" ? 4 : 0));
            return Value::logical(w != "7");
        });
        station.s().procedures().add("REP_DOW_WITH_D", [&](Session& s, Args&) {
            EXPECT_EQ(s.vars().get("M_RD").as_text(), "GG ");
            EXPECT_EQ(s.vars().get("M_NRD").as_text(), "       1");
            // The number AUTO_GG drew is the document's.
            EXPECT_TRUE(s.vars().get("DRUK_F").as_logical());
            ++posted;
            return Value::logical(true);
        });
        // Area 9 is current before and must be current after, even though AUTO_GG selects area 4.
        station.s().areas().select(9);
        EXPECT_TRUE(OUT_NET(station.s()));
        // All eight warehouse codes are tried, yet only warehouse 5 both succeeds and has a
        // nonzero quantity, and only one document is posted.
        EXPECT_EQ(warehouses, c.runs ? "13456789" : "");
        EXPECT_EQ(posted, c.runs ? 1 : 0);
        EXPECT_EQ(station.s().areas().current_number(), 9);
    }
}

// The VATJEDEN.TXT marker turns on the guard table kept open in area 149.
TEST_F(SignOnTest, SecondCopyOnOneComputerIsRefusedByTheGuard) {
    db.tree().file("VATJEDEN.TXT");
    ASSERT_EQ(in_net(), 1);
    EXPECT_TRUE(db.s().areas().area(149).in_use());
    // The guard lies on the station's own disk.
    EXPECT_TRUE(db.tree().exists("local/C/VAT_ROB/PROGRAM.dbf"));
    // The guard records today's date and the clock's time.
    EXPECT_EQ(db.s().areas().area(149).table().get(1), Value::date(db.clock().today()));
    EXPECT_EQ(db.s().areas().area(149).table().get(2), Value::text("12:00:37"));

    // A second copy, as another run with the same local disk.
    HeadlessParts parts = make_headless_console();
    std::vector<std::string> seen;
    parts.keys->on_read(
        [&seen](const Screen& shown) { seen.push_back(trim(shown.text(17, 31, 41))); });
    // The second session shares both the data root and the local folder, so it finds the first
    // session's guard.
    Session second(fs::PathResolver(db.tree().root(), db.path("local")),
                   std::make_unique<FixedClock>(db.clock().today(), kTestSeconds),
                   std::move(parts.console));
    state::create_public_variables(second);
    EXPECT_EQ(IN_NET(second, 1.0), 0);
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.back(), "Program juz otwarty na pasku");
    // The refused copy leaves area 1 closed.
    EXPECT_FALSE(second.areas().area(1).in_use());
}

}  // namespace
}  // namespace vq5::db
