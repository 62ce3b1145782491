// The maintenance run stopped dead (SIGKILL) at random moments, on a demo directory in older
// layouts so that the kills land in rebuilds, the company table's upgrade and the trim of the
// transfer queue as well as in index builds. After each kill the next start at the station
// recovers by itself, and then every table holds the same live records as after a clean run
// (none lost, none doubled: a multiset of records as Debian's dbfread reads them), every index
// passes the data directory tool's check, and the company's current period is unchanged.
//
// A station is a child process running the program's run on a headless console, as `vq5_tel 3`
// and a plain `vq5_tel` start in the data directory. The records are compared after one more
// full run on both sides: a kill before the station had marked its slot leaves the next start
// nothing to recover and the tables in their old layouts, and a full run brings the layouts
// together without ever bringing back a lost record or taking away a doubled one. VQ5_KILLS sets
// the number of kills (a few here; bench/maintenance_kills.sh runs hundreds) and VQ5_KILL_SEED
// repeats a series.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/main_run.h"
#include "cli/dbf/commands.h"
#include "cli/demo/demo_generator.h"
#include "cli/demo/demo_old_layouts.h"
#include "platform/console/headless_backend.h"
#include "platform/console/key_codes.h"
#include "platform/runtime/errors.h"
#include "platform/session/session.h"
#include "support/shell.h"

namespace vq5 {
namespace {

namespace stdfs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kDefaultKills = 6;
constexpr int kEscapes = 40;
// The day the demo is written for and the stations work on.
const JulianDay kToday = *make_date(2026, 3, 15);
constexpr int kMorning = 9 * 3600;

int env_number(const char* name, int fallback) {
    const char* v = std::getenv(name);
    return v != nullptr && *v != '\0' ? std::atoi(v) : fallback;
}

// One start of the program at a station in a child process; what the task asks is answered
// with Esc.
pid_t start_station(const std::string& dir, const std::vector<std::string>& args) {
    const pid_t pid = ::fork();
    if (pid != 0) return pid;
    int code = 1;
    try {
        HeadlessParts parts = make_headless_console();
        for (int i = 0; i < kEscapes; ++i) parts.keys->press(key::kEsc);
        Session s(fs::PathResolver(dir, dir + "/.station"),
                  std::make_unique<FixedClock>(kToday, kMorning), std::move(parts.console));
        app::register_all_procedures(s.procedures());
        try {
            code = app::MAIN(s, args, "/nonexistent/vq5_tel");
        } catch (const ProgramEnd& end) {
            code = end.code;
        }
        (void)s.areas().close_all();
    } catch (...) {
        code = 1;
    }
    ::_exit(code);
}

int wait_for(pid_t pid) {
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// Writes every live record of every table below `dir`, as dbfread reads them, to `snapshot`.
// New tables a run was writing beside the old ones ("$" in the name) are not the data. A blank
// number reads as 0, as the stations read it: a register rebuilt on another road of the run
// may hold its balances blank where the other wrote 0.
void snapshot_records(const std::string& dir, const std::string& snapshot) {
    static const char* kScript =
        "import json, os, sys, dbfread\n"
        "root, out = sys.argv[1], sys.argv[2]\n"
        "tables = {}\n"
        "for folder, _, files in os.walk(root):\n"
        "    for name in files:\n"
        "        if not name.lower().endswith('.dbf') or '$' in name: continue\n"
        "        path = os.path.join(folder, name)\n"
        "        rows = [json.dumps([0 if v is None else v for v in r.values()],\n"
        "                           default=str, ensure_ascii=False)\n"
        "                for r in dbfread.DBF(path, encoding='cp852', "
        "char_decode_errors='replace')]\n"
        "        tables[os.path.relpath(path, root).lower()] = sorted(rows)\n"
        "json.dump(tables, open(out, 'w'), sort_keys=True)\n";
    testing::run(std::string(testing::kSystemPython) + " -c " + testing::quote(kScript) + " " +
                 testing::quote(dir) + " " + testing::quote(snapshot));
}

// How the records of two snapshots differ, table by table, as multisets: "" when they hold the
// same records the same number of times.
std::string record_differences(const std::string& expected, const std::string& found) {
    static const char* kScript =
        "import json, sys, collections\n"
        "a, b = (json.load(open(p)) for p in sys.argv[1:3])\n"
        "for t in sorted(set(a) | set(b)):\n"
        "    x, y = collections.Counter(a.get(t, [])), collections.Counter(b.get(t, []))\n"
        "    lost, more = x - y, y - x\n"
        "    if t not in b: print(t, 'is gone')\n"
        "    elif t not in a: print(t, 'is new')\n"
        "    elif lost or more:\n"
        "        print(t, sum(lost.values()), 'records lost,', sum(more.values()), 'added or "
        "doubled')\n"
        "        for r in list(lost)[:2]: print('  lost', r[:160])\n"
        "        for r in list(more)[:2]: print('  more', r[:160])\n";
    return testing::run(std::string(testing::kSystemPython) + " -c " + testing::quote(kScript) +
                        " " + testing::quote(expected) + " " + testing::quote(found));
}

std::string company_period(const std::string& dir) {
    auto t = table::Table::open(dir + "/firma.dbf", fs::ShareMode::shared);
    return t ? t.value()->text("BMR") : "(" + t.error().message() + ")";
}

void copy_directory(const std::string& from, const std::string& to) {
    stdfs::remove_all(to);
    stdfs::copy(from, to, stdfs::copy_options::recursive);
}

// The first line the data directory tool's check prints about a fault, or "" when sound.
std::string check_faults(const std::string& dir) {
    std::ostringstream out, err;
    dbf_tool::ToolIo io{out, err};
    return dbf_tool::run_tool({"check", dir}, io) == 0 ? "" : out.str() + err.str();
}

// A new table a kill cut short is kept under a dated name (zo$01_20260315_090000.dbf) for
// whoever reads bledy.txt; once the log names it, the test puts it away as that reader would, so
// that only the database itself is checked and compared. Returns those the log does not name.
std::string put_away_kept_tables(const std::string& dir) {
    std::ifstream in(dir + "/bledy.txt", std::ios::binary);
    const std::string log((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    static const std::regex kept(R"(.*\$\d\d_\d{8}_\d{6}\.(dbf|dbt|DBF|DBT))");
    std::string unnamed;
    for (const auto& entry : stdfs::recursive_directory_iterator(dir)) {
        const std::string name = entry.path().filename().string();
        if (!std::regex_match(name, kept)) continue;
        const bool is_table = entry.path().extension() == ".dbf" || entry.path().extension() == ".DBF";
        if (is_table && log.find(name) == std::string::npos) unnamed += name + "\n";
        stdfs::remove(entry.path());
    }
    return unnamed;
}

class MaintenanceKill : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!testing::have_dbfread()) GTEST_SKIP() << "python3-dbfread is not installed";
        char tmpl[] = "/tmp/vq5-kill-XXXXXX";
        root_ = ::mkdtemp(tmpl);
        demo::DemoOptions options;
        options.dir = root_ + "/demo";
        options.date = kToday;
        options.seed = 5;
        demo::DemoSummary summary;
        std::string error;
        ASSERT_TRUE(demo::write_demo_directory(options, summary, error)) << error;
        ASSERT_TRUE(demo::write_old_layouts(options.dir, kToday, error)) << error;
    }
    void TearDown() override {
        if (!root_.empty()) stdfs::remove_all(root_);
    }

    std::string root_;
};

TEST_F(MaintenanceKill, TheNextStartRecoversEveryRecordAfterAKillAtAnyMoment) {
    // The clean run, and the start after it, as every killed run is followed by one.
    const std::string clean = root_ + "/clean";
    copy_directory(root_ + "/demo", clean);
    const auto began = Clock::now();
    ASSERT_EQ(wait_for(start_station(clean, {"3"})), 0);
    const auto run_time = Clock::now() - began;
    ASSERT_EQ(wait_for(start_station(clean, {})), 0);
    const std::string period = company_period(clean);
    ASSERT_EQ(check_faults(clean), "");
    ASSERT_EQ(wait_for(start_station(clean, {"3"})), 0);
    const std::string expected = root_ + "/clean.json";
    snapshot_records(clean, expected);

    const int kills = env_number("VQ5_KILLS", kDefaultKills);
    const unsigned seed = static_cast<unsigned>(
        env_number("VQ5_KILL_SEED", static_cast<int>(std::random_device{}() & 0x7fffffff)));
    std::mt19937 rng(seed);
    std::uniform_int_distribution<long long> moment(
        0, std::chrono::duration_cast<std::chrono::microseconds>(run_time).count());
    std::cout << "run of "
              << std::chrono::duration_cast<std::chrono::milliseconds>(run_time).count() << " ms, "
              << kills << " kills, VQ5_KILL_SEED=" << seed << "\n";

    const std::string trial = root_ + "/trial";
    for (int k = 1; k <= kills; ++k) {
        copy_directory(root_ + "/demo", trial);
        const long long at = moment(rng);
        SCOPED_TRACE("kill " + std::to_string(k) + " after " + std::to_string(at) + " us");
        const pid_t run = start_station(trial, {"3"});
        std::this_thread::sleep_for(std::chrono::microseconds(at));
        ::kill(run, SIGKILL);
        wait_for(run);

        ASSERT_EQ(wait_for(start_station(trial, {})), 0);
        ASSERT_EQ(put_away_kept_tables(trial), "");
        ASSERT_EQ(check_faults(trial), "");
        ASSERT_EQ(company_period(trial), period);
        ASSERT_EQ(wait_for(start_station(trial, {"3"})), 0);
        const std::string found = root_ + "/trial.json";
        snapshot_records(trial, found);
        ASSERT_EQ(record_differences(expected, found), "");
    }
}

}  // namespace
}  // namespace vq5
