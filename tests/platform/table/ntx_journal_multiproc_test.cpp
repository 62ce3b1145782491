// Stations killed in the middle of their changes. One process appends to an indexed table and
// changes keys through a work area, and is killed (SIGKILL) at random moments, again and
// again; a second one works on the same table all the while; a third seeks and skips the
// records nobody changes, through a station's area and through a read-only open. After each
// kill the next change by another station undoes what the dead one left, and then every
// record of the table is in the index exactly once under the key it holds, with the tree
// sound; the reader never misses a committed key. VQ5_KILLS sets the number of kills (the
// long run in bench/ntx_kills.sh makes 1,000).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "platform/table/ntx_checker.h"
#include "platform/table/ntx_journal.h"
#include "platform/table/work_areas.h"

namespace vq5::table::test {
namespace {

constexpr int kKeySize = 10;
constexpr std::uint32_t kFixed = 200;  // records 1..200: nobody changes them

struct Files {
    std::string dir, table, index, faults;
};

std::string fixed_key(std::uint32_t n) {
    char text[16];
    std::snprintf(text, sizeof text, "F%05u", n);
    return text;
}

void note_fault(const Files& f, const std::string& what) {
    std::ofstream(f.faults, std::ios::app) << what << "\n";
}

Files make_files() {
    Files f;
    std::string pattern = ::testing::TempDir() + "vq5_kills_XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr) ADD_FAILURE() << "mkdtemp failed";
    f.dir = pattern;
    f.table = f.dir + "/towary.dbf";
    f.index = f.dir + "/towary.ntx";
    f.faults = f.dir + "/faults.txt";
    EXPECT_TRUE(create_table(f.table, {{"NAZWA", 'C', kKeySize, 0}, {"KTO", 'C', 1, 0}}).ok());
    WorkAreas areas;
    EXPECT_TRUE(areas.use(f.table, "T", fs::ShareMode::exclusive).ok());
    Area& a = areas.current();
    for (std::uint32_t n = 1; n <= kFixed; ++n) {
        EXPECT_TRUE(a.append_blank().ok());
        EXPECT_TRUE(a.set("NAZWA", Value::text(fixed_key(n))).ok());
    }
    EXPECT_TRUE(a.create_index(f.index, "NAZWA").ok());
    return f;
}

// Commands to the station that works on through the kills, between two of its changes.
constexpr char kPause = 'p', kGo = 'g', kStop = 's';

// A station that appends records of its own and changes their keys, for ever. Failures other
// than a lock held elsewhere are noted; the process ends only when it is killed or told to
// (commands on `control`, answered on `answer`; -1: none).
[[noreturn]] void changing_station(const Files& f, char who, unsigned seed, int control,
                                   int answer) {
    std::mt19937 rng(seed);
    WorkAreas areas;
    for (;;) {
        Status s = areas.use(f.table, "T", fs::ShareMode::shared);
        if (s) s = areas.current().open_index(f.index);
        if (s) break;
        if (s.error().kind != Fault::busy && s.error().kind != Fault::in_use) {
            note_fault(f, std::string(1, who) + ": open: " + s.error().message());
            ::_exit(1);
        }
    }
    Area& a = areas.current();
    std::vector<std::uint32_t> mine;
    int failures = 0;
    auto failed = [&](const Status& s, const char* what) {
        if (s || s.error().kind == Fault::busy) return !s;
        note_fault(f, std::string(1, who) + ": " + what + ": " + s.error().message());
        ++failures;
        return true;
    };
    auto new_key = [&] { return std::string(1, who) + std::to_string(rng() % 1000000); };
    for (;;) {
        char c;
        if (control >= 0 && ::read(control, &c, 1) == 1) {
            if (c == kStop) ::_exit(failures == 0 ? 0 : 1);
            // Paused between two changes: the others see the table and index whole.
            if (::write(answer, &c, 1) != 1) ::_exit(1);
            while (::read(control, &c, 1) != 1 || c != kGo) {
                std::this_thread::sleep_for(std::chrono::microseconds(200));
            }
        }
        if (mine.empty() || rng() % 2 == 0) {
            if (failed(a.append_blank(), "append")) continue;
            mine.push_back(a.recno());
        } else {
            const std::uint32_t r = mine[rng() % mine.size()];
            if (failed(a.go_to(r), "go to")) continue;
            if (!a.table().lock_record(r)) continue;
        }
        if (!failed(a.set("NAZWA", Value::text(new_key())), "key")) {
            (void)failed(a.set("KTO", Value::text(std::string(1, who))), "field");
        }
        (void)failed(a.table().unlock(), "unlock");
    }
}

// Seeks the records nobody changes, and skips through them all, until told to stop; ends
// with the number of misses.
[[noreturn]] void reading_station(const Files& f, int stop_fd) {
    WorkAreas areas;
    if (!areas.use(f.table, "T", fs::ShareMode::shared) || !areas.current().open_index(f.index)) {
        note_fault(f, "reader: cannot open");
        ::_exit(1);
    }
    NtxOpenOptions read_only;
    read_only.read_only = true;
    Result<NtxIndex> looker = NtxIndex::open(f.index, read_only);
    if (!looker.ok()) ::_exit(1);
    Area& a = areas.current();
    std::mt19937 rng(99);
    int misses = 0;
    auto miss = [&](const std::string& what) {
        if (misses++ < 10) note_fault(f, "reader: " + what);
    };
    for (int round = 0;; ++round) {
        char c;
        if (::read(stop_fd, &c, 1) == 1) ::_exit(std::min(misses, 100));
        const std::uint32_t n = 1 + rng() % kFixed;
        Status s = a.seek(Value::text(fixed_key(n)));
        if (s && (!a.found() || a.recno() != n)) miss("seek " + fixed_key(n) + " missed");
        NtxCursor cur;
        Status t = looker.value().seek(fixed_key(n), cur);
        if (t && (!cur.found() || cur.recno() != n)) {
            miss("read-only seek " + fixed_key(n) + " missed");
        }
        if (round % 50 == 0) {
            std::vector<bool> seen(kFixed + 1, false);
            Status w = a.go_top();
            while (w && !a.eof()) {
                if (a.recno() <= kFixed) seen[a.recno()] = true;
                w = a.skip(1);
            }
            if (w) {
                for (std::uint32_t r = 1; r <= kFixed; ++r) {
                    if (!seen[r]) miss("skip passed over record " + std::to_string(r));
                }
            }
        }
    }
}

pid_t start(const std::function<void()>& run) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        run();
        ::_exit(0);
    }
    return pid;
}

int end_of(pid_t pid) {
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The next station's change (the undo happens in it), then the whole table against its index.
std::string next_change_and_check(const Files& f, int round) {
    {
        WorkAreas areas;
        Status s = areas.use(f.table, "T", fs::ShareMode::shared);
        if (s) s = areas.current().open_index(f.index);
        Area& a = areas.current();
        for (int tries = 0; s && tries < 100; ++tries) {
            s = a.append_blank();
            if (s || s.error().kind != Fault::busy) break;
        }
        if (s) s = a.set("NAZWA", Value::text("P" + std::to_string(round)));
        if (s) s = a.table().unlock();
        if (!s) return "the next change failed: " + s.error().message();
    }
    Result<std::unique_ptr<Table>> t = Table::open(f.table, fs::ShareMode::shared);
    if (!t.ok()) return t.error().message();
    Result<std::uint32_t> count = t.value()->stored_count();
    if (!count.ok()) return count.error().message();
    std::vector<NtxItem> expected;
    for (std::uint32_t r = 1; r <= count.value(); ++r) {
        Result<std::optional<std::string>> rec = t.value()->stored_record(r);
        if (!rec.ok() || !rec.value()) return "record " + std::to_string(r) + " unreadable";
        expected.push_back({rec.value()->substr(1, kKeySize), r});
    }
    const NtxCheckReport report = check_ntx(f.index, &expected);
    if (report.ok()) return "";
    std::string text = "after kill " + std::to_string(round) + ":";
    for (std::size_t i = 0; i < report.faults.size() && i < 5; ++i) text += "\n" + report.faults[i];
    return text;
}

TEST(NtxJournalKills, EveryKillIsUndoneByTheNextStationAndIndexAndTableAgree) {
    const char* asked = std::getenv("VQ5_KILLS");
    const int kills = asked != nullptr ? std::atoi(asked) : 30;
    const Files f = make_files();
    int control[2], answer[2], reader_stop[2];
    ASSERT_EQ(::pipe(control), 0);
    ASSERT_EQ(::pipe(answer), 0);
    ASSERT_EQ(::pipe(reader_stop), 0);
    ::fcntl(control[0], F_SETFL, O_NONBLOCK);
    ::fcntl(reader_stop[0], F_SETFL, O_NONBLOCK);
    auto tell = [&](char c) { ASSERT_EQ(::write(control[1], &c, 1), 1); };

    const pid_t worker = start([&] { changing_station(f, 'W', 7, control[0], answer[1]); });
    const pid_t reader = start([&] { reading_station(f, reader_stop[0]); });

    std::mt19937 rng(1234);
    std::string first_fault;
    int disagreements = 0;
    int left_live = 0;  // kills seen to leave a change to undo (the others may be quicker)
    for (int k = 1; k <= kills; ++k) {
        const pid_t victim = start([&] { changing_station(f, 'V', 100 + k, -1, -1); });
        std::this_thread::sleep_for(std::chrono::microseconds(2000 + rng() % 20000));
        ::kill(victim, SIGKILL);
        end_of(victim);
        {
            // Seen at once, before the others undo it.
            NtxJournal journal(f.index, true, nullptr);
            Result<bool> live = journal.live();
            if (live.ok() && live.value()) ++left_live;
        }
        tell(kPause);
        char c;
        ASSERT_EQ(::read(answer[0], &c, 1), 1);
        const std::string fault = next_change_and_check(f, k);
        tell(kGo);
        if (!fault.empty()) {
            ++disagreements;
            if (first_fault.empty()) first_fault = fault;
        }
    }
    tell(kStop);
    ASSERT_EQ(::write(reader_stop[1], "x", 1), 1);
    const int worker_end = end_of(worker);
    const int reader_end = end_of(reader);
    std::string noted;
    if (std::ifstream in(f.faults); in) noted.assign(std::istreambuf_iterator<char>(in), {});
    std::printf(
        "%d kills, %d of them leaving a change in the journal for the next station, "
        "%d disagreements\n",
        kills, left_live, disagreements);
    EXPECT_EQ(disagreements, 0) << first_fault;
    EXPECT_EQ(worker_end, 0) << noted;
    EXPECT_EQ(reader_end, 0) << noted;
    std::filesystem::remove_all(f.dir);
}

}  // namespace
}  // namespace vq5::table::test
