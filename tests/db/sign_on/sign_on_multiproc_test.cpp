// Stations starting at the same moment on one data directory, each a process of its own: no
// two ever hold the same slot, each either signs on with a slot of its own or is refused with
// one of the sign-on's messages and leaves nothing behind; a station killed while at work
// leaves its slot, which the next station that comes in alone reports and frees.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "db/db_session.h"
#include "db/primitives/net_use.h"
#include "db/sign_on/company_table.h"
#include "db/sign_on/sign_off.h"
#include "db/sign_on/sign_on.h"
#include "db/sign_on_station.h"
#include "platform/console/backend.h"
#include "state/first_values.h"

namespace vq5::db {
namespace {

using namespace testing;

// A console whose waits take real time, a tenth of what they stand for, so that stations
// racing for the company record really wait for each other; it notes the message row at
// every wait.
class TimedBackend final : public ConsoleBackend {
  public:
    explicit TimedBackend(std::vector<std::string>& seen) : seen_(seen) {}
    void present(const Screen& screen) override { shown_ = trim(screen.text(17, 31, 41)); }
    int read_key(std::optional<std::chrono::milliseconds> timeout, Interrupts&) override {
        seen_.push_back(shown_);
        if (timeout) std::this_thread::sleep_for(*timeout / 10);
        return 0;
    }
    void discard_typeahead() override {}
    bool is_colour() const override { return false; }
    void beep() override {}

  private:
    std::vector<std::string>& seen_;
    std::string shown_;
};

// The messages a refused station may end with.
bool refusal(const std::string& text) {
    return text == "2.Mam problemy z wejsciem" || text == "1.Mam problemy z wejsciem" ||
           text == "Wszystkie stacje zajete";
}

// A pipe whose read end waits until the parent writes or closes.
struct Pipe {
    int fd[2] = {-1, -1};
    Pipe() { EXPECT_EQ(::pipe(fd), 0); }
    ~Pipe() { close_both(); }
    void close_read() { close_end(0); }
    void close_write() { close_end(1); }
    void close_both() { close_end(0), close_end(1); }
    void close_end(int i) {
        if (fd[i] >= 0) ::close(fd[i]);
        fd[i] = -1;
    }
    void wait_for_close() const {
        char c;
        while (::read(fd[0], &c, 1) > 0) {
        }
    }
};

struct Outcome {
    int station = 0;
    bool refused_with_message = false;
};

// One station: waits for the start, signs on, reports, and (signed on) stays at work until
// the parent lets it go, then signs off. Reopening the company table shared, as the start-up
// open does, is the test's part: the sign-on leaves it exclusive to a station alone.
[[noreturn]] void station(const std::string& root, const Pipe& start, int report, const Pipe& go,
                          bool reopen_shared) {
    std::vector<std::string> seen;
    auto console = std::make_unique<Console>(std::make_unique<TimedBackend>(seen));
    Session s(fs::PathResolver(root, root + "/local"),
              std::make_unique<FixedClock>(*make_date(2026, 3, 15), kTestSeconds),
              std::move(console));
    state::create_public_variables(s);
    start.wait_for_close();
    Outcome out;
    out.station = IN_NET(s, 1.0);
    s.vars().set("STACJA", Value::number(out.station));
    if (out.station > 0 && reopen_shared) {
        // As the start-up open does: the table alone becomes shared without being let go.
        if (!s.areas().area(1).table().share().ok()) ::_exit(5);
    }
    out.refused_with_message = out.station == 0 && !seen.empty() && refusal(seen.back());
    if (::write(report, &out, sizeof out) != sizeof out) ::_exit(4);
    if (out.station > 0) {
        go.wait_for_close();
        OUT_NET(s);
        (void)s.areas().close_all();
    }
    ::_exit(0);
}

struct RaceCase {
    const char* name;
    bool fresh_directory;  // else a station is at work on slot 1, holding the table shared
    bool narrow_slots;     // ST2.TXT: two slots only
    int stations;
};

TEST(SignOnRace, StationsStartingTogetherNeverShareASlot) {
    const RaceCase cases[] = {
        {"new data directory", true, false, 6},
        {"stations at work", false, false, 6},
        {"two slots", false, true, 4},
    };
    for (const RaceCase& c : cases) {
        SCOPED_TRACE(c.name);
        TestTree tree;
        std::unique_ptr<table::Table> working;
        const int width = c.narrow_slots ? 2 : kSlotWidth;
        if (c.narrow_slots) tree.file("ST2.TXT");
        if (!c.fresh_directory) {
            make_company(tree.path("firma.dbf"), slots_with({1}, width), "", "03.26", width);
            auto opened = table::Table::open(tree.path("firma.dbf"), fs::ShareMode::shared);
            ASSERT_TRUE(opened.ok());
            working = std::move(opened.value());
        }

        Pipe start, go, results;
        std::vector<pid_t> pids;
        for (int i = 0; i < c.stations; ++i) {
            const pid_t pid = ::fork();
            ASSERT_GE(pid, 0);
            if (pid == 0) {
                start.close_write();
                go.close_write();
                results.close_read();
                station(tree.root(), start, results.fd[1], go, c.fresh_directory);
            }
            pids.push_back(pid);
        }
        results.close_write();
        start.close_write();  // all at once

        std::vector<Outcome> outcomes;
        Outcome out;
        while (outcomes.size() < pids.size() &&
               ::read(results.fd[0], &out, sizeof out) == sizeof out) {
            outcomes.push_back(out);
        }
        ASSERT_EQ(outcomes.size(), pids.size());

        // Every station that signed on is still at work: the numbers and the slot string agree.
        std::set<int> numbers;
        std::string expected = slots_with(
            c.fresh_directory ? std::initializer_list<int>{} : std::initializer_list<int>{1},
            width);
        for (const Outcome& o : outcomes) {
            if (o.station == 0) {
                EXPECT_TRUE(o.refused_with_message);
                continue;
            }
            EXPECT_TRUE(numbers.insert(o.station).second) << "station " << o.station << " twice";
            ASSERT_LE(o.station, width);
            EXPECT_EQ(expected[static_cast<std::size_t>(o.station) - 1], '0');
            expected[static_cast<std::size_t>(o.station) - 1] = '?';
        }
        EXPECT_FALSE(numbers.empty());
        if (c.narrow_slots) {
            EXPECT_EQ(numbers, std::set<int>{2});
        }
        EXPECT_EQ(company_field(tree.path("firma.dbf"), "ST"), expected);

        go.close_write();
        for (pid_t pid : pids) {
            int status = 0;
            ASSERT_EQ(::waitpid(pid, &status, 0), pid);
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
        }
        // Signed off, every slot is as it was; no station left a file behind.
        EXPECT_EQ(company_field(tree.path("firma.dbf"), "ST"),
                  slots_with(c.fresh_directory ? std::initializer_list<int>{}
                                               : std::initializer_list<int>{1},
                             width));
        for (const std::string& name : tree.names_in()) {
            EXPECT_TRUE(name == "firma.dbf" || name == "parametr.txt" || name == "local" ||
                        name == "ST2.TXT")
                << name;
        }
    }
}

TEST(SignOnRace, SlotsOfKilledStationsAreReportedByTheNextStationAlone) {
    TestTree tree;
    Pipe start, go, results;
    std::vector<pid_t> pids;
    // One after the other, so the second finds the first at work and takes slot 2.
    for (int i = 0; i < 2; ++i) {
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            start.close_write();
            go.close_write();
            results.close_read();
            station(tree.root(), start, results.fd[1], go, true);
        }
        pids.push_back(pid);
        if (i == 0) start.close_write();
        Outcome out;
        ASSERT_EQ(::read(results.fd[0], &out, sizeof out), static_cast<ssize_t>(sizeof out));
        EXPECT_EQ(out.station, i + 1);
    }
    for (pid_t pid : pids) {
        ASSERT_EQ(::kill(pid, SIGKILL), 0);
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFSIGNALED(status));
    }
    EXPECT_EQ(company_field(tree.path("firma.dbf"), "ST"), slots_with({1, 2}));

    Session next(fs::PathResolver(tree.root(), tree.root() + "/local"),
                 std::make_unique<FixedClock>(*make_date(2026, 3, 15), kTestSeconds));
    state::create_public_variables(next);
    EXPECT_EQ(IN_NET(next, 1.0), 1);
    EXPECT_TRUE(next.vars().get("INDEKSOWAC").as_logical());
    EXPECT_EQ(tree.read("bledy.txt"), "15.03.2026, 12:00 \xB3 ??\r\n");
    EXPECT_EQ(trim(next.console().screen().text(20, 30, 40)), "?? - zle wyszedl z programu");
    ASSERT_TRUE(next.areas().close_all().ok());
    EXPECT_EQ(company_field(tree.path("firma.dbf"), "ST"), slots_with({1}));
}

}  // namespace
}  // namespace vq5::db
