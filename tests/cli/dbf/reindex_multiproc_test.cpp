// Reindexing needs the table to itself: while another process (a station) holds the table
// or the index open, the command is refused with a message that says so and the old index
// keeps every byte. With the table free, the new file is written aside and renamed into
// place, and the engine's checker finds in it exactly the keys of the table's records.
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <set>

#include "cli/dbf/dbf_tool_fixture.h"
#include "platform/table/ntx_checker.h"
#include "platform/table/ntx_index.h"

namespace vq5::dbf_tool::testing {
namespace {

// A child process that opens a file the way a station does and keeps it open until told to
// go; the parent goes on only once the child holds it.
class Station {
  public:
    enum class Holds { table, index };

    Station(const std::string& path, Holds what) {
        if (::pipe(ready_) != 0 || ::pipe(go_) != 0) ADD_FAILURE() << "pipe";
        pid_ = ::fork();
        if (pid_ == 0) {
            bool opened = false;
            std::unique_ptr<table::Table> t;
            std::optional<table::NtxIndex> index;
            if (what == Holds::table) {
                auto r = table::Table::open(path, fs::ShareMode::shared);
                opened = r.ok();
                if (opened) t = std::move(r.value());
            } else {
                auto r = table::NtxIndex::open(path);
                opened = r.ok();
                if (opened) index.emplace(std::move(r.value()));
            }
            const char c = opened ? 'y' : 'n';
            (void)!::write(ready_[1], &c, 1);
            char wait = 0;
            (void)!::read(go_[0], &wait, 1);
            ::_exit(opened ? 0 : 1);
        }
        char c = 0;
        EXPECT_EQ(::read(ready_[0], &c, 1), 1);
        EXPECT_EQ(c, 'y') << "the station could not open " << path;
    }
    ~Station() {
        const char c = 'g';
        (void)!::write(go_[1], &c, 1);
        int status = 0;
        ::waitpid(pid_, &status, 0);
        for (int fd : {ready_[0], ready_[1], go_[0], go_[1]}) ::close(fd);
    }

  private:
    pid_t pid_ = -1;
    int ready_[2] = {-1, -1};
    int go_[2] = {-1, -1};
};

ino_t inode_of(const std::string& path) {
    struct stat st {};
    ::stat(path.c_str(), &st);
    return st.st_ino;
}

TEST(Reindex, RefusedWhileAStationHoldsTheTableOrIndex) {
    TestTree dir;
    make_table(dir.path("as.dbf"), stock_fields(), stock_rows(), {5});
    make_index(dir.path("as.dbf"), dir.path("as1.ntx"), "MAG+INDEKS");
    const std::string before = read_bytes(dir.path("as1.ntx"));
    for (const Station::Holds holds : {Station::Holds::table, Station::Holds::index}) {
        SCOPED_TRACE(holds == Station::Holds::table ? "table held" : "index held");
        const Station station(dir.path(holds == Station::Holds::table ? "as.dbf" : "as1.ntx"),
                              holds);
        const ToolRun r = run_tool_here(
            {"reindex", dir.path("as.dbf"), dir.path("as1.ntx"), "INDEKS", "--unique"});
        EXPECT_EQ(r.code, 1);
        EXPECT_NE(r.err.find("is open at a station"), std::string::npos) << r.err;
        EXPECT_NE(r.err.find("reindex refused, nothing was changed"), std::string::npos) << r.err;
        EXPECT_EQ(read_bytes(dir.path("as1.ntx")), before);
        EXPECT_EQ(dir.names_in(), (std::vector<std::string>{"as.dbf", "as.dbt", "as1.ntx"}));
    }
}

TEST(Reindex, WritesAsideRenamesAndPassesTheChecker) {
    TestTree dir;
    const auto rows = stock_rows();
    make_table(dir.path("as.dbf"), stock_fields(), rows, {5});
    make_index(dir.path("as.dbf"), dir.path("as1.ntx"), "MAG+INDEKS");
    ::chmod(dir.path("as1.ntx").c_str(), 0640);
    const ino_t old_inode = inode_of(dir.path("as1.ntx"));

    const ToolRun r = run_tool_here(
        {"reindex", dir.path("as.dbf"), dir.path("as1.ntx"), "mag+DTOS(data)", "--unique"});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_NE(inode_of(dir.path("as1.ntx")), old_inode) << "written in place, not aside";
    EXPECT_EQ(dir.mode_of("as1.ntx") & 0777, 0640u);
    EXPECT_EQ(dir.names_in(), (std::vector<std::string>{"as.dbf", "as.dbt", "as1.ntx"}));

    // The first record of each key, deleted records included, as the maintenance run keys.
    std::vector<table::NtxItem> expected;
    std::set<std::string> keys;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const std::string key = rows[i][0].as_text() + format_yyyymmdd(rows[i][5].as_date());
        if (keys.insert(key).second) expected.push_back({key, static_cast<std::uint32_t>(i + 1)});
    }
    const table::NtxCheckReport check = table::check_ntx(dir.path("as1.ntx"), &expected);
    EXPECT_TRUE(check.ok()) << (check.ok() ? "" : check.faults.front());
    EXPECT_EQ(check.items, expected.size());
    EXPECT_EQ(r.out, dir.path("as1.ntx") + ": " + std::to_string(expected.size()) +
                         " keys of 80 records, key mag+DTOS(data) (9 bytes, unique)\n");

    // The whole directory checks clean against the new key.
    const ToolRun checked = run_tool_here({"check", dir.root()});
    EXPECT_EQ(checked.code, 0) << checked.out;

    const ToolRun bad =
        run_tool_here({"reindex", dir.path("as.dbf"), dir.path("as1.ntx"), "NOSUCH"});
    EXPECT_EQ(bad.code, 1);
    EXPECT_NE(bad.err.find("unknown field NOSUCH"), std::string::npos) << bad.err;
}

}  // namespace
}  // namespace vq5::dbf_tool::testing
