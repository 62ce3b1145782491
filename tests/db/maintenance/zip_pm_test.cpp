// Archives of the maintenance run: the month before a month, and ZIP files that an independent
// reader (unzip) opens, with the entry names other programs expect.
#include "db/maintenance/zip_pm.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <memory>

#include "db/db_session.h"
#include "platform/fs/file_ops.h"
#include "support/shell.h"

namespace vq5::db {
namespace {

using testing::DbSession;
using vq5::testing::run;

// Each folder name "YY\MM" maps to the month before it. January wraps to December of the year
// before, so "26\01" gives "25\12", and the two-digit year wraps too, so "00\01" gives "99\12".
TEST(FunHhOld, MonthBefore) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"26\\03", "26\\02"}, {"26\\01", "25\\12"}, {"00\\01", "99\\12"}, {"09\\10", "09\\09"}};
    for (const auto& [folder, before] : cases) EXPECT_EQ(FUN_HH_OLD(folder), before) << folder;
}

class ZipPmTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Every check below shells out to unzip, so each test is skipped when the command cannot
        // be found.
        if (run("command -v unzip").empty()) GTEST_SKIP() << "unzip is not installed";
    }
    // The folder part of the path is created first because an ofstream on a missing folder writes
    // nothing.
    void write(const std::string& relative, const std::string& text) {
        const std::size_t slash = relative.find_last_of('/');
        if (slash != std::string::npos) db.tree().folder(relative.substr(0, slash));
        std::ofstream(db.path(relative)) << text;
    }
    // "name method" per entry, as unzip -v lists them.
    std::string listing(const std::string& archive) {
        // unzip -Z1 prints one name per line. Sorting and turning newlines into spaces gives a
        // stable string that ends in a space, which is why every expected listing has a trailing
        // blank.
        return run("cd '" + db.path("") + "' && unzip -Z1 '" + archive + "' | sort | tr '\\n' ' '");
    }
    bool intact(const std::string& archive) {
        // With -tq, unzip tests every entry and prints "No errors" only when all of them check
        // out.
        return run("cd '" + db.path("") + "' && unzip -tq '" + archive + "'").find("No errors") !=
               std::string::npos;
    }
    DbSession db;
};

// The mask matches without regard to case, so b.txt is packed with A.TXT while C.DOC is not.
// Entries keep their folder prefix. The 4000 repeated characters make deflate worth choosing, so
// unzip -v shows "Defl".
TEST_F(ZipPmTest, PacksTheMatchingFilesWithTheirFolderDeflated) {
    const std::string text(4000, 'a');
    write("VAZEV_O/A.TXT", text);
    write("VAZEV_O/b.txt", "bb\r\n");
    write("VAZEV_O/C.DOC", "not this one");
    ASSERT_TRUE(ZIP_PM(db.s(), "vazev_o\\20261212", "VAZEV_O", "*.TXT", true));
    EXPECT_TRUE(intact("VAZEV_O/20261212.ZIP"));
    EXPECT_EQ(listing("VAZEV_O/20261212.ZIP"), "VAZEV_O/A.TXT VAZEV_O/b.txt ");
    const std::string verbose = run("cd '" + db.path("") + "' && unzip -v VAZEV_O/20261212.ZIP");
    EXPECT_NE(verbose.find("Defl"), std::string::npos) << verbose;
    EXPECT_EQ(run("cd '" + db.path("") + "' && unzip -p VAZEV_O/20261212.ZIP VAZEV_O/A.TXT"), text);
    // The archive is first written under a ".part" name, and no such file may remain once it is
    // complete.
    EXPECT_FALSE(fs::file_exists(db.s().paths(), "VAZEV_O\\20261212.ZIP.part"));
}

// With true the archive is rebuilt from this folder alone; with false the new entries are added
// beside the old ones.
TEST_F(ZipPmTest, ReplaceDropsTheOldEntriesAndAddKeepsThem) {
    write("OLD/X.TXT", "x");
    write("NEW/Y.TXT", "y");
    ASSERT_TRUE(ZIP_PM(db.s(), "ARCH", "OLD", "*.TXT", true));
    ASSERT_TRUE(ZIP_PM(db.s(), "ARCH", "NEW", "*.TXT", false));
    EXPECT_EQ(listing("ARCH.ZIP"), "NEW/Y.TXT OLD/X.TXT ");
    ASSERT_TRUE(ZIP_PM(db.s(), "ARCH", "NEW", "*.TXT", true));
    EXPECT_EQ(listing("ARCH.ZIP"), "NEW/Y.TXT ");
    EXPECT_TRUE(intact("ARCH.ZIP"));
}

// With the last argument false, only subfolder 01 has more than one matching file. The single
// files in 02 and 14 stay out.
TEST_F(ZipPmTest, SubfoldersTakenOnlyWithMoreThanOneFile) {
    write("ROK/01/A.DBF", "1");
    write("ROK/01/B.DBF", "2");
    write("ROK/02/C.DBF", "3");
    write("ROK/14/D.DBF", "4");
    ASSERT_TRUE(ZIP_PM(db.s(), "ROK", "ROK", "*.DBF", true, false));
    EXPECT_EQ(listing("ROK.ZIP"), "ROK/01/A.DBF ROK/01/B.DBF ");
}

// An empty folder still yields an archive that unzip opens without complaint.
TEST_F(ZipPmTest, NothingToPackStillGivesAnArchive) {
    db.tree().folder("PUSTY");
    ASSERT_TRUE(ZIP_PM(db.s(), "PUSTY", "PUSTY", "*.TXT", true));
    EXPECT_TRUE(fs::file_exists(db.s().paths(), "PUSTY.ZIP"));
    EXPECT_EQ(run("cd '" + db.path("") + "' && unzip -Z1 PUSTY.ZIP 2>&1").find("cannot"),
              std::string::npos);
}

}  // namespace
}  // namespace vq5::db
