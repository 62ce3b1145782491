// DOS names given in any letter case and with backslashes find the files a Windows station
// left in mixed case; missing parts keep the spelling given; drive names lead into the
// station's local root.

#include "platform/fs/path_resolver.h"

#include <gtest/gtest.h>

#include "platform/fs/fs_test_tree.h"

namespace vq5::fs {
namespace {

using testing::TestTree;

// Separate data and local trees let a drive result be told apart from a data result.
class PathResolverTest : public ::testing::Test {
  protected:
    PathResolverTest() : paths_(data_.root(), local_.root()) {
        data_.file("05/12/AS.DBF");
        data_.file("05/12/Dowod.ntx");
        data_.file("Rob/WYDRUK01.prn");
        data_.file("raporty/Jaja.DBF");
        local_.file("C/VAT_ROB/Vat.ini");
    }

    TestTree data_;
    TestTree local_;
    PathResolver paths_;
};

// One row: a DOS name and the path it must resolve to.
struct Case {
    const char* name;
    const char* expected;  // relative to the data folder
};

// Each component is matched in any case. A "." or ".." is folded away even when it passes through
// a missing folder, a doubled separator counts once, and blanks and dots at the end of a component
// are dropped ("as." becomes "as", "rob " finds Rob).
TEST_F(PathResolverTest, FindsExistingComponentsInAnyCaseAndKeepsMissingOnesAsGiven) {
    const Case cases[] = {
        {"05\\12\\as.dbf", "05/12/AS.DBF"},
        {"05/12/DOWOD.NTX", "05/12/Dowod.ntx"},
        {"rob\\wydruk01.prn", "Rob/WYDRUK01.prn"},
        {"ROB\\Wydruk01.PRN", "Rob/WYDRUK01.prn"},
        {"RAPORTY\\jaja.dbf", "raporty/Jaja.DBF"},
        // the last component is new: it takes the spelling given, under the found folders
        {"rob\\wydruk02.prn", "Rob/wydruk02.prn"},
        {"05\\12\\Dowod.DBF", "05/12/Dowod.DBF"},
        // a missing folder: nothing under it can exist, all of it keeps its spelling
        {"Nowy\\Plik.TXT", "Nowy/Plik.TXT"},
        // dots, doubled separators, blanks and dots at the end of a component
        {"05\\12\\..\\12\\.\\as.dbf", "05/12/AS.DBF"},
        {"nowy\\..\\rob\\wydruk01.prn", "Rob/WYDRUK01.prn"},
        {"05\\\\12\\as.dbf   ", "05/12/AS.DBF"},
        {"rob \\wydruk01.prn", "Rob/WYDRUK01.prn"},
        {"05\\12\\as.", "05/12/as"},
        {"rob\\", "Rob"},
    };
    // The resolved path is compared with the full path under the data tree, so resolve returns an
    // absolute path.
    for (const Case& c : cases) {
        Result<std::string> path = paths_.resolve(c.name);
        ASSERT_TRUE(path.ok()) << c.name;
        EXPECT_EQ(path.value(), data_.path(c.expected)) << c.name;
    }
}

// "." is the data root itself, and ".." is that root cut at its last slash, so ".." leads out of
// the data tree.
TEST_F(PathResolverTest, TheWorkingDirectoryItselfAndItsParent) {
    EXPECT_EQ(paths_.resolve(".").value(), data_.root());
    std::string parent = data_.root().substr(0, data_.root().find_last_of('/'));
    EXPECT_EQ(paths_.resolve("..").value(), parent);
}

// The drive letter becomes an upper-case folder (C, D) under the local root, and the components
// after it are case-matched there. "c:" alone gives the drive folder itself.
TEST_F(PathResolverTest, DriveNamesLeadIntoOneFolderPerDriveUnderTheLocalRoot) {
    const Case cases[] = {
        {"C:\\VAT_ROB\\vat.ini", "C/VAT_ROB/Vat.ini"},
        {"c:\\vat_rob\\VAT.INI", "C/VAT_ROB/Vat.ini"},
        {"c:/Vat_Rob/wydruk.prn", "C/VAT_ROB/wydruk.prn"},
        {"C:\\ROB\\d01", "C/ROB/d01"},
        {"C:\\FF", "C/FF"},
        {"d:\\x", "D/x"},
        {"c:", "C"},
    };
    for (const Case& c : cases) {
        Result<std::string> path = paths_.resolve(c.name);
        ASSERT_TRUE(path.ok()) << c.name;
        EXPECT_EQ(path.value(), local_.path(c.expected)) << c.name;
    }
}

// A name that starts with a separator is taken as an absolute POSIX path, but its components are
// still case-matched: ROB finds Rob.
TEST_F(PathResolverTest, ASeparatorAtTheStartNamesAPosixPath) {
    EXPECT_EQ(paths_.resolve(data_.path("ROB/wydruk01.PRN")).value(),
              data_.path("Rob/WYDRUK01.prn"));
}

// When several names differ only in case, an exact byte match wins, then the all-upper-case
// spelling (AB.TXT). With no upper-case spelling the first in byte order is chosen: "Ab.txt"
// before "aB.txt", since 'A' sorts before 'a'.
TEST(PathResolverChoice, ExactSpellingWinsThenUpperCaseThenFirstInByteOrder) {
    TestTree tree;
    tree.file("all/ab.txt");
    tree.file("all/AB.TXT");
    tree.file("all/Ab.Txt");
    tree.file("mixed/aB.txt");
    tree.file("mixed/Ab.txt");
    PathResolver paths(tree.root(), tree.root());
    const Case cases[] = {
        {"all/ab.txt", "all/ab.txt"},     {"all/Ab.Txt", "all/Ab.Txt"},
        {"all/aB.tXt", "all/AB.TXT"},     {"mixed/ab.txt", "mixed/Ab.txt"},
        {"mixed/aB.txt", "mixed/aB.txt"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(paths.resolve(c.name).value(), tree.path(c.expected)) << c.name;
    }
}

// An empty name, an all-blank name, blanks around a lone separator, and a name with an embedded
// NUL are each refused as bad_name. A lone backslash, by contrast, resolves to the file-system
// root "/".
TEST_F(PathResolverTest, NamesThatNameNothingAreRefused) {
    for (std::string_view name : {std::string_view(""), std::string_view("   "),
                                  std::string_view(" \\ "), std::string_view("a\0b", 3)}) {
        Result<std::string> path = paths_.resolve(name);
        ASSERT_FALSE(path.ok()) << '"' << name << '"';
        EXPECT_EQ(path.error().kind, ErrorKind::bad_name);
    }
    EXPECT_EQ(paths_.resolve("\\").value(), "/");
}

// resolve_folder case-matches the folder part but keeps the leaf as written, and a bare name gets
// the data root as its folder. A leaf of "..", ".", nothing, or a bare drive is refused as
// bad_name.
TEST_F(PathResolverTest, FolderAndLeafKeepTheLeafAsWritten) {
    Result<FolderAndLeaf> split = paths_.resolve_folder("rob\\Wydruk01.PRN");
    ASSERT_TRUE(split.ok());
    EXPECT_EQ(split.value().folder, data_.path("Rob"));
    EXPECT_EQ(split.value().leaf, "Wydruk01.PRN");

    split = paths_.resolve_folder("as.dbf");
    ASSERT_TRUE(split.ok());
    EXPECT_EQ(split.value().folder, data_.root());

    for (const char* name : {"rob\\..", "rob\\.", "", "c:"}) {
        Result<FolderAndLeaf> bad = paths_.resolve_folder(name);
        ASSERT_FALSE(bad.ok()) << name;
        EXPECT_EQ(bad.error().kind, ErrorKind::bad_name) << name;
    }
}

}  // namespace
}  // namespace vq5::fs
