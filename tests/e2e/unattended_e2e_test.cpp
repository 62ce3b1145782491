// The maintenance run at night, started by cron or a systemd timer: vq5_tel --unattended 3 with
// no terminal (standard input from /dev/null, no TERM) rebuilds a demo directory and logs each
// step as a dated line on standard error; with a station at work it changes nothing and ends
// with 2; a question is answered N and logged with its answer; SIGTERM ends it in order.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <thread>

#include "e2e/shell.h"
#include "e2e/station.h"
#include "platform/fs/shared_file.h"
#include "platform/table/table.h"

namespace vq5::e2e {
namespace {

std::string read_file(const fsys::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Every file of the directory with its bytes.
std::map<std::string, std::string> contents(const fsys::path& dir) {
    std::map<std::string, std::string> files;
    for (const auto& e : fsys::recursive_directory_iterator(dir)) {
        if (e.is_regular_file()) files[fsys::relative(e.path(), dir).string()] = read_file(e.path());
    }
    return files;
}

struct Night {
    int exit_code = -1;
    std::string log;  // standard error
};

// The command a timer runs: no terminal, nothing on standard input, a station folder of its own.
std::string night_command(const Station& st, const std::string& args) {
    return "cd " + quote(st.data().string()) + " && exec env -u TERM VQ5_LOCAL=" +
           quote((st.local().string() + "-night")) + " " + quote(VQ5_TEL_PROGRAM) +
           " --unattended " + args + " </dev/null >/dev/null";
}

Night run_night(const Station& st, const std::string& args) {
    const fsys::path log = st.data().parent_path() / "night.log";
    int status = -1;
    run("(" + night_command(st, args) + " 2>" + quote(log.string()) + ")", &status);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, read_file(log)};
}

std::string check(const Station& st) {
    return run(quote(VQ5_DBF_PROGRAM) + " check " + quote(st.data().string()) +
               " >/dev/null || echo FAULTS");
}

TEST(Unattended, RunsTheMaintenanceRunAndLogsEachStepInOrder) {
    Station st("night-run");
    st.make_demo();
    const Night night = run_night(st, "3");
    EXPECT_EQ(night.exit_code, 0) << night.log;
    EXPECT_EQ(check(st), "");

    static const std::regex kLine(R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d \S.*)");
    static const std::regex kStep(R"(Indeksowanie: .*\((\d+)/(\d+)\))");
    std::istringstream lines(night.log);
    std::string line;
    int steps_seen = 0, steps = 0;
    while (std::getline(lines, line)) {
        EXPECT_TRUE(std::regex_match(line, kLine)) << line;
        std::smatch step;
        if (!std::regex_search(line, step, kStep)) continue;
        EXPECT_EQ(std::stoi(step[1]), ++steps_seen) << line;
        steps = std::stoi(step[2]);
    }
    EXPECT_GT(steps, 0) << night.log;
    EXPECT_EQ(steps_seen, steps) << night.log;
    EXPECT_EQ(st.slots().find('?'), std::string::npos) << st.slots();
}

TEST(Unattended, WithAStationAtWorkChangesNothingAndEndsWithTwo) {
    if (!have_dbfread()) GTEST_SKIP() << "python3-dbfread missing";
    Station st("night-busy");
    st.make_demo();
    st.start(true);
    ASSERT_TRUE(st.screen_shows("Raport dla firmy", std::chrono::seconds(30)));
    const std::string slots = st.slots();
    const auto before = contents(st.data());

    const Night night = run_night(st, "3");
    EXPECT_EQ(night.exit_code, 2) << night.log;
    EXPECT_NE(night.log.find("? - PRACUJE"), std::string::npos) << night.log;
    EXPECT_NE(night.log.find("Inne stanowiska pracuja - indeksowanie pozniej"), std::string::npos);
    const auto after = contents(st.data());
    for (const auto& [name, bytes] : after) {
        const auto was = before.find(name);
        EXPECT_TRUE(was != before.end() && was->second == bytes) << name << " changed";
    }
    EXPECT_EQ(after.size(), before.size());
    EXPECT_EQ(st.slots(), slots);
    st.keys("Escape Escape Escape");
}

TEST(Unattended, AQuestionIsAnsweredNoAndLoggedWithItsAnswer) {
    Station st("night-question");
    st.make_demo();
    std::ofstream(st.data() / "SCAL_O_D.TXT") << "";
    const Night night = run_night(st, "3");
    EXPECT_EQ(night.exit_code, 0) << night.log;
    EXPECT_NE(night.log.find(": scalic zo, zd ? -> N\n"), std::string::npos) << night.log;
    EXPECT_TRUE(fsys::exists(st.data() / "SCAL_O_D.TX_")) << "no sets the marker aside";
}

TEST(Unattended, SigtermEndsTheRunInOrderWithThreeAndTheSlotFree) {
    if (!have_dbfread()) GTEST_SKIP() << "python3-dbfread missing";
    Station st("night-term");
    st.make_demo();
    // A table another program holds alone keeps the run retrying its open at the last step.
    fsys::path held;
    for (const auto& e : fsys::recursive_directory_iterator(st.data())) {
        if (e.path().filename() == "pk.dbf") held = e.path();
    }
    ASSERT_FALSE(held.empty());
    auto holder = table::Table::open(held.string(), fs::ShareMode::exclusive);
    ASSERT_TRUE(holder.ok());

    const pid_t night = ::fork();
    if (night == 0) {
        ::execl("/bin/sh", "sh", "-c", (night_command(st, "3") + " 2>/dev/null").c_str(),
                static_cast<char*>(nullptr));
        ::_exit(127);
    }
    for (int i = 0; i < 100 && st.slots().find('?') == std::string::npos; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    ::kill(night, SIGTERM);
    int status = 0;
    ::waitpid(night, &status, 0);
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 3);
    holder.value().reset();
    EXPECT_EQ(st.slots().find('?'), std::string::npos) << st.slots();
}

}  // namespace
}  // namespace vq5::e2e
