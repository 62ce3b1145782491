// One run at a station: the order of sign-on, start-up open, the chosen job and sign-off,
// and that every orderly end after the sign-on frees the station's slot through OUT_NET.
#include "app/main_run.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <new>
#include <stdexcept>

#include "app/exit_codes.h"
#include "db/sign_on_station.h"
#include "platform/console/headless_backend.h"
#include "platform/runtime/errors.h"
#include "platform/runtime/text.h"
#include "ui/message_window.h"

namespace vq5::app {
namespace {

namespace stdfs = std::filesystem;

class Run : public ::testing::Test {
  protected:
    void SetUp() override {
        char tmpl[] = "/tmp/vq5-main-XXXXXX";
        dir_ = mkdtemp(tmpl);
        std::ofstream(dir_ + "/vq5_tel") << "";
        HeadlessParts parts = make_headless_console();
        keys_ = parts.keys;
        session_ = std::make_unique<Session>(fs::PathResolver(dir_, dir_ + "/local"),
                                             std::make_unique<FixedClock>(2461387, 36000),
                                             std::move(parts.console));
        register_all_procedures(session_->procedures());
        fake("IN_NET", Value::number(2));
        fake("OUT_NET", Value());
        fake("INIT_DBF", Value::logical(true));
        fake("INIT_NTX", Value::logical(true));
        fake("RAP_JAJA", Value::logical(true));
    }
    void TearDown() override {
        session_.reset();
        stdfs::remove_all(dir_);
    }
    // A stand-in for a procedure: records its call and answers as told.
    void fake(const std::string& name, Value answer) {
        session_->procedures().add(name, [this, name, answer](Session&, Args&) {
            calls_.push_back(name);
            return answer;
        });
    }
    void touch(const std::string& name) { std::ofstream(dir_ + "/" + name) << ""; }
    bool exists(const std::string& name) const { return stdfs::exists(dir_ + "/" + name); }
    int run(std::vector<std::string> args = {}) {
        return MAIN(*session_, args, "/usr/local/bin/vq5_tel");
    }

    // The text of the message row as it was shown at each key read or wait.
    std::vector<std::string>& watch_message_row() {
        keys_->on_read(
            [this](const Screen& shown) { seen_.push_back(trim(shown.text(17, 31, 41))); });
        return seen_;
    }

    std::string dir_;
    HeadlessBackend* keys_ = nullptr;
    std::vector<std::string> seen_;
    std::unique_ptr<Session> session_;
    std::vector<std::string> calls_;
};

TEST_F(Run, DefaultRunSignsOnOpensRunsTheReportAndSignsOff) {
    EXPECT_EQ(run(), kExitOrderly);
    EXPECT_EQ(calls_, (std::vector<std::string>{"IN_NET", "INIT_DBF", "RAP_JAJA", "OUT_NET"}));
    EXPECT_EQ(session_->vars().get("STACJA").as_number(), 2);
    EXPECT_EQ(session_->vars().get("DBF").as_text(), "Rap_jaja");
    EXPECT_TRUE(exists("parametr.mem"));
}

TEST_F(Run, RefusedSignOnEndsWithoutSignOff) {
    fake("IN_NET", Value::number(0));
    EXPECT_EQ(run(), kExitOrderly);
    EXPECT_EQ(calls_, std::vector<std::string>{"IN_NET"});
}

TEST_F(Run, FailedStartUpOpenSignsOff) {
    fake("INIT_DBF", Value::logical(false));
    EXPECT_EQ(run(), kExitOrderly);
    EXPECT_EQ(calls_, (std::vector<std::string>{"IN_NET", "INIT_DBF", "OUT_NET"}));
}

TEST_F(Run, RebuildRequestedBySignOnRunsTheMaintenance) {
    session_->procedures().add("IN_NET", [this](Session& s, Args&) {
        calls_.push_back("IN_NET");
        s.vars().set("INDEKSOWAC", Value::logical(true));
        return Value::number(1);
    });
    EXPECT_EQ(run(), kExitOrderly);
    EXPECT_EQ(calls_, (std::vector<std::string>{"IN_NET", "INIT_NTX", "RAP_JAJA", "OUT_NET"}));
}

// However the task ends, the station signs off: an orderly end keeps its code, and an error
// of any kind goes on to the program's handler only after the sign-off.
TEST_F(Run, EveryEndFromInsideATaskSignsOff) {
    struct Case {
        const char* what;
        std::function<void()> end;
        int code;  // -1: the exception goes on
    };
    const Case cases[] = {
        {"hang-up", [] { throw ProgramEnd{3}; }, 3},
        {"run-time error", [] { throw RuntimeError("nie ma pola X"); }, -1},
        {"library exception", [] { throw std::out_of_range("vector"); }, -1},
        {"out of memory", [] { throw std::bad_alloc(); }, -1},
        {"anything", [] { throw 42; }, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        calls_.clear();
        session_->procedures().add("RAP_JAJA", [&c](Session&, Args&) -> Value {
            c.end();
            return Value();
        });
        int code = -1;
        bool went_on = false;
        try {
            code = run();
        } catch (...) {
            went_on = true;
        }
        EXPECT_EQ(went_on, c.code == -1);
        EXPECT_EQ(code, c.code);
        EXPECT_EQ(calls_.back(), "OUT_NET");
    }
}

// A hang-up during the sign-off of an end under way, or a sign-off that fails of itself: the
// slot is given back all the same, and the end first under way is the one reported.
TEST_F(Run, SlotIsGivenBackWhenTheSignOffItselfIsCutShort) {
    register_all_procedures(session_->procedures());
    fake("INIT_DBF", Value::logical(true));
    session_->procedures().add(
        "RAP_JAJA", [](Session&, Args&) -> Value { throw RuntimeError("nie ma pola X"); });
    const std::string slots = db::testing::slots_with({1, 3});
    db::testing::make_company(dir_ + "/firma.dbf", slots);
    auto working = table::Table::open(dir_ + "/firma.dbf", fs::ShareMode::shared);
    ASSERT_TRUE(working.ok());
    struct Case {
        const char* what;
        std::function<void()> sign_off;
    };
    const Case cases[] = {
        {"hang-up", [] { throw ProgramEnd{3}; }},
        {"error", [] { throw RuntimeError("zapis firma.dbf"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        session_->procedures().add("OUT_NET", [&c](Session&, Args&) -> Value {
            c.sign_off();
            return Value();
        });
        try {
            run();
            ADD_FAILURE() << "the task's error went missing";
        } catch (const RuntimeError& e) {
            EXPECT_STREQ(e.what(), "nie ma pola X");
        }
        ASSERT_TRUE(session_->areas().close_all().ok());
        EXPECT_EQ(db::testing::company_field(dir_ + "/firma.dbf", "ST"), slots);
    }
}

TEST_F(Run, MissingNamesNeverLeaveTheSlotTaken) {
    struct Case {
        std::vector<std::string> args;
        int code;
    };
    // A mistyped task, a task of the system not in this build, a sign-on argument.
    const Case cases[] = {
        {{"Raport_X"}, kExitNotRunnable}, {{"JPK_VAT"}, kExitNotRunnable}, {{"888"}, kExitOrderly}};
    for (const auto& c : cases) {
        calls_.clear();
        stdfs::remove(dir_ + "/vq5_tel");
        EXPECT_EQ(run(c.args), c.code) << c.args[0];
        EXPECT_EQ(calls_.back(), "OUT_NET") << c.args[0];
    }
}

// The first argument runs tasks only: a procedure the tasks or the sign-on call, a site hook or
// a step of the start-up is refused by name, and the station signs off.
TEST_F(Run, FirstArgumentNamingNoTaskIsRefusedAndSignsOff) {
    stdfs::remove(dir_ + "/vq5_tel");
    for (const char* name : {"tworz", "in_net", "NEWROUND", "Gazetka1", "AUTO_GG"}) {
        SCOPED_TRACE(name);
        fake("TWORZ", Value::logical(true));
        fake("NEWROUND", Value::number(0));
        calls_.clear();
        seen_.clear();
        std::vector<std::string>& seen = watch_message_row();
        EXPECT_EQ(run({name}), kExitNotRunnable);
        EXPECT_EQ(calls_, (std::vector<std::string>{"IN_NET", "INIT_DBF", "OUT_NET"}));
        EXPECT_NE(std::find(seen.begin(), seen.end(), "Nie ma zadania " + std::string(name)),
                  seen.end());
        EXPECT_EQ(session_->console().last_message(), "Nie ma zadania " + std::string(name));
    }
}

// With the real sign-on and sign-off, while another station works: the slot taken for the
// run is given back, and the slot string is as it was before.
TEST_F(Run, HelperNamedOnTheCommandLineLeavesTheSlotStringAsItWas) {
    register_all_procedures(session_->procedures());
    fake("INIT_DBF", Value::logical(true));
    stdfs::remove(dir_ + "/vq5_tel");
    const std::string slots = db::testing::slots_with({1, 3});
    db::testing::make_company(dir_ + "/firma.dbf", slots);
    auto working = table::Table::open(dir_ + "/firma.dbf", fs::ShareMode::shared);
    ASSERT_TRUE(working.ok());
    for (const char* name : {"tworz", "in_net"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(run({name}), kExitNotRunnable);
        EXPECT_EQ(session_->vars().get("STACJA").as_number(), 2);
        ASSERT_TRUE(session_->areas().close_all().ok());
        EXPECT_EQ(db::testing::company_field(dir_ + "/firma.dbf", "ST"), slots);
    }
}

// The message the program repeats once the terminal is given back: the last one shown, unless
// a cleared screen came after it.
TEST_F(Run, LastMessageIsKeptForTheEndUnlessTheScreenWasClearedAfterIt) {
    session_->procedures().add("INIT_DBF", [](Session& s, Args&) {
        ui::OKNO_(s.console(), "Plik 26\\12\\as niedostepny");
        return Value::logical(false);
    });
    EXPECT_EQ(run(), kExitOrderly);
    EXPECT_EQ(session_->console().last_message(), "Plik 26\\12\\as niedostepny");

    fake("INIT_DBF", Value::logical(true));
    session_->procedures().add("RAP_JAJA", [](Session& s, Args&) {
        ui::OKNO_(s.console(), "Brak pliku 26\\11\\dow1");
        s.console().clear_screen();
        return Value::logical(true);
    });
    EXPECT_EQ(run(), kExitOrderly);
    EXPECT_EQ(session_->console().last_message(), "");
}

// A damaged settings store is named on the screen, at this start and at the next: the program
// never writes over a store it could not read whole.
TEST_F(Run, DamagedSettingsStoreIsNamedAtEveryStart) {
    std::string damaged(32, '\0');
    damaged.replace(0, 6, "J_PTUA");
    damaged[11] = static_cast<char>(0xC3);
    damaged[16] = 3;  // "23" and its zero, which the file lacks
    damaged += "2";
    std::ofstream(dir_ + "/parametr.mem", std::ios::binary) << damaged;
    for (int start = 1; start <= 2; ++start) {
        SCOPED_TRACE(start);
        seen_.clear();
        std::vector<std::string>& seen = watch_message_row();
        EXPECT_EQ(run(), kExitOrderly);
        EXPECT_NE(std::find(seen.begin(), seen.end(), "parametr.mem: uszkodzony, bajt 0"),
                  seen.end());
    }
}

TEST_F(Run, SiteHookAnswersTrueAndSystemProcedureFalse) {
    EXPECT_TRUE(session_->call("Gazetka1").as_logical());
    EXPECT_FALSE(session_->call("CZYT_ROB0").as_logical());
}

TEST_F(Run, MarkerDeletedAtSelectionOrAfterTheJob) {
    touch("PACK_AS.TXT");
    session_->procedures().add("TAMPELUS_AS", [this](Session&, Args&) {
        calls_.push_back(exists("PACK_AS.TXT") ? "marker still there" : "marker gone");
        return Value();
    });
    run();
    EXPECT_EQ(calls_[2], "marker gone");

    calls_.clear();
    touch("wp_na_wb.txt");
    session_->procedures().add("WP_NA_WB", [this](Session&, Args&) {
        calls_.push_back(exists("wp_na_wb.txt") ? "marker still there" : "marker gone");
        return Value();
    });
    run();
    EXPECT_EQ(calls_[2], "marker still there");
    EXPECT_FALSE(exists("wp_na_wb.txt"));
}

TEST_F(Run, TwoArgumentsReachRivo2Padded) {
    std::vector<std::string> got;
    session_->procedures().add("RIVO2_REP", [&](Session&, Args& a) {
        got = {a[0].as_text(), a[1].as_text()};
        return Value();
    });
    run({"fv", "k"});
    EXPECT_EQ(got, (std::vector<std::string>{"FV ", "K  "}));
}

}  // namespace
}  // namespace vq5::app
