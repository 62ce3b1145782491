// Stations adding the same keys at the same moment, each a process of its own: every key is
// added once, and every station's count lands on that one record.
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "db/db_session.h"
#include "db/primitives/find_or_add.h"
#include "db/primitives/net_use.h"
#include "db/primitives/rec_lock.h"
#include "support/timed_backend.h"

namespace vq5::db {
namespace {

using namespace testing;

// The same area number serves both the parent session and every station.
constexpr int kArea = 1;

// One station: adds (or finds) every key, counting itself in N under the record's lock.
[[noreturn]] void count_in(const std::string& root, int station, int start, int keys) {
    // The child closes every descriptor it inherited except the pipe's read end; if it also kept
    // the write end, its own read at the start would never reach end of file.
    for (int fd = 3; fd < 1024; ++fd) {
        if (fd != start) ::close(fd);
    }
    // Each station has its own Session rooted in the shared directory, with a local folder of its
    // own, a fixed clock and a timed console.
    Session s(fs::PathResolver(root, root + "/local" + std::to_string(station)),
              std::make_unique<FixedClock>(*make_date(2026, 3, 15), kTestSeconds),
              std::make_unique<Console>(std::make_unique<vq5::testing::TimedBackend>()));
    // Exit codes 3 to 8 mark the step that failed; the parent only accepts exit status 0.
    if (!NET_USE(s, "zo", "ZO", false, 1) ||
        !s.areas().area(kArea).open_index(root + "/zo.ntx").ok()) {
        ::_exit(3);
    }
    // Blocks until every write end is closed; the parent closes its ends only after all the forks,
    // so all stations start at once.
    char c;
    while (::read(start, &c, 1) > 0) {
    }
    table::Area& zo = s.areas().area(kArea);
    for (int k = 0; k < keys; ++k) {
        // Keys are padded to the 8-character width of ODB, so "K7" becomes "K7      ".
        const std::string key = pad_right("K" + std::to_string(k), 8);
        const Lookup lookup = find_or_add(s, kArea, key, 10);
        if (lookup == Lookup::not_had) ::_exit(4);
        // find_or_add leaves a found record unlocked, so it is locked here before counting; an
        // added record already comes locked.
        if (lookup == Lookup::found && !REC_LOCK(s, 10)) ::_exit(5);
        // An appended record is blank, so its key has to be written into it.
        if (lookup == Lookup::added && !zo.set("ODB", Value::text(key)).ok()) ::_exit(6);
        // N is read and written back while the record is locked, so updates from other stations
        // cannot be lost in between.
        const Value n = zo.table().get("N");
        if (!zo.set("N", Value::number(n.as_number() + 1)).ok()) ::_exit(7);
        // The unlock frees the record, and for an added record it also frees the append lock.
        if (!zo.table().unlock().ok()) ::_exit(8);
    }
    (void)s.areas().close_all();
    ::_exit(0);
}

// 4 stations each count themselves in the same 300 keys.
TEST(FindOrAddStations, EachKeyIsAddedOnce) {
    constexpr int kKeys = 300;
    constexpr int kStations = 4;
    DbSession db;
    db.make_table("zo.dbf", {{"ODB", 'C', 8}, {"N", 'N', 5}});
    ASSERT_TRUE(NET_USE(db.s(), "zo", "ZO", false, 1));
    ASSERT_TRUE(db.s().areas().area(kArea).create_index(db.path("zo.ntx"), "ODB").ok());
    // The parent closes its areas before forking, so it holds no table while the stations work.
    ASSERT_TRUE(db.s().areas().close_all().ok());
    int start[2];
    ASSERT_EQ(::pipe(start), 0);
    std::vector<pid_t> stations;
    for (int st = 1; st <= kStations; ++st) {
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        // count_in never returns, so a child never runs on into the rest of the test.
        if (pid == 0) count_in(db.tree().root(), st, start[0], kKeys);
        stations.push_back(pid);
    }
    ::close(start[0]);
    ::close(start[1]);  // both at once
    for (const pid_t pid : stations) {
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    }
    auto zo = db.open_other("zo.dbf");
    ASSERT_TRUE(zo);
    std::map<std::string, double> counted;
    for (std::uint32_t r = 1; r <= zo->record_count().value(); ++r) {
        ASSERT_TRUE(zo->go_to(r).ok());
        const std::string odb = trim(zo->text("ODB"));
        // A key found twice means that two stations each appended it.
        EXPECT_EQ(counted.count(odb), 0u) << odb << " added twice";
        counted[odb] += zo->number("N");
    }
    EXPECT_EQ(counted.size(), static_cast<std::size_t>(kKeys));
    // Each key must end with N equal to the number of stations, here 4.
    for (const auto& [odb, n] : counted) EXPECT_EQ(n, kStations) << odb;
    // The index check must pass with one entry per record, so every appended record reached the
    // index.
    const table::NtxCheckReport report = table::check_ntx(db.path("zo.ntx"));
    EXPECT_TRUE(report.ok());
    EXPECT_EQ(report.items, zo->record_count().value());
}

}  // namespace
}  // namespace vq5::db
