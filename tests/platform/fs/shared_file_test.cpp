// Share modes between opens: an exclusive open keeps every other open out, shared opens live
// together, and byte-range locks of the engine exclude each other per open file. Locks belong
// to the open file, so two opens in this one process behave like two stations.

#include "platform/fs/shared_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "platform/fs/fs_test_tree.h"

namespace vq5::fs {
namespace {

using testing::TestTree;

// One row of the conflict table: the mode and access of the open that holds the file, the mode and
// access of the second open, and whether that second open must succeed.
struct ModeCase {
    ShareMode first;
    Access first_access;
    ShareMode second;
    Access second_access;
    bool second_opens;
};

TEST(SharedFile, ASecondOpenIsRefusedExactlyWhenTheModesConflict) {
    constexpr auto S = ShareMode::shared;
    constexpr auto X = ShareMode::exclusive;
    constexpr auto R = Access::read_only;
    constexpr auto W = Access::read_write;
    // Only the three shared-with-shared rows open, whatever their access; every row with exclusive
    // on either side is refused, even exclusive read-only against exclusive read-write.
    const ModeCase cases[] = {
        {S, R, S, R, true},  {S, W, S, W, true},  {S, R, S, W, true},  {X, W, S, R, false},
        {X, W, S, W, false}, {S, R, X, W, false}, {S, W, X, R, false}, {X, R, X, W, false},
    };
    // One file serves all rows, so each row relies on its opens being released when the loop
    // body's objects are destroyed before the next row starts.
    TestTree tree;
    tree.file("as.dbf", "abc");
    const std::string path = tree.path("as.dbf");
    for (const ModeCase& c : cases) {
        // The enums are printed as ints so that a failing row can be identified in the output.
        SCOPED_TRACE(::testing::Message()
                     << "first " << static_cast<int>(c.first) << "/"
                     << static_cast<int>(c.first_access) << " second " << static_cast<int>(c.second)
                     << "/" << static_cast<int>(c.second_access));
        Result<SharedFile> first = SharedFile::open(path, c.first, c.first_access);
        // An ASSERT here ends the whole test at the first row whose holder cannot open.
        ASSERT_TRUE(first.ok()) << first.error().message;
        Result<SharedFile> second = SharedFile::open(path, c.second, c.second_access);
        EXPECT_EQ(second.ok(), c.second_opens);
        if (!second.ok()) {
            EXPECT_EQ(second.error().kind, ErrorKind::in_use);
            // The in-use message must name the path that is busy.
            EXPECT_NE(second.error().message.find(path), std::string::npos);
            // once the holder has gone, the same open succeeds
            first.value().close();
            EXPECT_TRUE(SharedFile::open(path, c.second, c.second_access).ok());
        }
    }
}

TEST(SharedFile, MovingAnOpenKeepsItsShareModeAndDestroyingItReleases) {
    TestTree tree;
    tree.file("x.dbf");
    const std::string path = tree.path("x.dbf");
    {
        Result<SharedFile> opened =
            SharedFile::open(path, ShareMode::exclusive, Access::read_write);
        ASSERT_TRUE(opened.ok());
        // Moving the value out of the Result hands the open to a plain SharedFile.
        SharedFile held = std::move(opened).value();
        SharedFile moved_again;
        moved_again = std::move(held);
        // After two moves only the final holder reports open, and the exclusive hold has followed
        // it.
        EXPECT_FALSE(held.is_open());
        EXPECT_TRUE(moved_again.is_open());
        EXPECT_FALSE(SharedFile::open(path, ShareMode::shared, Access::read_only).ok());
    }
    // Destroying the holder at the end of the block released the exclusive mode, so a new
    // exclusive open succeeds.
    EXPECT_TRUE(SharedFile::open(path, ShareMode::exclusive, Access::read_write).ok());
}

TEST(SharedFile, AnExclusiveOpenBecomesSharedWithoutLettingGo) {
    TestTree tree;
    tree.file("firma.dbf");
    const std::string path = tree.path("firma.dbf");
    Result<SharedFile> opened = SharedFile::open(path, ShareMode::exclusive, Access::read_write);
    ASSERT_TRUE(opened.ok());
    SharedFile alone = std::move(opened).value();
    // share() turns the exclusive hold into a shared one in place; the file is never released in
    // between.
    ASSERT_TRUE(alone.share());
    EXPECT_EQ(alone.mode(), ShareMode::shared);
    // Others may now work beside it, but none may take the file as if it were alone.
    EXPECT_TRUE(SharedFile::open(path, ShareMode::shared, Access::read_write).ok());
    // Both opens here are temporaries, destroyed at the end of their statements, so the refusal
    // comes from the downgraded open alone.
    EXPECT_FALSE(SharedFile::open(path, ShareMode::exclusive, Access::read_write).ok());
}

TEST(SharedFile, ASharedOpenIsTakenAloneInPlaceOnlyWhileNobodyElseHasTheFile) {
    TestTree tree;
    tree.file("firma.dbf");
    const std::string path = tree.path("firma.dbf");
    Result<SharedFile> opened = SharedFile::open(path, ShareMode::shared, Access::read_write);
    ASSERT_TRUE(opened.ok());
    SharedFile mine = std::move(opened).value();
    {
        // Another station signed on: refused at once, and ours stays as it was.
        Result<SharedFile> other = SharedFile::open(path, ShareMode::shared, Access::read_only);
        ASSERT_TRUE(other.ok());
        // make_exclusive refuses at once while another open exists and leaves the mode unchanged.
        EXPECT_FALSE(mine.make_exclusive());
        EXPECT_EQ(mine.mode(), ShareMode::shared);
        EXPECT_TRUE(SharedFile::open(path, ShareMode::shared, Access::read_only).ok());
        EXPECT_FALSE(SharedFile::open(path, ShareMode::exclusive, Access::read_write).ok());
    }
    // other has been destroyed, so this open is now the only one and the upgrade succeeds.
    ASSERT_TRUE(mine.make_exclusive());
    EXPECT_EQ(mine.mode(), ShareMode::exclusive);
    // Asking again while already exclusive still reports success.
    EXPECT_TRUE(mine.make_exclusive());  // already alone
    // While exclusive, new opens in either mode fail with in_use.
    for (ShareMode mode : {ShareMode::shared, ShareMode::exclusive}) {
        Result<SharedFile> refused = SharedFile::open(path, mode, Access::read_write);
        ASSERT_FALSE(refused.ok());
        EXPECT_EQ(refused.error().kind, ErrorKind::in_use);
    }
    // And back: shared again without letting go.
    ASSERT_TRUE(mine.share());
    EXPECT_TRUE(SharedFile::open(path, ShareMode::shared, Access::read_only).ok());
}

TEST(SharedFile, AnOpenForReadingOnlyCannotBeTakenAlone) {
    TestTree tree;
    tree.file("zo.dbf");
    Result<SharedFile> opened =
        SharedFile::open(tree.path("zo.dbf"), ShareMode::shared, Access::read_only);
    ASSERT_TRUE(opened.ok());
    // The upgrade needs a read-write open; a read-only one stays shared.
    EXPECT_FALSE(opened.value().make_exclusive());
    EXPECT_EQ(opened.value().mode(), ShareMode::shared);
}

TEST(SharedFile, MissingFilesFoldersAndUnreadableFilesAreToldApart) {
    TestTree tree;
    tree.folder("rob");
    Result<SharedFile> missing =
        SharedFile::open(tree.path("nie_ma.dbf"), ShareMode::shared, Access::read_only);
    ASSERT_FALSE(missing.ok());
    EXPECT_EQ(missing.error().kind, ErrorKind::not_found);
    EXPECT_NE(missing.error().message.find("nie_ma.dbf"), std::string::npos);

    Result<SharedFile> folder =
        SharedFile::open(tree.path("rob"), ShareMode::shared, Access::read_only);
    ASSERT_FALSE(folder.ok());
    // A folder is an io_error, not not_found, so callers can tell a wrong kind of path from a
    // missing one.
    EXPECT_EQ(folder.error().kind, ErrorKind::io_error);

    // Permission bits do not stop root, so the unreadable case runs only for other users.
    if (::geteuid() != 0) {  // root reads everything
        tree.file("secret.dbf");
        ::chmod(tree.path("secret.dbf").c_str(), 0);
        Result<SharedFile> unreadable =
            SharedFile::open(tree.path("secret.dbf"), ShareMode::shared, Access::read_only);
        ASSERT_FALSE(unreadable.ok());
        EXPECT_EQ(unreadable.error().kind, ErrorKind::io_error);
        // The message carries the system's text for the failed open.
        EXPECT_NE(unreadable.error().message.find("Permission denied"), std::string::npos);
    }
}

TEST(SharedFile, CreateEmptiesTheFileOnlyWhenNobodyHasItOpen) {
    TestTree tree;
    tree.file("t.dbf", "old content");
    const std::string path = tree.path("t.dbf");
    {
        Result<SharedFile> reader = SharedFile::open(path, ShareMode::shared, Access::read_only);
        ASSERT_TRUE(reader.ok());
        // create is refused while a reader has the file, and the content is left untouched.
        Result<SharedFile> created = SharedFile::create(path, ShareMode::exclusive);
        ASSERT_FALSE(created.ok());
        EXPECT_EQ(created.error().kind, ErrorKind::in_use);
        EXPECT_EQ(tree.read("t.dbf"), "old content");
    }
    Result<SharedFile> created = SharedFile::create(path, ShareMode::exclusive);
    ASSERT_TRUE(created.ok());
    // With nobody holding it, create empties the existing file.
    EXPECT_EQ(tree.read("t.dbf"), "");

    Result<SharedFile> fresh = SharedFile::create(tree.path("new.dbf"), ShareMode::shared);
    ASSERT_TRUE(fresh.ok());
    EXPECT_TRUE(tree.exists("new.dbf"));
    // fd() exposes the descriptor, which can be written to directly.
    EXPECT_EQ(::write(fresh.value().fd(), "ab", 2), 2);
    EXPECT_EQ(tree.read("new.dbf"), "ab");
}

TEST(SharedFile, ByteRangeLocksExcludeOtherOpensAndShareReadLocks) {
    TestTree tree;
    tree.file("as.dbf");
    const std::string path = tree.path("as.dbf");
    Result<SharedFile> a = SharedFile::open(path, ShareMode::shared, Access::read_write);
    Result<SharedFile> b = SharedFile::open(path, ShareMode::shared, Access::read_write);
    ASSERT_TRUE(a.ok() && b.ok());
    constexpr std::uint64_t kRecord = 1'000'000'000ULL + 7;  // far past the data, as the engine's

    // Locks are taken per open, so a and b conflict here just as two stations would.
    EXPECT_TRUE(a.value().try_lock(kRecord, 1, LockKind::write));
    EXPECT_FALSE(b.value().try_lock(kRecord, 1, LockKind::write));
    // The range kRecord-5 to kRecord+4 overlaps a's write lock on kRecord, so even a read lock is
    // refused.
    EXPECT_FALSE(b.value().try_lock(kRecord - 5, 10, LockKind::read));
    // kRecord+1 is next to the locked byte but does not overlap it.
    EXPECT_TRUE(b.value().try_lock(kRecord + 1, 1, LockKind::write));
    a.value().unlock(kRecord, 1);
    EXPECT_TRUE(b.value().try_lock(kRecord, 1, LockKind::write));
    // One unlock of two bytes frees both of b's locks, on kRecord and kRecord+1.
    b.value().unlock(kRecord, 2);

    EXPECT_TRUE(a.value().try_lock(kRecord, 1, LockKind::read));
    EXPECT_TRUE(b.value().try_lock(kRecord, 1, LockKind::read));
    // a's read lock keeps out a write lock, even though b already holds a read lock on the same
    // byte.
    EXPECT_FALSE(b.value().try_lock(kRecord, 1, LockKind::write));

    // the record locks do not touch the share mode: the file is still open shared twice
    EXPECT_FALSE(SharedFile::open(path, ShareMode::exclusive, Access::read_write).ok());
    // A default-constructed SharedFile has no file, and try_lock reports failure.
    EXPECT_FALSE(SharedFile().try_lock(0, 1, LockKind::read));
}

TEST(SharedFile, TheShareModeByteTellsWhetherAFileIsFree) {
    TestTree tree;
    tree.file("d01.dbf");
    const std::string path = tree.path("d01.dbf");
    // value() here assumes the check succeeds for an existing file nobody has open.
    EXPECT_TRUE(share_mode_is_free(path).value());
    {
        Result<SharedFile> reader = SharedFile::open(path, ShareMode::shared, Access::read_only);
        ASSERT_TRUE(reader.ok());
        // Any open, even a shared read-only one, makes the file not free.
        EXPECT_FALSE(share_mode_is_free(path).value());
    }
    EXPECT_TRUE(share_mode_is_free(path).value());
    // For a missing path the check returns a not_found error instead of a yes or no.
    EXPECT_EQ(share_mode_is_free(tree.path("nie_ma")).error().kind, ErrorKind::not_found);
}

}  // namespace
}  // namespace vq5::fs
