// Two stations (processes) append records and change their keys through work areas on one
// shared indexed table at the same time. Each finds its own records by their new keys at
// once, never by the old ones, and meets them in key order when it walks the index; no
// operation fails; afterwards the index holds exactly the records of the table.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <map>
#include <random>
#include <thread>

#include "area_test_util.h"
#include "ntx_model.h"

namespace vq5::table {
namespace {

using namespace testing;

constexpr int kSteps = 2000;

std::string key_text(const std::string& kod, std::uint32_t id) {
    char digits[16];
    std::snprintf(digits, sizeof digits, "%8u", id);
    return test::pad(kod, 4) + digits;
}

std::string message(const Status& s) {
    return s.ok() ? "" : s.error().message();
}

// One station's run; returns what went wrong, or "" when all held.
std::string station(const std::string& table, const std::string& ntx, int id,
                    const std::string& out) {
    WorkAreas areas;
    if (Status s = areas.use(table, "t", fs::ShareMode::shared); !s) return message(s);
    Area& a = areas.current();
    if (Status s = a.open_index(ntx); !s) return message(s);
    std::mt19937 rng(static_cast<unsigned>(id * 7919));
    auto random_kod = [&] {
        std::string s;
        for (std::uint32_t i = 0, n = 1 + rng() % 3; i < n; ++i) s += "ABC"[rng() % 3];
        return s;
    };
    std::map<std::uint32_t, std::pair<std::string, std::uint32_t>> mine;  // recno -> kod, id
    std::uint32_t next_id = static_cast<std::uint32_t>(id) * 1'000'000;

    // Seeks the record's whole key: it must be that record, or not there at all.
    auto find = [&](const std::string& kod, std::uint32_t idnum, std::uint32_t recno,
                    bool there) -> std::string {
        if (Status s = a.seek(Value::text(key_text(kod, idnum))); !s) return message(s);
        if (a.found() != there || (there && a.recno() != recno)) {
            return "record " + std::to_string(recno) + (there ? " not found" : " found") + " by " +
                   key_text(kod, idnum);
        }
        return "";
    };

    for (int step = 0; step < kSteps; ++step) {
        const unsigned op = rng() % 10;
        std::string err;
        if (op < 4 || mine.empty()) {
            Status added = a.append_blank();
            for (int tries = 0; !added.ok() && added.error().kind == Fault::busy && tries < 2000;
                 ++tries) {
                std::this_thread::sleep_for(std::chrono::microseconds(200));
                added = a.append_blank();
            }
            if (!added) return message(added);
            const std::string kod = random_kod();
            const std::uint32_t idnum = ++next_id;
            if (Status s = a.set("KOD", Value::text(kod)); !s) return message(s);
            if (Status s = a.set("ID", Value::number(idnum)); !s) return message(s);
            mine[a.recno()] = {kod, idnum};
            err = find(kod, idnum, a.recno(), true);
        } else if (op < 7) {
            auto it = mine.begin();
            std::advance(it, rng() % mine.size());
            const std::uint32_t r = it->first;
            if (!a.table().lock_record(r)) return "own record " + std::to_string(r) + " locked";
            if (Status s = a.go_to(r); !s) return message(s);
            const std::string old = it->second.first;
            const std::string kod = random_kod();
            if (Status s = a.set("KOD", Value::text(kod)); !s) return message(s);
            it->second.first = kod;
            err = find(kod, it->second.second, r, true);
            if (err.empty() && kod != old) err = find(old, it->second.second, r, false);
        } else {
            // A walk from a sought place: own records come in strictly rising key order.
            if (Status s = a.seek(Value::text(random_kod())); !s) return message(s);
            std::string last;
            for (int i = 0; i < 30 && !a.eof(); ++i) {
                auto own = mine.find(a.recno());
                if (own != mine.end()) {
                    const std::string key = key_text(own->second.first, own->second.second);
                    if (!last.empty() && !(last < key)) {
                        err = "walk out of order at record " + std::to_string(a.recno());
                        break;
                    }
                    last = key;
                }
                if (Status s = a.skip(1); !s) return message(s);
            }
        }
        if (!err.empty()) return "step " + std::to_string(step) + ": " + err;
    }
    if (Status s = areas.close_all(); !s) return message(s);
    std::ofstream f(out);
    for (const auto& [r, rec] : mine) f << r << ' ' << rec.first << ' ' << rec.second << '\n';
    return f ? "" : "cannot write " + out;
}

TEST(AreaMultiProcess, TwoStationsAppendAndChangeKeysOfOneIndexedTable) {
    TestTree tree;
    const std::string table =
        write_table(tree, "t.dbf", {{"KOD", 'C', 4}, {"ID", 'N', 8}}, std::vector<Row>{});
    const std::string ntx = tree.path("t.ntx");
    {
        WorkAreas areas;
        expect_ok(areas.use(table, "t", fs::ShareMode::exclusive));
        expect_ok(areas.current().create_index(ntx, "kod+STR(id,8)"));
    }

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
            while (::read(gate[0], &byte, 1) > 0) {
            }
            const std::string err =
                station(table, ntx, id, tree.path("station" + std::to_string(id)));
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

    // What the stations say they left is what the table holds, and the index holds exactly
    // the table's records.
    std::map<std::uint32_t, std::string> said;
    for (int id = 1; id <= 2; ++id) {
        std::ifstream in(tree.path("station" + std::to_string(id)));
        std::uint32_t r, idnum;
        std::string kod;
        while (in >> r >> kod >> idnum) said[r] = key_text(kod, idnum);
    }
    auto t = open_table(table);
    ASSERT_TRUE(t);
    const std::uint32_t count = t->record_count().value();
    EXPECT_EQ(count, said.size());
    EXPECT_GT(count, 200u);
    std::vector<NtxItem> expected;
    for (std::uint32_t r = 1; r <= count; ++r) {
        expect_ok(t->go_to(r));
        const std::string key =
            key_text(text_of(*t, "KOD"), static_cast<std::uint32_t>(number_of(*t, "ID")));
        EXPECT_EQ(key, said[r]) << "record " << r;
        expected.push_back({key, r});
    }
    const NtxCheckReport report = check_ntx(ntx, &expected);
    EXPECT_TRUE(report.ok()) << test::faults_of(report);
}

}  // namespace
}  // namespace vq5::table
