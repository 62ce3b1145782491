// Stations as separate processes on one table: share modes keep an exclusive open and any
// other open apart, also when a shared open is taken alone in place while another station
// opens the table, a record locked in one process stays readable but unlockable in the other,
// and two processes appending at once under the append lock lose and double nothing.

#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <set>
#include <utility>

#include "dbf_test_util.h"

namespace vq5::table {
namespace {

using namespace testing;

// A child process that runs `body` and ends with its result as the exit code; `go` and `done`
// are pipes for "you may go on" and "I am ready" between parent and child.
class Station {
  public:
    template <typename Body>
    explicit Station(Body body) {
        EXPECT_EQ(::pipe(to_child_), 0);
        EXPECT_EQ(::pipe(to_parent_), 0);
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(to_child_[1]);
            ::close(to_parent_[0]);
            const int code = body(*this);
            ::_exit(code);
        }
        ::close(to_child_[0]);
        ::close(to_parent_[1]);
    }
    ~Station() {
        if (pid_ > 0 && !waited_) (void)wait();
        ::close(to_child_[1]);
        ::close(to_parent_[0]);
    }
    Station(const Station&) = delete;
    Station& operator=(const Station&) = delete;

    // In the child.
    void ready() const { (void)!::write(to_parent_[1], "r", 1); }
    void wait_for_parent() const {
        char c;
        (void)!::read(to_child_[0], &c, 1);
    }
    void tell(char what) const { (void)!::write(to_parent_[1], &what, 1); }
    // In the parent.
    char heard() const {
        char c = '?';
        EXPECT_EQ(::read(to_parent_[0], &c, 1), 1) << "child ended early";
        return c;
    }
    void wait_ready() const {
        char c;
        EXPECT_EQ(::read(to_parent_[0], &c, 1), 1) << "child ended early";
    }
    void go() const { (void)!::write(to_child_[1], "g", 1); }
    int wait() {
        int status = 0;
        ::waitpid(pid_, &status, 0);
        waited_ = true;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 100;
    }

  private:
    pid_t pid_ = -1;
    int to_child_[2] = {-1, -1};
    int to_parent_[2] = {-1, -1};
    bool waited_ = false;
};

std::string make_table(const TestTree& tree) {
    const std::string path = tree.path("dow.dbf");
    expect_ok(create_table(path, {{"ID", 'N', 2}, {"N", 'N', 6}}));
    auto t = open_table(path);
    for (int i = 1; i <= 3; ++i) {
        expect_ok(t->append_blank());
        put(*t, "N", Value::number(i));
    }
    expect_ok(t->close());
    return path;
}

int open_and_hold(const std::string& path, fs::ShareMode mode, Station& s) {
    Result<std::unique_ptr<Table>> t = Table::open(path, mode);
    if (!t.ok()) return 1;
    s.ready();
    s.wait_for_parent();
    return 0;
}

TEST(TableMultiProcess, AnExclusiveOpenAndAnyOtherOpenExcludeEachOther) {
    TestTree tree;
    const std::string path = make_table(tree);
    const struct {
        fs::ShareMode child;
        fs::ShareMode parent;
    } cases[] = {{fs::ShareMode::shared, fs::ShareMode::exclusive},
                 {fs::ShareMode::exclusive, fs::ShareMode::shared},
                 {fs::ShareMode::exclusive, fs::ShareMode::exclusive}};
    for (const auto& c : cases) {
        Station child([&](Station& s) { return open_and_hold(path, c.child, s); });
        child.wait_ready();
        Result<std::unique_ptr<Table>> refused = Table::open(path, c.parent);
        ASSERT_FALSE(refused.ok());
        EXPECT_EQ(refused.error().kind, Fault::in_use);
        child.go();
        EXPECT_EQ(child.wait(), 0);
        // Once the other station has closed, the same open goes through.
        EXPECT_TRUE(Table::open(path, c.parent).ok());
    }
    // Two shared opens live together.
    Station child([&](Station& s) { return open_and_hold(path, fs::ShareMode::shared, s); });
    child.wait_ready();
    EXPECT_TRUE(Table::open(path, fs::ShareMode::shared).ok());
    child.go();
    EXPECT_EQ(child.wait(), 0);
}

// The other station, started at the moment this one takes its table alone: it opens the table
// (shared or exclusive) and says whether it got in ('o') or not ('n'), holding what it got
// until the parent has looked.
int open_at_once(const std::string& path, fs::ShareMode mode, Station& s) {
    s.ready();
    s.wait_for_parent();
    Result<std::unique_ptr<Table>> t = Table::open(path, mode);
    s.tell(t.ok() ? 'o' : 'n');
    s.wait_for_parent();
    return 0;
}

// Taking a shared open alone while another station opens the table: whatever the order, the
// two are never in at the same time, and whoever lost is told so at once.
TEST(TableMultiProcess, TakingATableAloneInPlaceNeverLetsAnotherStationInBeside) {
    TestTree tree;
    const std::string path = make_table(tree);
    constexpr int kRounds = 150;
    for (fs::ShareMode other : {fs::ShareMode::shared, fs::ShareMode::exclusive}) {
        for (int round = 0; round < kRounds; ++round) {
            SCOPED_TRACE(round);
            Station child([&](Station& s) { return open_at_once(path, other, s); });
            auto mine = open_table(path, fs::ShareMode::shared);
            ASSERT_TRUE(mine);
            child.wait_ready();
            child.go();
            const bool alone = mine->take_alone().ok();
            const bool in = child.heard() == 'o';
            EXPECT_FALSE(alone && in) << "both stations hold the table";
            EXPECT_EQ(mine->exclusive(), alone);
            child.go();
            EXPECT_EQ(child.wait(), 0);
        }
    }
}

// Two stations that both hold the table shared and both want it alone: at most one gets it.
TEST(TableMultiProcess, TwoStationsTakingTheSameTableAloneAtOnceNeverBothGetIt) {
    TestTree tree;
    const std::string path = make_table(tree);
    for (int round = 0; round < 100; ++round) {
        SCOPED_TRACE(round);
        Station child([&](Station& s) {
            Result<std::unique_ptr<Table>> t = Table::open(path, fs::ShareMode::shared);
            if (!t.ok()) return 1;
            s.ready();
            s.wait_for_parent();
            s.tell(t.value()->take_alone().ok() ? 'o' : 'n');
            s.wait_for_parent();
            return 0;
        });
        child.wait_ready();
        auto mine = open_table(path, fs::ShareMode::shared);
        ASSERT_TRUE(mine);
        child.go();
        const bool alone = mine->take_alone().ok();
        const bool other_alone = child.heard() == 'o';
        EXPECT_FALSE(alone || other_alone) << "a shared open elsewhere must keep both shared";
        child.go();
        EXPECT_EQ(child.wait(), 0);
        // Once the other station has gone, the same step goes through.
        EXPECT_TRUE(mine->take_alone().ok());
    }
}

TEST(TableMultiProcess, ARecordLockedElsewhereIsReadableButNotLockable) {
    TestTree tree;
    const std::string path = make_table(tree);
    Station child([&](Station& s) {
        Result<std::unique_ptr<Table>> t = Table::open(path, fs::ShareMode::shared);
        if (!t.ok() || !t.value()->lock_record(2)) return 1;
        s.ready();
        s.wait_for_parent();
        return 0;
    });
    child.wait_ready();
    auto t = open_table(path, fs::ShareMode::shared);
    ASSERT_TRUE(t);
    EXPECT_FALSE(t->lock_record(2));
    EXPECT_FALSE(t->lock_file());
    expect_ok(t->go_to(2));
    EXPECT_EQ(number_of(*t, "N"), 2);
    EXPECT_TRUE(t->lock_record(3));
    expect_ok(t->append_blank());  // the append lock does not wait for record locks
    child.go();
    EXPECT_EQ(child.wait(), 0);
    EXPECT_TRUE(t->lock_record(2));
}

constexpr int kAppendsEach = 10'000;

// Appends kAppendsEach records with ID = id and N = 1, 2, ..., retrying the append lock.
int append_many(const std::string& path, int id, Station& s) {
    Result<std::unique_ptr<Table>> opened = Table::open(path, fs::ShareMode::shared);
    if (!opened.ok()) return 1;
    Table& t = *opened.value();
    s.ready();
    s.wait_for_parent();
    for (int n = 1; n <= kAppendsEach; ++n) {
        for (;;) {
            Status added = t.append_blank();
            if (added.ok()) break;
            if (added.error().kind != Fault::busy) return 2;
            ::sched_yield();
        }
        if (!t.set(0, Value::number(id)).ok() || !t.set(1, Value::number(n)).ok()) return 3;
    }
    return t.close().ok() ? 0 : 4;
}

TEST(TableMultiProcess, TwoStationsAppendingAtOnceLoseNothing) {
    TestTree tree;
    const std::string path = tree.path("dow.dbf");
    expect_ok(create_table(path, {{"ID", 'N', 2}, {"N", 'N', 6}}));
    Station one([&](Station& s) { return append_many(path, 1, s); });
    Station two([&](Station& s) { return append_many(path, 2, s); });
    one.wait_ready();
    two.wait_ready();
    one.go();
    two.go();
    EXPECT_EQ(one.wait(), 0);
    EXPECT_EQ(two.wait(), 0);

    auto t = open_table(path, fs::ShareMode::shared);
    ASSERT_TRUE(t);
    EXPECT_EQ(t->record_count().value(), 2u * kAppendsEach);
    std::set<std::pair<int, int>> seen;
    for (expect_ok(t->go_to(1)); !t->at_end();
         expect_ok(t->go_to(t->recno() + 1, Fetch::read_ahead))) {
        seen.emplace(static_cast<int>(number_of(*t, "ID")), static_cast<int>(number_of(*t, "N")));
    }
    EXPECT_EQ(seen.size(), 2u * kAppendsEach);
    EXPECT_EQ(*seen.begin(), std::make_pair(1, 1));
    EXPECT_EQ(*seen.rbegin(), std::make_pair(2, kAppendsEach));
    const std::string bytes = tree.read("dow.dbf");
    EXPECT_EQ(bytes.size(), 32 + 2 * 32 + 2 + 2u * kAppendsEach * 9 + 1);
    EXPECT_EQ(bytes.back(), '\x1A');
}

}  // namespace
}  // namespace vq5::table
