// Stations as processes of their own on one data directory while the shared tables are being
// rewritten: two stations that start together and both find the customer register in a layout
// they cannot work with leave it with exactly its own records, however their steps interleave;
// and a station that starts while another runs the maintenance run is refused and changes
// nothing.
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "db/db_session.h"
#include "db/primitives/net_use.h"
#include "db/register.h"
#include "db/sign_on/sign_on.h"
#include "db/start_up/init_dbf.h"
#include "db/start_up_fixture.h"
#include "platform/console/headless_backend.h"
#include "platform/runtime/errors.h"
#include "platform/table/ntx_checker.h"
#include "state/first_values.h"

namespace vq5::db {
namespace {

using namespace testing;
namespace stdfs = std::filesystem;

// A pipe whose read end waits until the other side writes or closes.
struct Pipe {
    int fd[2] = {-1, -1};
    Pipe() { EXPECT_EQ(::pipe(fd), 0); }
    ~Pipe() { close_both(); }
    void close_end(int i) {
        if (fd[i] >= 0) ::close(fd[i]);
        fd[i] = -1;
    }
    void close_both() { close_end(0), close_end(1); }
    void wait_for_close() const {
        char c;
        while (::read(fd[0], &c, 1) > 0) {
        }
    }
    void say(char c) const { (void)!::write(fd[1], &c, 1); }
    char heard() const {
        char c = '?';
        EXPECT_EQ(::read(fd[0], &c, 1), 1) << "the station ended early";
        return c;
    }
};

// A station's own session on the data directory at `root`, with a console nobody watches but
// whose message row is noted at every wait.
struct Station {
    explicit Station(const std::string& root, int number) {
        HeadlessParts parts = make_headless_console();
        keys = parts.keys;
        session = std::make_unique<Session>(
            fs::PathResolver(root, root + "/local"),
            std::make_unique<FixedClock>(*make_date(2026, 3, 15), kTestSeconds),
            std::move(parts.console));
        keys->on_read([this](const Screen& shown) { seen.push_back(trim(shown.text(17, 31, 41))); });
        state::create_public_variables(*session);
        session->vars().set("STACJA", Value::number(number));
    }
    Session& s() { return *session; }
    bool said(std::string_view text) const {
        return std::any_of(seen.begin(), seen.end(),
                           [&](const std::string& row) { return row.find(text) != row.npos; });
    }

    HeadlessBackend* keys = nullptr;
    std::unique_ptr<Session> session;
    std::vector<std::string> seen;
};

pid_t fork_station(const std::function<int()>& body) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        int code = 100;
        try {
            code = body();
        } catch (...) {
            code = 101;
        }
        ::_exit(code);
    }
    return pid;
}

int exit_code(pid_t pid) {
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 102;
}

// Signed on among others (the company table open shared), then the start-up open: 0 when the
// database is open, 1 when the open failed after its message, 2 when the run was ended.
int start_up(Station& st) {
    Session& s = st.s();
    s.procedures().set_unknown_handler([](Session&, std::string_view, Args&) {
        return Value::logical(true);
    });
    s.areas().select(1);
    if (!NET_USE(s, "firma", "firma", false, 1)) return 3;
    int code = 0;
    try {
        code = INIT_DBF(s) ? 0 : 1;
    } catch (const ProgramEnd&) {
        code = 2;
    }
    (void)s.areas().close_all();
    return code;
}

constexpr int kCustomers = 40;

// The customer register in a layout without E_MAIL, which no station can work with: each
// station that opens it rebuilds it at once, also while others work. Its records are told
// apart by ODB and NODB; its index files are sound.
void make_customers_without_mail(DbSession& db, const Site& site) {
    std::vector<table::FieldDef> old = partner_fields("zo", site);
    std::erase_if(old, [](const table::FieldDef& f) { return f.name == "E_MAIL"; });
    db.make_table("26/03/zo.dbf", old);
    {
        auto t = db.open_other("26/03/zo.dbf", fs::ShareMode::exclusive);
        ASSERT_TRUE(t);
        for (int i = 1; i <= kCustomers; ++i) {
            ASSERT_TRUE(t->append_blank().ok());
            ASSERT_TRUE(t->set(*t->field_index("ODB"), Value::text(std::to_string(1000 + i))).ok());
            ASSERT_TRUE(
                t->set(*t->field_index("NODB"), Value::text("Klient " + std::to_string(i))).ok());
        }
        ASSERT_TRUE(t->close().ok());
    }
    table::WorkAreas areas;
    ASSERT_TRUE(areas.use(db.path("26/03/zo.dbf"), "zo", fs::ShareMode::exclusive).ok());
    for (const IndexFile& ix : partner_indexes("zo")) {
        ASSERT_TRUE(areas.current().create_index(db.path("26/03/" + ix.file + ".ntx"), ix.key).ok());
    }
}

// ODB and NODB of every record, sorted: the register's records as a multiset.
std::vector<std::pair<std::string, std::string>> customers(DbSession& db) {
    std::vector<std::pair<std::string, std::string>> records;
    auto t = db.open_other("26/03/zo.dbf");
    if (!t) return records;
    for (std::uint32_t n = 1; n <= t->record_count().value(); ++n) {
        EXPECT_TRUE(t->go_to(n).ok());
        records.emplace_back(rtrim(t->text("ODB")), rtrim(t->text("NODB")));
    }
    std::sort(records.begin(), records.end());
    return records;
}

std::vector<std::string> files_in(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& e : stdfs::directory_iterator(folder)) names.push_back(e.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

TEST(StartUpStations, TwoStationsRebuildingTheCustomersAtOnceKeepExactlyItsRecords) {
    constexpr int kRounds = 8;
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE(round);
        DbSession db;
        StartUpFixture fixture;
        fixture.make(db);
        make_customers_without_mail(db, fixture.site);
        const auto before = customers(db);
        ASSERT_EQ(before.size(), static_cast<std::size_t>(kCustomers));
        const std::vector<std::string> month_files = files_in(db.path("26/03"));

        Pipe start;
        std::vector<pid_t> stations;
        for (int number : {1, 2}) {
            stations.push_back(fork_station([&, number] {
                Station st(db.tree().root(), number);
                start.close_end(1);
                start.wait_for_close();
                return start_up(st);
            }));
        }
        start.close_both();  // both go
        std::vector<int> codes;
        for (pid_t pid : stations) codes.push_back(exit_code(pid));
        for (int code : codes) EXPECT_TRUE(code == 0 || code == 1 || code == 2) << code;

        EXPECT_EQ(customers(db), before) << "no record lost or doubled";
        EXPECT_EQ(files_in(db.path("26/03")), month_files) << "nothing left beside the tables";
        auto zo = db.open_other("26/03/zo.dbf");
        ASSERT_TRUE(zo);
        if (zo->field_index("E_MAIL")) {
            for (const char* ix : {"26/03/zo.ntx", "26/03/zo_nip.ntx"}) {
                EXPECT_TRUE(table::check_ntx(db.path(ix)).ok()) << ix;
            }
        } else {
            // Neither got it alone: both ended, and the register is as it was.
            EXPECT_TRUE(std::none_of(codes.begin(), codes.end(), [](int c) { return c == 0; }));
        }
    }
}

// Every file under `root` with its bytes.
std::map<std::string, std::string> snapshot(const TestTree& tree) {
    std::map<std::string, std::string> files;
    for (const auto& e : stdfs::recursive_directory_iterator(tree.root())) {
        if (!e.is_regular_file()) continue;
        const std::string relative = stdfs::relative(e.path(), tree.root()).string();
        files[relative] = tree.read(relative);
    }
    return files;
}

// The files made, changed or gone between two snapshots.
std::vector<std::string> changed(const std::map<std::string, std::string>& before,
                                 const std::map<std::string, std::string>& after) {
    std::vector<std::string> names;
    for (const auto& [name, bytes] : before) {
        const auto now = after.find(name);
        if (now == after.end() || now->second != bytes) names.push_back(name);
    }
    for (const auto& [name, bytes] : after) {
        if (!before.contains(name)) names.push_back(name);
    }
    return names;
}

TEST(StartUpStations, AStationStartingDuringAMaintenanceRunIsRefusedAndChangesNothing) {
    DbSession db;
    StartUpFixture fixture;
    fixture.make(db);
    ASSERT_TRUE(stdfs::remove(db.path("26/03/as.ntx")));  // the start-up open hands over
    db.tree().file("AKCYZANR.TXT", "x");                   // a step near the end of the run

    Pipe in_run;  // the running station says it is at work
    Pipe go_on;   // and waits until the parent has looked
    const pid_t running = fork_station([&] {
        in_run.close_end(0);
        go_on.close_end(1);
        Station st(db.tree().root(), 3);
        st.s().procedures().set_unknown_handler([&](Session&, std::string_view name, Args&) {
            if (name == "Init_ntx_akc") {
                in_run.say('r');
                go_on.wait_for_close();
            }
            return Value::logical(true);
        });
        st.s().areas().select(1);
        if (!NET_USE(st.s(), "firma", "firma", false, 1)) return 3;
        const bool opened = INIT_DBF(st.s());
        (void)st.s().areas().close_all();
        return opened && st.s().vars().get("BYLO_INDEKSOWANIE").as_logical() ? 0 : 1;
    });
    in_run.close_end(1);
    go_on.close_end(0);
    ASSERT_EQ(in_run.heard(), 'r');

    const auto during = snapshot(db.tree());
    const pid_t starting = fork_station([&] {
        Station st(db.tree().root(), 1);
        register_procedures(st.s().procedures());
        st.s().vars().set("WWW", Value::text(""));
        const int slot = IN_NET(st.s(), 1.0);
        if (slot != 0) return 10 + slot;
        return st.said("Mam problemy z wejsciem") ? 0 : 1;
    });
    EXPECT_EQ(exit_code(starting), 0) << "refused with the sign-on's message";
    EXPECT_EQ(changed(during, snapshot(db.tree())), std::vector<std::string>{});

    go_on.close_end(1);
    EXPECT_EQ(exit_code(running), 0);
    EXPECT_TRUE(table::check_ntx(db.path("26/03/as.ntx")).ok());
    EXPECT_EQ(company_field(db.path("firma.dbf"), "ST"), slots_with({3}));
}

}  // namespace
}  // namespace vq5::db
