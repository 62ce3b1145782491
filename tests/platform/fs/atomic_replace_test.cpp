// Replacing the settings store: readers see the old bytes or the new ones, the file keeps its
// mode (and owner, as root) and its spelling, and no temporary file is left beside it.

#include "platform/fs/atomic_replace.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "platform/fs/fs_test_tree.h"

namespace vq5::fs {
namespace {

using testing::TestTree;
using Names = std::vector<std::string>;

// The name is asked for in lower case while the file exists only as "PARAMETR.MEM", so a single
// upper-case entry afterwards shows that the existing spelling was replaced and no second file was
// made. The 0640 mode set beforehand must survive the replace.
TEST(AtomicReplace, ReplacesTheFileInItsOwnSpellingAndKeepsItsMode) {
    TestTree tree;
    tree.file("PARAMETR.MEM", "old settings");
    ::chmod(tree.path("PARAMETR.MEM").c_str(), 0640);
    // Both roots of the resolver are the tree root, so the relative name resolves inside the tree.
    PathResolver paths(tree.root(), tree.root());

    ASSERT_TRUE(replace_file(paths, "parametr.mem", "new settings").ok());
    EXPECT_EQ(tree.names_in(), Names{"PARAMETR.MEM"});
    EXPECT_EQ(tree.read("PARAMETR.MEM"), "new settings");
    EXPECT_EQ(tree.mode_of("PARAMETR.MEM"), 0640u);
}

TEST(AtomicReplace, ANewFileTakesTheNameGivenAndTheUsualMode) {
    TestTree tree;
    PathResolver paths(tree.root(), tree.root());
    // The umask is process-wide, so it is set to 022 only around the call and restored straight
    // after. Under that mask the expected mode of a new file is 0644.
    const mode_t mask = ::umask(022);
    // The content has an embedded NUL and is built with an explicit length of 3. Reading back all
    // three bytes shows the data is written by length and not cut at the NUL.
    ASSERT_TRUE(replace_file(paths, "parametr.mem", std::string("a\0b", 3)).ok());
    ::umask(mask);
    EXPECT_EQ(tree.names_in(), Names{"parametr.mem"});
    EXPECT_EQ(tree.read("parametr.mem"), std::string("a\0b", 3));
    EXPECT_EQ(tree.mode_of("parametr.mem"), 0644u);
}

TEST(AtomicReplace, AReaderThatHasTheFileOpenKeepsReadingTheOldContent) {
    TestTree tree;
    tree.file("parametr.mem", "old");
    // The descriptor is opened before the replace. Reading back exactly the 3 bytes "old"
    // afterwards shows a new file was swapped in rather than the open one rewritten in place,
    // while a fresh read by path sees the new content.
    int reader = ::open(tree.path("parametr.mem").c_str(), O_RDONLY);
    ASSERT_GE(reader, 0);
    ASSERT_TRUE(replace_file_at(tree.path("parametr.mem"), "new content").ok());
    char buffer[16] = {};
    EXPECT_EQ(::read(reader, buffer, sizeof buffer), 3);
    EXPECT_EQ(std::string(buffer), "old");
    ::close(reader);
    EXPECT_EQ(tree.read("parametr.mem"), "new content");
}

TEST(AtomicReplace, RootKeepsTheOwnerOfTheOldFile) {
    // Giving a file to another owner needs root, so the test is skipped for any other user.
    if (::geteuid() != 0) GTEST_SKIP() << "only root can give a file away";
    TestTree tree;
    tree.file("parametr.mem", "old");
    // The uid 1234 and gid 5678 differ from root's, so a replace that left the new file owned by
    // root would fail the checks below.
    ASSERT_EQ(::chown(tree.path("parametr.mem").c_str(), 1234, 5678), 0);
    ASSERT_TRUE(replace_file_at(tree.path("parametr.mem"), "new").ok());
    struct stat st {};
    ASSERT_EQ(::stat(tree.path("parametr.mem").c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, 1234u);
    EXPECT_EQ(st.st_gid, 5678u);
}

TEST(AtomicReplace, AFailureLeavesNothingBehind) {
    TestTree tree;
    // A folder holding a file stands at the target name, so the replace must fail. The message
    // must name the target, and the folder must stay the only entry, so no temporary file is left
    // beside it.
    tree.folder("parametr.mem");  // a folder cannot be replaced by a file
    tree.file("parametr.mem/x");
    Status replaced = replace_file_at(tree.path("parametr.mem"), "new");
    ASSERT_FALSE(replaced.ok());
    EXPECT_NE(replaced.error().message.find("parametr.mem"), std::string::npos);
    EXPECT_EQ(tree.names_in(), Names{"parametr.mem"});

    // A target whose parent folders do not exist fails with not_found.
    Status no_folder = replace_file_at(tree.path("nie/ma/parametr.mem"), "new");
    ASSERT_FALSE(no_folder.ok());
    EXPECT_EQ(no_folder.error().kind, ErrorKind::not_found);
}

}  // namespace
}  // namespace vq5::fs
