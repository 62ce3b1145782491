// The check runs while stations work: a station that keeps taking a record's key out of an
// index and putting it back leaves the index, between its two changes, without that record.
// The check sees the index change under it and says so in a note; it never reports the
// half-made change as damage.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "cli/dbf/dbf_tool_fixture.h"
#include "platform/table/ntx_index.h"

namespace vq5::dbf_tool::testing {
namespace {

TEST(CheckWhileStationsWork, ChangesUnderWayAreNotDamage) {
    TestTree dir;
    constexpr int kRecords = 5000;
    std::vector<std::vector<Value>> rows;
    std::vector<std::string> keys;
    for (int i = 1; i <= kRecords; ++i) {
        const std::string kod = "K" + std::to_string(i * 7919 % 100000);
        rows.push_back({Value::text(kod)});
        keys.push_back(kod + std::string(8 - kod.size(), ' '));
    }
    make_table(dir.path("kody.dbf"), {{"KOD", 'C', 8}}, rows);
    make_index(dir.path("kody.dbf"), dir.path("kody1.ntx"), "KOD");

    int stop[2];
    ASSERT_EQ(::pipe2(stop, O_NONBLOCK), 0);
    const pid_t station = ::fork();
    if (station == 0) {
        auto index = table::NtxIndex::open(dir.path("kody1.ntx"));
        if (!index.ok()) ::_exit(2);
        char c;
        for (std::uint32_t n = 0; ::read(stop[0], &c, 1) != 1; ++n) {
            const std::uint32_t r = 1 + n * 37 % kRecords;
            // The record stays out of the index for a while, as if the station were slow.
            if (!index.value().remove(keys[r - 1], r).ok()) ::_exit(3);
            std::this_thread::sleep_for(std::chrono::microseconds(300));
            if (!index.value().insert(keys[r - 1], r).ok()) ::_exit(4);
            std::this_thread::sleep_for(std::chrono::microseconds(300));
        }
        ::_exit(0);
    }

    int noted = 0;
    for (int i = 0; i < 30; ++i) {
        const ToolRun r = run_tool_here({"check", dir.root()});
        EXPECT_EQ(r.code, 0) << r.out;
        EXPECT_NE(r.out.find(": no faults"), std::string::npos) << r.out;
        noted += r.out.find("changed by a station while being checked") != std::string::npos;
    }
    (void)!::write(stop[1], "s", 1);
    int status = 0;
    ::waitpid(station, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_GT(noted, 0) << "the station never changed the index during a check";

    // Once the station is gone, the index is whole again and checks clean without a note.
    const ToolRun after = run_tool_here({"check", dir.root()});
    EXPECT_EQ(after.out, "checked 1 table (5000 records) and 1 index in 1 folder: no faults\n");
    ::close(stop[0]);
    ::close(stop[1]);
}

}  // namespace
}  // namespace vq5::dbf_tool::testing
