// One run at a station: the order of sign-on, start-up open, the chosen job and sign-off,
// and that every orderly end after the sign-on frees the station's slot through OUT_NET.
#include "app/main_run.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "app/exit_codes.h"
#include "platform/runtime/errors.h"

namespace vq5::app {
namespace {

namespace stdfs = std::filesystem;

class Run : public ::testing::Test {
  protected:
    void SetUp() override {
        char tmpl[] = "/tmp/vq5-main-XXXXXX";
        dir_ = mkdtemp(tmpl);
        std::ofstream(dir_ + "/vq5_tel") << "";
        session_ = std::make_unique<Session>(fs::PathResolver(dir_, dir_ + "/local"),
                                             std::make_unique<FixedClock>(2461387, 36000));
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

    std::string dir_;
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

TEST_F(Run, EndsFromInsideATaskStillSignOff) {
    session_->procedures().add("RAP_JAJA", [](Session&, Args&) -> Value { throw ProgramEnd{3}; });
    EXPECT_EQ(run(), 3);
    EXPECT_EQ(calls_.back(), "OUT_NET");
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

TEST_F(Run, SiteHookAnswersTrueAndSystemProcedureFalse) {
    EXPECT_TRUE(session_->call("Gazetka1").as_logical());
    EXPECT_FALSE(session_->call("UZGODNIJ_FA_N").as_logical());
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
