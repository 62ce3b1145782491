// Folders are made one level or all at once, reusing levels that exist in another case, and
// listing a folder by a DOS mask gives the names as they are on disk.

#include "platform/fs/folders.h"

#include <gtest/gtest.h>

#include "platform/fs/fs_test_tree.h"

namespace vq5::fs {
namespace {

using testing::TestTree;
using Names = std::vector<std::string>;

// make_folder creates one level only. Asking again in another case gives already_exists and a
// missing parent gives not_found. A parent found in another case ("raporty" for Raporty) gets the
// new level under its on-disk spelling.
TEST(Folders, MakeOneFolderNeedsItsParentAndRefusesAnExistingOne) {
    TestTree tree;
    tree.folder("Raporty");
    PathResolver paths(tree.root(), tree.path("local"));

    ASSERT_TRUE(make_folder(paths, "ENOVA").ok());
    EXPECT_TRUE(tree.exists("ENOVA"));

    Status again = make_folder(paths, "enova");
    ASSERT_FALSE(again.ok());
    EXPECT_EQ(again.error().kind, ErrorKind::already_exists);

    Status orphan = make_folder(paths, "nie\\ma");
    ASSERT_FALSE(orphan.ok());
    EXPECT_EQ(orphan.error().kind, ErrorKind::not_found);

    ASSERT_TRUE(make_folder(paths, "raporty\\05").ok());
    EXPECT_TRUE(tree.exists("Raporty/05"));
}

// The existing PDF is reused through "pdf" and only the missing levels below it are made.
TEST(Folders, MakeFoldersCreatesEveryMissingLevelAndReusesExistingOnes) {
    TestTree tree;
    tree.folder("PDF");
    PathResolver paths(tree.root(), tree.path("local"));

    ASSERT_TRUE(make_folders(paths, "pdf\\2024\\Maj").ok());
    EXPECT_TRUE(tree.exists("PDF/2024/Maj"));
    EXPECT_EQ(tree.names_in(), Names{"PDF"});  // no second "pdf" beside it

    ASSERT_TRUE(make_folders(paths, "PDF\\2024\\maj").ok());  // all there: nothing to do
    // The drive letter leads to a folder C under the local root, which here is the tree's "local"
    // folder.
    ASSERT_TRUE(make_folders(paths, "C:\\VAT_ROB").ok());
    EXPECT_TRUE(tree.exists("local/C/VAT_ROB"));

    // "plik" is a file, so no level can be made under it and make_folders fails.
    tree.file("plik");
    EXPECT_FALSE(make_folders(paths, "plik\\x").ok());
}

// The fixture puts nine files of mixed case in 05/12, plus a subfolder Sub that plain file
// listings must leave out.
class ListFolderTest : public ::testing::Test {
  protected:
    ListFolderTest() : paths_(tree_.root(), tree_.path("local")) {
        for (const char* name : {"AS.DBF", "as.dbt", "Dowod.dbf", "d12.txt", "DAB.TXT", "d1.txt",
                                 "d123.txt", "README", "wydruk01.prn"}) {
            tree_.file(std::string("05/12/") + name);
        }
        tree_.folder("05/12/Sub");
    }

    TestTree tree_;
    PathResolver paths_;
};

TEST_F(ListFolderTest, MasksSelectNamesAsDosDoes) {
    struct Case {
        const char* pattern;
        Names expected;
    };
    // Expected lists keep the on-disk spelling and come in order ignoring letter case, as
    // "d123.txt" before "DAB.TXT" shows. A mask with no wildcard still finds README, forward
    // slashes work as separators, and a mask that selects nothing gives an empty list that is
    // still ok.
    const Case cases[] = {
        {"05\\12\\*.dbf", {"AS.DBF", "Dowod.dbf"}},
        {"05\\12\\*.DBT", {"as.dbt"}},
        {"05\\12\\d??.txt", {"d12.txt", "DAB.TXT"}},
        {"05\\12\\*.*",
         {"AS.DBF", "as.dbt", "d1.txt", "d12.txt", "d123.txt", "DAB.TXT", "Dowod.dbf", "README",
          "wydruk01.prn"}},
        {"05\\12\\*.", {"README"}},
        {"05\\12\\readme", {"README"}},
        {"05\\12\\x*", {}},
        {"05/12/wydruk??.*", {"wydruk01.prn"}},
    };
    for (const Case& c : cases) {
        Result<Names> names = list_folder(paths_, c.pattern);
        ASSERT_TRUE(names.ok()) << c.pattern;
        EXPECT_EQ(names.value(), c.expected) << c.pattern;
    }
}

// Sub appears only when Listing::files_and_folders is passed. At the data root the only entry is
// the folder 05.
TEST_F(ListFolderTest, FoldersAreListedOnlyWhenAskedFor) {
    EXPECT_EQ(list_folder(paths_, "05\\12\\s*", Listing::files_and_folders).value(), Names{"Sub"});
    EXPECT_EQ(list_folder(paths_, "05\\12\\s*").value(), Names{});
    EXPECT_EQ(list_folder(paths_, "*.*", Listing::files_and_folders).value(), Names{"05"});
}

// A pattern with no folder lists the working directory, here the data root, and a drive pattern
// lists under local/C. A missing folder gives not_found rather than an empty list.
TEST_F(ListFolderTest, TheWorkingDirectoryDrivesAndMissingFolders) {
    tree_.file("ZOOO.DBF");
    tree_.file("local/C/VAT_ROB/Vat.ini");
    EXPECT_EQ(list_folder(paths_, "*.dbf").value(), Names{"ZOOO.DBF"});
    EXPECT_EQ(list_folder(paths_, "c:\\vat_rob\\*.ini").value(), Names{"Vat.ini"});
    // A pattern that ends in a separator lists every file of the folder: all nine, but not Sub.
    EXPECT_EQ(list_folder(paths_, "05\\12\\").value().size(), 9u);

    Result<Names> missing = list_folder(paths_, "06\\01\\*.dbf");
    ASSERT_FALSE(missing.ok());
    EXPECT_EQ(missing.error().kind, ErrorKind::not_found);
}

}  // namespace
}  // namespace vq5::fs
