// Existence tests, delete, rename and copy through DOS names: the files of a Windows station
// are found in any letter case, no second file differing only in case is made, and a file
// another open holds can be neither deleted nor renamed.

#include "platform/fs/file_ops.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include "platform/fs/fs_test_tree.h"
#include "platform/fs/shared_file.h"

namespace vq5::fs {
namespace {

using testing::TestTree;
using Names = std::vector<std::string>;

// The fixture has three files in mixed case under the data root. The resolver's second root is
// "local" inside the same tree, which drive names would lead into.
class FileOpsTest : public ::testing::Test {
  protected:
    FileOpsTest() : paths_(data_.root(), data_.path("local")) {
        data_.file("05/12/AS.DBF", "stock");
        data_.file("Rob/WYDRUK01.prn", "report");
        data_.file("ZOOO.DBF", "customers");
    }

    // Opens the file directly by its on-disk path to act as another holder. An exclusive hold
    // opens it read-write and a shared hold read-only.
    Result<SharedFile> hold(const std::string& relative, ShareMode mode) {
        return SharedFile::open(
            data_.path(relative), mode,
            mode == ShareMode::exclusive ? Access::read_write : Access::read_only);
    }

    TestTree data_;
    PathResolver paths_;
};

TEST_F(FileOpsTest, ExistenceTellsFilesFromFoldersInAnyCase) {
    struct Case {
        const char* name;
        bool file;
        bool folder;
    };
    // Each row says whether the name must count as a file and whether as a folder. A folder is
    // never a file, and a missing path or an empty name is neither.
    const Case cases[] = {
        {"05\\12\\as.dbf", true, false},
        {"zooo.dbf", true, false},
        {"ROB\\wydruk01.PRN", true, false},
        {"rob", false, true},
        {"05\\12", false, true},
        {"05\\12\\as.ntx", false, false},
        {"nie\\ma", false, false},
        {"", false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(file_exists(paths_, c.name), c.file) << c.name;
        EXPECT_EQ(folder_exists(paths_, c.name), c.folder) << c.name;
    }
}

TEST_F(FileOpsTest, DeleteRemovesTheFileWhateverItsCase) {
    ASSERT_TRUE(delete_file(paths_, "zooo.dbf").ok());
    EXPECT_FALSE(data_.exists("ZOOO.DBF"));

    // A second delete of the same name reports not_found. Deleting a folder through delete_file is
    // refused with io_error and leaves the folder in place.
    Status again = delete_file(paths_, "zooo.dbf");
    ASSERT_FALSE(again.ok());
    EXPECT_EQ(again.error().kind, ErrorKind::not_found);

    Status folder = delete_file(paths_, "rob");
    ASSERT_FALSE(folder.ok());
    EXPECT_EQ(folder.error().kind, ErrorKind::io_error);
    EXPECT_TRUE(data_.exists("Rob"));
}

// Under either share mode of the other holder, delete and rename both fail with in_use. The delete
// message names the on-disk spelling AS.DBF even though the request was in lower case.
TEST_F(FileOpsTest, DeleteAndRenameAreRefusedWhileAnotherOpenHoldsTheFile) {
    for (ShareMode mode : {ShareMode::shared, ShareMode::exclusive}) {
        Result<SharedFile> holder = hold("05/12/AS.DBF", mode);
        ASSERT_TRUE(holder.ok());

        Status deleted = delete_file(paths_, "05\\12\\as.dbf");
        ASSERT_FALSE(deleted.ok());
        EXPECT_EQ(deleted.error().kind, ErrorKind::in_use);
        EXPECT_NE(deleted.error().message.find("AS.DBF"), std::string::npos);

        Status renamed = rename_file(paths_, "05\\12\\as.dbf", "05\\12\\as_.dbf");
        ASSERT_FALSE(renamed.ok());
        EXPECT_EQ(renamed.error().kind, ErrorKind::in_use);
        EXPECT_TRUE(data_.exists("05/12/AS.DBF"));
        EXPECT_FALSE(data_.exists("05/12/as_.dbf"));
    }
    // Each holder closes at the end of its loop pass, so the rename now succeeds. The delete,
    // given in upper case, finds the renamed as_.dbf and leaves the folder empty.
    EXPECT_TRUE(rename_file(paths_, "05\\12\\as.dbf", "05\\12\\as_.dbf").ok());
    EXPECT_TRUE(delete_file(paths_, "05\\12\\AS_.DBF").ok());
    EXPECT_EQ(data_.names_in("05/12"), Names{});
}

// With mode 0444 the file can only be held read-only, yet that shared hold must still block
// deletion. Once the holder's scope ends, the delete goes through.
TEST_F(FileOpsTest, AFileWithoutWriteAccessIsStillGuardedAgainstRemoval) {
    ::chmod(data_.path("ZOOO.DBF").c_str(), 0444);
    {
        Result<SharedFile> holder = hold("ZOOO.DBF", ShareMode::shared);
        ASSERT_TRUE(holder.ok());
        Status deleted = delete_file(paths_, "zooo.dbf");
        ASSERT_FALSE(deleted.ok());
        EXPECT_EQ(deleted.error().kind, ErrorKind::in_use);
    }
    EXPECT_TRUE(delete_file(paths_, "zooo.dbf").ok());
    EXPECT_FALSE(data_.exists("ZOOO.DBF"));
}

// Rename keeps the new spelling as given ("Kopia.prn") and can move a file across folders. It
// refuses an existing target with already_exists and leaves both files untouched. It reports
// not_found both for a missing source and for a missing target folder.
TEST_F(FileOpsTest, RenameMovesToANewNameAndNeverOverAnotherFile) {
    ASSERT_TRUE(rename_file(paths_, "rob\\wydruk01.prn", "rob\\Kopia.prn").ok());
    EXPECT_EQ(data_.names_in("Rob"), Names{"Kopia.prn"});

    ASSERT_TRUE(rename_file(paths_, "ROB\\KOPIA.PRN", "05\\12\\kopia.prn").ok());
    EXPECT_EQ(data_.read("05/12/kopia.prn"), "report");

    Status onto = rename_file(paths_, "zooo.dbf", "05\\12\\as.dbf");
    ASSERT_FALSE(onto.ok());
    EXPECT_EQ(onto.error().kind, ErrorKind::already_exists);
    EXPECT_EQ(data_.read("05/12/AS.DBF"), "stock");
    EXPECT_EQ(data_.read("ZOOO.DBF"), "customers");

    Status missing = rename_file(paths_, "nie_ma.txt", "jest.txt");
    ASSERT_FALSE(missing.ok());
    EXPECT_EQ(missing.error().kind, ErrorKind::not_found);

    Status no_folder = rename_file(paths_, "zooo.dbf", "nie\\ma\\zooo.dbf");
    ASSERT_FALSE(no_folder.ok());
    EXPECT_EQ(no_folder.error().kind, ErrorKind::not_found);
}

// Renaming to the identical name is accepted. Renaming to another case of the same name leaves
// only the new spelling, and a folder can change case the same way.
TEST_F(FileOpsTest, RenameCanGiveTheSameFileAnotherLetterCase) {
    ASSERT_TRUE(rename_file(paths_, "zooo.dbf", "zooo.dbf").ok());
    ASSERT_TRUE(rename_file(paths_, "zooo.dbf", "Zooo.dbf").ok());
    // names_in sorts by bytes, so the digit folder 05 comes before the names starting with
    // upper-case letters.
    Names expected{"05", "Rob", "Zooo.dbf"};
    EXPECT_EQ(data_.names_in(), expected);
    EXPECT_EQ(data_.read("Zooo.dbf"), "customers");

    ASSERT_TRUE(rename_file(paths_, "rob", "ROB").ok());
    EXPECT_TRUE(data_.exists("ROB/WYDRUK01.prn"));
}

// Copying to a new name keeps both the source bytes and its 0640 mode.
TEST_F(FileOpsTest, CopyKeepsBytesAndModeAndReusesATargetInAnotherCase) {
    ::chmod(data_.path("05/12/AS.DBF").c_str(), 0640);
    ASSERT_TRUE(copy_file(paths_, "05\\12\\as.dbf", "05\\12\\as_.dbf").ok());
    EXPECT_EQ(data_.read("05/12/as_.dbf"), "stock");
    EXPECT_EQ(data_.mode_of("05/12/as_.dbf"), 0640u);

    // the target exists as WYDRUK01.prn: it is overwritten, no wydruk01.PRN appears beside it
    ASSERT_TRUE(copy_file(paths_, "zooo.dbf", "rob\\wydruk01.PRN").ok());
    EXPECT_EQ(data_.names_in("Rob"), Names{"WYDRUK01.prn"});
    EXPECT_EQ(data_.read("Rob/WYDRUK01.prn"), "customers");

    // A target that differs from the source only in case resolves to the source itself. The copy
    // is refused with bad_name and the content is kept.
    Status itself = copy_file(paths_, "zooo.dbf", "ZOOO.dbf");
    ASSERT_FALSE(itself.ok());
    EXPECT_EQ(itself.error().kind, ErrorKind::bad_name);
    EXPECT_EQ(data_.read("ZOOO.DBF"), "customers");

    // A missing source gives not_found and no target file is created.
    Status missing = copy_file(paths_, "nie_ma.dbf", "x.dbf");
    ASSERT_FALSE(missing.ok());
    EXPECT_EQ(missing.error().kind, ErrorKind::not_found);
    EXPECT_FALSE(data_.exists("x.dbf"));
}

// An exclusive hold on the source and a shared hold on an existing target each block the copy with
// in_use, and the target keeps its old content. Each holder is released at the end of its block. A
// shared hold on the source still lets the copy read it.
TEST_F(FileOpsTest, CopyRespectsTheShareModesOfSourceAndTarget) {
    {
        Result<SharedFile> source_held = hold("ZOOO.DBF", ShareMode::exclusive);
        Status copied = copy_file(paths_, "zooo.dbf", "kopia.dbf");
        ASSERT_FALSE(copied.ok());
        EXPECT_EQ(copied.error().kind, ErrorKind::in_use);
    }
    {
        Result<SharedFile> target_read = hold("Rob/WYDRUK01.prn", ShareMode::shared);
        Status copied = copy_file(paths_, "zooo.dbf", "rob\\wydruk01.prn");
        ASSERT_FALSE(copied.ok());
        EXPECT_EQ(copied.error().kind, ErrorKind::in_use);
        EXPECT_EQ(data_.read("Rob/WYDRUK01.prn"), "report");
    }
    Result<SharedFile> source_shared = hold("ZOOO.DBF", ShareMode::shared);
    EXPECT_TRUE(copy_file(paths_, "zooo.dbf", "kopia.dbf").ok());
}

}  // namespace
}  // namespace vq5::fs
