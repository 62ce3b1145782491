// Two stations (processes) change and read one index at the same time. Each one always finds
// its own items exactly where it put them, every walk it makes is in strict key order, no
// operation of either fails, and afterwards the index holds exactly the items both left.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <random>

#include "platform/table/ntx_model.h"

namespace vq5::table::test {
namespace {

// By the fixture layout's rule of 1022 / (key size + 10) - 1 items a page, 60-byte keys give 1022
// / 70 - 1 = 13.
constexpr int kK = 60;  // 13 items a page: a few thousand keys make a tree of three levels
constexpr int kSteps = 4000;

// One to three letters from A, B and C give at most 3 + 9 + 27 = 39 distinct keys, so both
// stations often hold equal keys under different record numbers.
std::string random_key(std::mt19937& rng) {
    std::string s;
    const int len = 1 + static_cast<int>(rng() % 3);
    for (int i = 0; i < len; ++i) s += "ABC"[rng() % 3];
    return pad(s, kK);
}

// One station's run; returns what went wrong, or "" when all held.
std::string station(const std::string& path, int id, const std::string& out) {
    auto opened = NtxIndex::open(path);
    if (!opened.ok()) return opened.error().message();
    NtxIndex& index = opened.value();
    // Seeding from the id makes each station's run repeatable and different from the other's.
    std::mt19937 rng(static_cast<unsigned>(id * 7919));
    std::map<std::uint32_t, std::string> mine;
    // Station 1 numbers from 1000001 and station 2 from 2000001, so across 4000 steps neither
    // meets the other's records or the start records 1..500.
    std::uint32_t next = static_cast<std::uint32_t>(id) * 1'000'000 + 1;
    NtxCursor c;

    // Looks up the exact (key, record) item and reports when its presence differs from `there`.
    auto must_find = [&](const std::string& key, std::uint32_t r, bool there) -> std::string {
        if (Status s = index.seek_item(key, r, c); !s.ok()) return s.error().message();
        if (c.found() != there)
            return "record " + std::to_string(r) + (there ? " missing" : " still there");
        return "";
    };

    // Out of ten: 0-3 insert, 4-5 change a key, 6 remove, 7-9 walk; with nothing of its own yet, a
    // station must insert, since the other branches pick from `mine`.
    for (int step = 0; step < kSteps; ++step) {
        const unsigned op = rng() % 10;
        std::string err;
        if (op < 4 || mine.empty()) {
            const std::string key = random_key(rng);
            const std::uint32_t r = next++;
            auto ins = index.insert(key, r);
            if (!ins.ok()) return ins.error().message();
            // The index is built without the unique flag, so a refused insert counts as a failure.
            if (!ins.value()) return "insert refused";
            mine[r] = key;
            err = must_find(key, r, true);
        } else if (op < 6) {
            auto it = mine.begin();
            std::advance(it, rng() % mine.size());
            const std::string key = random_key(rng);
            auto ch = index.change_key(it->second, key, it->first);
            if (!ch.ok()) return ch.error().message();
            // Taken before `it->second` is overwritten, so the absence check below looks for the
            // key the record had.
            const std::string old = it->second;
            it->second = key;
            err = must_find(key, it->first, true);
            // When the new key equals the old one, the item is still there, so the absence check
            // is skipped.
            if (err.empty() && old != key) err = must_find(old, it->first, false);
        } else if (op < 7) {
            auto it = mine.begin();
            std::advance(it, rng() % mine.size());
            auto rem = index.remove(it->second, it->first);
            if (!rem.ok()) return rem.error().message();
            if (!rem.value()) return "own item not found for removal";
            err = must_find(it->second, it->first, false);
            // Erased only after the check, since `must_find` reads `it->second`.
            mine.erase(it);
        } else {
            std::string prefix = random_key(rng).substr(0, 2);
            if (Status s = index.seek(prefix, c); !s.ok()) return s.error().message();
            NtxItem prev{std::string(c.key()), c.recno()};
            for (int i = 0; i < 30 && c.on_item(); ++i) {
                if (Status s = index.next(c); !s.ok()) return s.error().message();
                if (!c.on_item()) break;
                NtxItem cur{std::string(c.key()), c.recno()};
                // Strictly less: a repeated item or a backward step both fail.
                if (!(prev < cur))
                    return "walk out of order at record " + std::to_string(cur.recno);
                prev = cur;
            }
        }
        if (!err.empty()) return "step " + std::to_string(step) + ": " + err;
    }
    std::ofstream f(out);
    // Only three characters are written; keys are at most three letters followed by blanks, so
    // they lose nothing and are padded again when read back.
    for (const auto& [r, key] : mine) f << r << ' ' << key.substr(0, 3) << '\n';
    return f ? "" : "cannot write " + out;
}

TEST(NtxMultiProcess, TwoStationsChangeAndSeekOneIndex) {
    ScratchDir dir;
    const std::string path = dir.path("shared.ntx");
    std::vector<NtxItem> start;
    // Start keys "AB", "BB" and "CB" in turn, from r % 3.
    for (std::uint32_t r = 1; r <= 500; ++r)
        start.push_back({pad(std::string(1, "ABC"[r % 3]) + "B", kK), r});
    build(path, kK, start);

    // Both stations start together: each waits until the pipe is closed.
    int gate[2];
    ASSERT_EQ(::pipe(gate), 0);
    std::vector<pid_t> children;
    for (int id = 1; id <= 2; ++id) {
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            ::close(gate[1]);
            char byte;
            // read returns 0 only once every write end is closed: each child closed its own copy,
            // and the parent closes its copy after both forks.
            while (::read(gate[0], &byte, 1) > 0) {
            }
            const std::string err = station(path, id, dir.path("station" + std::to_string(id)));
            // _exit skips the stdio flush done at normal exit, so stderr is flushed here first.
            if (!err.empty()) std::fprintf(stderr, "station %d: %s\n", id, err.c_str());
            std::fflush(stderr);
            ::_exit(err.empty() ? 0 : 1);
        }
        children.push_back(pid);
    }
    ::close(gate[0]);
    ::close(gate[1]);
    for (pid_t pid : children) {
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
            << "a station failed (see its message)";
    }

    std::vector<NtxItem> expected = start;
    for (int id = 1; id <= 2; ++id) {
        std::ifstream in(dir.path("station" + std::to_string(id)));
        std::uint32_t r;
        std::string key;
        while (in >> r >> key) expected.push_back({pad(key, kK), r});
    }
    // About 40% inserts against 10% removals leave far more than 500 added items, so this confirms
    // both stations' files were read back.
    ASSERT_GT(expected.size(), start.size() + 500);
    const NtxCheckReport report = check_ntx(path, &expected);
    EXPECT_TRUE(report.ok()) << faults_of(report);
    EXPECT_GE(report.depth, 3);
}

}  // namespace
}  // namespace vq5::table::test
