// The repair tasks as a station reaches them: a whole run (sign-on, start-up open, dispatch,
// sign-off) in-process on a demo directory laid out by vq5_demo --for for each task. The
// dispatcher picks the task by its marker, shows "Jest ROZODER.K13" first, keeps the markers
// of the tasks that run at every start and deletes the others after the task.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include "app/exit_codes.h"
#include "app/main_run.h"
#include "cli/demo/demo_for_task.h"
#include "cli/demo/demo_generator.h"
#include "platform/console/headless_backend.h"
#include "platform/fs/file_ops.h"
#include "platform/runtime/text.h"
#include "platform/table/table.h"

namespace vq5::repair::tasks {
namespace {

namespace stdfs = std::filesystem;

const JulianDay kToday = *make_date(2026, 3, 15);

struct DemoRun {
    explicit DemoRun(const std::string& task) {
        char tmpl[] = "/tmp/vq5-repair-run-XXXXXX";
        dir = ::mkdtemp(tmpl);
        demo::DemoOptions o;
        o.dir = dir;
        o.date = kToday;
        o.for_task = task;
        demo::DemoSummary summary;
        std::string error;
        EXPECT_TRUE(demo::write_demo_directory(o, summary, error)) << error;
        EXPECT_TRUE(demo::write_for_task(dir, kToday, task, error)) << error;
        HeadlessParts parts = make_headless_console();
        // the message row at each key read or wait, a message wider than its window whole
        parts.keys->on_read([this](const Screen& shown) {
            const std::string& last = session->console().last_message();
            const bool whole =
                !last.empty() && shown.text(17, 0, 80).find(last) != std::string::npos;
            seen.push_back(whole ? last : trim(shown.text(17, 31, 41)));
        });
        session = std::make_unique<Session>(fs::PathResolver(dir, dir + "/.station"),
                                            std::make_unique<FixedClock>(kToday, 9 * 3600),
                                            std::move(parts.console));
        app::register_all_procedures(session->procedures());
    }
    ~DemoRun() {
        session.reset();
        stdfs::remove_all(dir);
    }

    int run() { return app::MAIN(*session, {}, "/nonexistent/vq5_tel"); }
    bool exists(const std::string& name) { return fs::file_exists(session->paths(), name); }
    std::size_t shown_at(const std::string& text) const {
        return std::find(seen.begin(), seen.end(), text) - seen.begin();
    }
    bool signed_off() {
        auto t = table::Table::open(dir + "/firma.dbf", fs::ShareMode::shared);
        return t.ok() && t.value()->go_to(1).ok() &&
               t.value()->text("ST").find('?') == std::string::npos;
    }

    std::string dir;
    std::unique_ptr<Session> session;
    std::vector<std::string> seen;
};

TEST(RepairTaskDispatch, EachMarkerReachesItsTask) {
    const struct {
        const char* task;
        const char* marker;
        bool marker_stays;
        std::vector<const char*> messages;  // in this order
    } cases[] = {
        {"Rozoder_KOD13",
         "ROZODER.K13",
         true,
         {"Jest ROZODER.K13", "Rozoder_KOD13", "zmienino: 3, nie zmienino: "}},
        {"Korekty_KAM",
         "KOREKTY.KAM",
         true,
         {"FV       12 15.03.2026", "FK 123/2026 15.03.2026", "pomijam Zwrot to 15.03.2026"}},
        {"Uzgodnij_FV", "UZGODNIJ.FV", true, {}},
        {"CZYSC_NIP_KRAJ", "NIP_KRAJ.---", false, {"Usunalem IE w    2 pozycjach"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.task);
        DemoRun r(c.task);
        EXPECT_EQ(r.run(), app::kExitOrderly);
        std::size_t at = 0;
        for (const char* m : c.messages) {
            std::size_t found = r.seen.size();
            for (std::size_t i = at; i < r.seen.size(); ++i) {
                if (begins_with(r.seen[i], m)) {
                    found = i;
                    break;
                }
            }
            EXPECT_LT(found, r.seen.size()) << "no " << m;
            at = found;
        }
        EXPECT_EQ(r.exists(c.marker), c.marker_stays);
        EXPECT_TRUE(r.signed_off());
        if (std::string(c.task) == "Korekty_KAM") {
            // read back by a reader of its own: the two corrections that name a document
            auto t = table::Table::open(r.dir + "/KOREKTY/KOREK_22.DBF", fs::ShareMode::shared);
            ASSERT_TRUE(t.ok());
            EXPECT_EQ(t.value()->record_count().value(), 2u);
            EXPECT_TRUE(r.exists("KOREKTY\\KOREK_22.NTX"));
        }
    }
}

}  // namespace
}  // namespace vq5::repair::tasks
