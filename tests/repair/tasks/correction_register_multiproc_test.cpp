// Two stations, processes of their own, registering the corrections of one month at the same
// moment: every correction is in the register once.
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <map>

#include "db/primitives/net_use.h"
#include "platform/console/headless_backend.h"
#include "repair/tasks/correction_register.h"
#include "repair_month.h"

namespace vq5::repair::tasks {
namespace {

using namespace testing;

constexpr int kCorrections = 150;

// A station of its own on the data directory: the month's headers open shared as the
// start-up open leaves them, then the task.
int station_run(const std::string& root) {
    HeadlessParts parts = make_headless_console();
    Session s(fs::PathResolver(root, root + "/local"),
              std::make_unique<FixedClock>(*make_date(2026, 3, 15), 43200),
              std::move(parts.console));
    // A station waits for a lock in real time (a headless console's waits pass only on
    // paper, so the other station would never let go in between): the unattended console's.
    s.console().set_unattended([](std::string_view) {});
    state::create_public_variables(s);
    s.areas().select(6);
    if (!db::NET_USE(s, "26\\03\\dowod", "dowod", false, 1)) return 2;
    for (const char* ix : {"26/03/dowod1.ntx", "26/03/dowod2.ntx"}) {
        if (!s.areas().current().open_index(root + "/" + ix).ok()) return 3;
    }
    return KOREKTY_KAM(s) ? 0 : 4;
}

TEST(CorrectionRegisterBesideAnotherStation, EachCorrectionRegisteredOnce) {
    RepairMonth m;
    m.db.make_table("KOREKTY/KOREK_22.DBF", {{"RD", 'C', 3},
                                             {"NRD", 'C', 8},
                                             {"DATA", 'D', 8},
                                             {"ODB", 'C', 8},
                                             {"RD_", 'C', 3},
                                             {"NRD_", 'C', 8},
                                             {"DATA_", 'D', 8},
                                             {"ODB_", 'C', 8}});
    {
        table::WorkAreas areas;
        ASSERT_TRUE(
            areas.use(m.db.path("KOREKTY/KOREK_22.DBF"), "korek", fs::ShareMode::exclusive).ok());
        ASSERT_TRUE(
            areas.current()
                .create_index(m.db.path("KOREKTY/KOREK_22.NTX"), "rd+nrd+DTOS(data)+STR(RECNO(),4)")
                .ok());
    }
    for (int i = 1; i <= kCorrections; ++i) {
        m.add(kHeaders, {{"R_P", T("K")},
                         {"S_Z", T("S")},
                         {"RD", T("FK ")},
                         {"NRD", T(pad_left(std::to_string(i), 8))},
                         {"DATA", D(1 + i % 28)},
                         {"ODB", T("KLIENT")},
                         {"ODBIORCA", T("FV " + std::to_string(1000 + i))}});
    }
    (void)m.s().areas().close_all();  // written through at every unlock

    int go[2];
    ASSERT_EQ(::pipe(go), 0);
    std::vector<pid_t> stations;
    for (int n = 0; n < 2; ++n) {
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::close(go[1]);
            char c;
            (void)::read(go[0], &c, 1);  // both start when the pipe closes
            ::_exit(station_run(m.db.tree().root()));
        }
        stations.push_back(pid);
    }
    ::close(go[0]);
    ::close(go[1]);
    for (pid_t pid : stations) {
        int status = 0;
        ::waitpid(pid, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    }

    std::map<std::string, int> times;
    auto t = m.db.open_other("KOREKTY/KOREK_22.DBF");
    const std::uint32_t n = t->record_count().value();
    for (std::uint32_t r = 1; r <= n; ++r) {
        ASSERT_TRUE(t->go_to(r).ok());
        ++times[t->text("RD") + t->text("NRD") + t->text("NRD_")];
    }
    EXPECT_EQ(times.size(), static_cast<std::size_t>(kCorrections));
    for (const auto& [key, count] : times) EXPECT_EQ(count, 1) << key;
}

}  // namespace
}  // namespace vq5::repair::tasks
