// The program-wide handler: an orderly end keeps its code; a run-time error and every other
// exception end with exit code 1 and one line in bledy.txt, and after the sign-on the station
// has signed off before that.
#include "app/run_guard.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <new>
#include <sstream>
#include <stdexcept>

#include "app/exit_codes.h"
#include "app/main_run.h"
#include "platform/runtime/errors.h"
#include "state/first_values.h"

namespace vq5::app {
namespace {

namespace stdfs = std::filesystem;

class Guard : public ::testing::Test {
  protected:
    void SetUp() override {
        char tmpl[] = "/tmp/vq5-guard-XXXXXX";
        // mkdtemp fills in the XXXXXX of tmpl in place and returns it, so dir_ takes its own copy
        // before tmpl leaves scope.
        dir_ = mkdtemp(tmpl);
        // The same folder serves as both paths of the resolver. The clock is fixed, so every log
        // line is stamped "12.12.2026, 10:00"; 36000 seconds is ten hours.
        session_ = std::make_unique<Session>(fs::PathResolver(dir_, dir_ + "/local"),
                                             std::make_unique<FixedClock>(2461387, 36000));
        state::create_public_variables(*session_);
    }
    void TearDown() override {
        // The session is destroyed before the folder it points at is removed.
        session_.reset();
        stdfs::remove_all(dir_);
    }
    std::string log() const {
        // Binary mode keeps the \r\n endings and the 0xB3 byte exact for comparison. A missing
        // file reads as "".
        std::ifstream in(dir_ + "/bledy.txt", std::ios::binary);
        std::ostringstream out;
        out << in.rdbuf();
        return out.str();
    }

    std::string dir_;
    std::unique_ptr<Session> session_;
};

TEST_F(Guard, EveryExceptionEndsAsARunTimeError) {
    struct Case {
        const char* what;
        std::function<int()> run;
        int code;
        // An empty text means no failure is expected and bledy.txt must not be written.
        std::string logged;  // "" nothing
    };
    const Case cases[] = {
        {"orderly", [] { return 0; }, 0, ""},
        {"refused task", []() -> int { throw ProgramEnd{2}; }, 2, ""},
        {"run-time error", []() -> int { throw RuntimeError("nie ma pola X"); }, 1,
         "Blad programu, stacja 1: nie ma pola X"},
        {"library", []() -> int { throw std::out_of_range("vector::at"); }, 1,
         "Blad programu, stacja 1: nieoczekiwany wyjatek: vector::at"},
        {"memory", []() -> int { throw std::bad_alloc(); }, 1,
         "Blad programu, stacja 1: nieoczekiwany wyjatek: std::bad_alloc"},
        {"anything", []() -> int { throw 7; }, 1, "Blad programu, stacja 1: nieoczekiwany wyjatek"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts without a log, so the exact comparison below sees only that case's
        // line.
        stdfs::remove(dir_ + "/bledy.txt");
        const RunOutcome out = run_guarded(*session_, c.run);
        EXPECT_EQ(out.code, c.code);
        if (c.logged.empty()) {
            EXPECT_EQ(out.failure, "");
            EXPECT_FALSE(stdfs::exists(dir_ + "/bledy.txt"));
        } else {
            // The failure text needs only the part after the first ": ". For "Blad programu,
            // stacja 1: nie ma pola X", that is "nie ma pola X".
            EXPECT_NE(out.failure.find(c.logged.substr(c.logged.find(": ") + 2)), std::string::npos)
                << out.failure;
            // One line per failure: date and time, a 0xB3 byte, the message, then CRLF.
            EXPECT_EQ(log(), "12.12.2026, 10:00 \xB3 " + c.logged + "\r\n");
        }
    }
}

// An exception inside a task of a signed-on station: the sign-off, then the line and code 1.
TEST_F(Guard, UnexpectedExceptionInATaskSignsOffThenEndsWithOne) {
    std::ofstream(dir_ + "/vq5_tel") << "";
    // The real procedures are registered first. The fakes added after them take over those names,
    // as the recorded calls show.
    register_all_procedures(session_->procedures());
    std::vector<std::string> calls;
    // name and answer are captured by value because they outlive this call. calls is captured by
    // reference, so every fake appends to the one list.
    auto fake = [&](const std::string& name, Value answer) {
        session_->procedures().add(name, [&calls, name, answer](Session&, Args&) {
            calls.push_back(name);
            return answer;
        });
    };
    // The 2 answered here becomes the station number in the logged line ("stacja 2").
    fake("IN_NET", Value::number(2));
    fake("OUT_NET", Value());
    fake("INIT_DBF", Value::logical(true));
    // A library exception thrown inside a task, after the sign-on has happened.
    session_->procedures().add("RAP_JAJA", [](Session&, Args&) -> Value {
        throw std::out_of_range("basic_string::substr");
    });
    const RunOutcome out =
        run_guarded(*session_, [&] { return MAIN(*session_, {}, "/usr/local/bin/vq5_tel"); });
    EXPECT_EQ(out.code, kExitRuntimeError);
    // The order shows the sign-off still runs after the exception, and before the guard ends with
    // code 1.
    EXPECT_EQ(calls, (std::vector<std::string>{"IN_NET", "INIT_DBF", "OUT_NET"}));
    EXPECT_EQ(log(),
              "12.12.2026, 10:00 \xB3 Blad programu, stacja 2: nieoczekiwany wyjatek: "
              "basic_string::substr\r\n");
}

}  // namespace
}  // namespace vq5::app
