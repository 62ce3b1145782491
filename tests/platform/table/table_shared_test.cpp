// Two opens of one table in this process behave like two stations (the locks belong to the
// open file): record, file and append locks exclude each other at the agreed byte offsets,
// and one open sees what the other appends and writes wherever the rules say it must.

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "dbf_test_util.h"
#include "platform/table/work_areas.h"
#include "support/small_disk.h"

namespace vq5::table {
namespace {

using namespace testing;

class SharedTableTest : public ::testing::Test {
  protected:
    SharedTableTest() : path_(tree_.path("dow.dbf")) {
        expect_ok(create_table(path_, {{"ID", 'N', 6}, {"UWAGI", 'M', 10}}));
        auto t = open_table(path_);
        for (int i = 1; i <= 5; ++i) {
            expect_ok(t->append_blank());
            put(*t, "ID", Value::number(i));
        }
        expect_ok(t->close());
        a_ = open_table(path_, fs::ShareMode::shared);
        b_ = open_table(path_, fs::ShareMode::shared);
    }

    // The lock another open would meet at [offset, offset + length), as the kernel reports it.
    int lock_type_at(std::uint64_t offset, std::uint64_t length) const {
        const int fd = ::open(path_.c_str(), O_RDWR);
        struct flock probe {};
        probe.l_type = F_WRLCK;
        probe.l_whence = SEEK_SET;
        probe.l_start = static_cast<off_t>(offset);
        probe.l_len = static_cast<off_t>(length);
        EXPECT_EQ(::fcntl(fd, F_OFD_GETLK, &probe), 0);
        ::close(fd);
        return probe.l_type;
    }

    TestTree tree_;
    std::string path_;
    std::unique_ptr<Table> a_;
    std::unique_ptr<Table> b_;
};

TEST_F(SharedTableTest, TakingATableAloneWaitsForNobodyAndLeavesItSharedWhenRefused) {
    // b_ is another station with the table open.
    Result<std::unique_ptr<Table>> refused_open = Table::open(path_, fs::ShareMode::exclusive);
    ASSERT_FALSE(refused_open.ok());
    const Status refused = a_->take_alone();
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.error().kind, Fault::in_use);
    EXPECT_FALSE(a_->exclusive());
    ASSERT_TRUE(a_->lock_record(2));  // still an ordinary shared open
    EXPECT_FALSE(b_->lock_record(2));

    // The other station appends a record and leaves; ours sees it once alone.
    ASSERT_TRUE(b_->lock_record(4));
    expect_ok(b_->append_blank());
    put(*b_, "ID", Value::number(6));
    // ...and changes the record ours stands on, which ours reads again once alone.
    expect_ok(a_->go_to(3));
    expect_ok(b_->go_to(3));
    ASSERT_TRUE(b_->lock_record(3));
    put(*b_, "ID", Value::number(33));
    expect_ok(b_->close());
    b_.reset();
    expect_ok(a_->take_alone());
    EXPECT_TRUE(a_->exclusive());
    EXPECT_FALSE(a_->locked_record());
    EXPECT_EQ(lock_type_at(1'000'000'002, 1), F_UNLCK);  // the record lock went
    EXPECT_EQ(a_->record_count().value(), 6u);
    EXPECT_EQ(a_->recno(), 3u);
    EXPECT_EQ(number_of(*a_, "ID"), 33);
    // alone, ours keeps what it reads and writes
    put(*a_, "ID", Value::number(34));
    expect_ok(a_->go_to(3));
    EXPECT_EQ(number_of(*a_, "ID"), 34);
    expect_ok(a_->go_to(6));
    EXPECT_EQ(number_of(*a_, "ID"), 6);
    EXPECT_FALSE(Table::open(path_, fs::ShareMode::shared).ok());
    expect_ok(a_->share());
    EXPECT_TRUE(Table::open(path_, fs::ShareMode::shared).ok());
}

TEST_F(SharedTableTest, AMemoFileHeldElsewhereKeepsTheTableShared) {
    b_.reset();
    // Another program holding only the memo file.
    fs::Result<fs::SharedFile> memo =
        fs::SharedFile::open(memo_path_for(path_), fs::ShareMode::shared, fs::Access::read_only);
    ASSERT_TRUE(memo.ok());
    const Status refused = a_->take_alone();
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.error().kind, Fault::in_use);
    EXPECT_FALSE(a_->exclusive());
    // The table file went back to shared: another station can still open it beside us.
    EXPECT_TRUE(Table::open(path_, fs::ShareMode::shared).ok());
    memo.value().close();
    expect_ok(a_->take_alone());
    EXPECT_FALSE(
        fs::SharedFile::open(memo_path_for(path_), fs::ShareMode::shared, fs::Access::read_only)
            .ok());
}

TEST_F(SharedTableTest, LocksLieAtTheAgreedOffsets) {
    ASSERT_TRUE(a_->lock_record(3));
    EXPECT_EQ(lock_type_at(1'000'000'003, 1), F_WRLCK);
    EXPECT_EQ(lock_type_at(1'000'000'002, 1), F_UNLCK);
    EXPECT_EQ(lock_type_at(1'000'000'004, 1), F_UNLCK);
    EXPECT_EQ(lock_type_at(3, 1), F_UNLCK);  // never the record's own bytes
    expect_ok(a_->unlock());
    EXPECT_EQ(lock_type_at(1'000'000'003, 1), F_UNLCK);

    ASSERT_TRUE(a_->lock_file());
    EXPECT_EQ(lock_type_at(1'000'000'000, 1), F_WRLCK);
    EXPECT_EQ(lock_type_at(1'999'999'999, 1), F_WRLCK);
    EXPECT_EQ(lock_type_at(2'000'000'000, 1), F_UNLCK);
    EXPECT_EQ(lock_type_at(999'999'999, 1), F_UNLCK);
    expect_ok(a_->unlock());
    EXPECT_EQ(lock_type_at(1'000'000'000, 1'000'000'000), F_UNLCK);
}

TEST_F(SharedTableTest, ALockedRecordCanBeReadButNotLockedElsewhere) {
    ASSERT_TRUE(a_->lock_record(1));
    EXPECT_FALSE(b_->lock_record(1));
    expect_ok(b_->go_to(1));
    EXPECT_EQ(number_of(*b_, "ID"), 1);
    EXPECT_TRUE(b_->lock_record(2));
    EXPECT_FALSE(a_->lock_record(2));
    // A new record lock replaces the earlier one: record 1 is free again.
    EXPECT_TRUE(a_->lock_record(3));
    EXPECT_TRUE(b_->lock_record(1));
    EXPECT_TRUE(a_->lock_record(2));  // b gave 2 up when it locked 1
    EXPECT_FALSE(a_->lock_record(1));
}

TEST_F(SharedTableTest, TheFileLockExcludesRecordLocksAndAppends) {
    ASSERT_TRUE(a_->lock_record(2));
    EXPECT_FALSE(b_->lock_file());
    expect_ok(a_->unlock());
    ASSERT_TRUE(b_->lock_file());
    EXPECT_FALSE(a_->lock_record(5));
    EXPECT_FALSE(a_->lock_file());
    Status append = a_->append_blank();
    ASSERT_FALSE(append.ok());
    EXPECT_EQ(append.error().kind, Fault::busy);
    // The holder of the file lock appends without an append lock of its own.
    expect_ok(b_->append_blank());
    EXPECT_EQ(b_->recno(), 6u);
    expect_ok(b_->unlock());
    expect_ok(a_->append_blank());
    EXPECT_EQ(a_->recno(), 7u);
}

TEST_F(SharedTableTest, AppendsPassRecordLocksAndLockTheNewRecord) {
    ASSERT_TRUE(b_->lock_record(5));
    ASSERT_TRUE(a_->lock_record(1));
    expect_ok(a_->append_blank());
    EXPECT_EQ(a_->recno(), 6u);
    EXPECT_EQ(a_->locked_record(), 6u);
    EXPECT_TRUE(b_->lock_record(1));  // a's earlier lock was replaced
    EXPECT_FALSE(b_->lock_record(6));
    // The other open sees the record at once, and one more append from it follows on.
    EXPECT_EQ(b_->record_count().value(), 6u);
    expect_ok(b_->append_blank());
    EXPECT_EQ(b_->recno(), 7u);
    EXPECT_EQ(a_->record_count().value(), 7u);
    const std::string bytes = tree_.read("dow.dbf");
    EXPECT_EQ(bytes.size(), 32 + 2 * 32 + 2 + 7 * 17 + 1u);
    EXPECT_EQ(bytes.back(), '\x1A');
}

TEST_F(SharedTableTest, MovesSeeAppendsOfTheOtherOpen) {
    WorkAreas areas;
    expect_ok(areas.use(path_, "dow", fs::ShareMode::shared));
    Area& area = areas.current();
    expect_ok(area.go_bottom());
    ASSERT_EQ(area.recno(), 5u);
    for (int i = 6; i <= 8; ++i) {
        expect_ok(b_->append_blank());
        put(*b_, "ID", Value::number(i));
    }
    expect_ok(b_->unlock());
    // Skipping past the record count known so far looks at the header again.
    expect_ok(area.skip(1));
    EXPECT_FALSE(area.eof());
    EXPECT_EQ(number_of(area.table(), "ID"), 6);
    expect_ok(area.go_bottom());
    EXPECT_EQ(number_of(area.table(), "ID"), 8);
    expect_ok(area.go_to(9));
    EXPECT_TRUE(area.eof());
}

TEST_F(SharedTableTest, ARecordIsReadAfreshAfterALockAndAfterAnExplicitMove) {
    WorkAreas areas;
    expect_ok(areas.use(path_, "dow", fs::ShareMode::shared));
    Area& area = areas.current();
    expect_ok(area.go_top());  // scanning from here fills the read-ahead block
    expect_ok(area.skip(1));
    ASSERT_EQ(area.recno(), 2u);

    auto change = [&](std::uint32_t recno, int id) {
        ASSERT_TRUE(b_->lock_record(recno));
        expect_ok(b_->go_to(recno));
        put(*b_, "ID", Value::number(id));
        expect_ok(b_->unlock());
    };
    change(2, 20);
    expect_ok(area.skip(0));
    EXPECT_EQ(number_of(area.table(), "ID"), 20);
    change(3, 30);
    expect_ok(area.go_to(3));
    EXPECT_EQ(number_of(area.table(), "ID"), 30);
    change(4, 40);
    expect_ok(area.skip(1));  // may come from the read-ahead block; the lock reads it again
    ASSERT_TRUE(area.table().lock_record(4));
    EXPECT_EQ(number_of(area.table(), "ID"), 40);
    expect_ok(area.table().unlock());
    change(5, 50);
    ASSERT_TRUE(area.table().lock_file());
    expect_ok(area.skip(1));
    EXPECT_EQ(number_of(area.table(), "ID"), 50);
    expect_ok(area.table().unlock());
}

TEST_F(SharedTableTest, MemosFromTwoOpensNeverShareABlock) {
    for (int i = 0; i < 4; ++i) {
        Table& t = i % 2 == 0 ? *a_ : *b_;
        const std::uint32_t recno = static_cast<std::uint32_t>(i + 1);
        ASSERT_TRUE(t.lock_record(recno));
        expect_ok(t.go_to(recno));
        put(t, "UWAGI", Value::text("memo " + std::to_string(i) + std::string(600, '.')));
        expect_ok(t.unlock());
    }
    for (int i = 0; i < 4; ++i) {
        expect_ok(a_->go_to(static_cast<std::uint32_t>(i + 1)));
        EXPECT_EQ(text_of(*a_, "UWAGI"), "memo " + std::to_string(i) + std::string(600, '.'));
    }
}

// A task writing a document field by field asks once at its end whether every write reached
// the file: the table keeps the first that did not, and a lock not had is no such fault.
TEST_F(SharedTableTest, TheFirstWriteThatFailedIsKeptUntilTaken) {
    ASSERT_TRUE(b_->lock_record(2));
    expect_ok(a_->go_to(2));
    EXPECT_FALSE(a_->lock_record(2));
    EXPECT_FALSE(a_->write_fault());  // busy: the caller waits or passes over the record

    const Status unlocked_write = a_->set(*a_->field_index("ID"), Value::number(7));
    ASSERT_FALSE(unlocked_write.ok());
    EXPECT_EQ(unlocked_write.error().kind, Fault::not_locked);
    const Status wrong_kind = a_->set(*a_->field_index("ID"), Value::text("x"));
    ASSERT_FALSE(wrong_kind.ok());
    ASSERT_TRUE(a_->write_fault());
    EXPECT_EQ(a_->write_fault()->kind, Fault::not_locked);  // the first stays

    const std::optional<TableError> taken = a_->take_write_fault();
    ASSERT_TRUE(taken);
    EXPECT_EQ(taken->kind, Fault::not_locked);
    EXPECT_FALSE(a_->write_fault());
    expect_ok(b_->unlock());
    ASSERT_TRUE(a_->lock_record(2));
    put(*a_, "ID", Value::number(7));
    expect_ok(a_->unlock());
    EXPECT_FALSE(a_->write_fault());
}

TEST(TableWriteFault, ARecordThatFindsTheDiskFullIsKeptAsTheFault) {
    vq5::testing::SmallDisk disk(256);
    if (!disk.ready()) GTEST_SKIP() << "a small file system needs root";
    const std::string path = disk.path("dow.dbf");
    expect_ok(create_table(path, {{"OPIS", 'C', 250}}));
    auto t = open_table(path, fs::ShareMode::shared);
    disk.fill_up_to(0);
    Status appended;
    for (int i = 0; i < 64 && appended.ok(); ++i) {
        appended = t->append_blank();
        if (appended.ok()) put(*t, "OPIS", Value::text(std::string(250, 'x')));
        if (appended.ok()) appended = t->unlock();
    }
    ASSERT_FALSE(appended.ok());
    ASSERT_TRUE(t->write_fault());
    EXPECT_EQ(t->write_fault()->kind, Fault::io_error);
    disk.remove_ballast();
}

}  // namespace
}  // namespace vq5::table
