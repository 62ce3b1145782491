// What the maintenance run takes up first: a table whose replacement was complete when the
// run before it ended takes its new form, and a new table written only in part is kept under a
// dated name with its memo, never overwritten (one killed before its header holds nothing
// and goes); each leaves one line in bledy.txt.
#include "db/maintenance/left_replacements.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "db/db_session.h"
#include "platform/fs/file_ops.h"

namespace vq5::db {
namespace {

using testing::DbSession;

std::string read_all(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(LeftReplacements, CompletePairsAreFinishedAndPartsAreKeptAside) {
    DbSession db;
    const std::vector<table::FieldDef> fields = {{"ODB", 'C', 8, 0}, {"UWAGI", 'M', 10, 0}};
    db.make_table("26/12/zo.dbf", fields, 2);
    db.make_table("26/12/zo$04.dbf", fields, 5);  // complete: its mark says so
    std::ofstream(db.path("26/12/zo$04.rpl")) << "complete\r\n";
    db.make_table("26/12/dow.dbf", {{"RD", 'C', 3, 0}}, 9);
    db.make_table("26/12/dow$07.dbf", {{"RD", 'C', 3, 0}}, 4);  // cut short: no mark
    db.make_table("26/12/as$02.dbf", fields, 3);                 // cut short, with its memo
    std::ofstream(db.path("26/12/dowod$05.dbf"));                // killed before its header
    std::ofstream(db.path("26/12/dowod$05.dbt")) << "memo";

    take_up_left_replacements(db.s(), "26\\12");

    EXPECT_EQ(db.records_in("26/12/zo.dbf"), 5u);
    EXPECT_EQ(db.records_in("26/12/dow.dbf"), 9u);
    EXPECT_EQ(db.records_in("26/12/dow$07_20260315_120037.dbf"), 4u);
    EXPECT_EQ(db.records_in("26/12/as$02_20260315_120037.dbf"), 3u);
    EXPECT_TRUE(fs::file_exists(db.s().paths(), "26\\12\\as$02_20260315_120037.dbt"));
    for (const char* gone :
         {"26\\12\\zo$04.dbf", "26\\12\\zo$04.dbt", "26\\12\\zo$04.rpl", "26\\12\\dow$07.dbf",
          "26\\12\\as$02.dbf", "26\\12\\as$02.dbt", "26\\12\\dowod$05.dbf", "26\\12\\dowod$05.dbt"}) {
        EXPECT_FALSE(fs::file_exists(db.s().paths(), gone)) << gone;
    }
    const std::string log = read_all(db.path("bledy.txt"));
    EXPECT_NE(log.find("26\\12\\zo.dbf - przebudowa dokonczona\r\n"), std::string::npos) << log;
    EXPECT_NE(log.find("26\\12\\dow$07.dbf - przerwana przebudowa, plik zachowany jako "
                       "26\\12\\dow$07_20260315_120037.dbf\r\n"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("26\\12\\dowod$05.dbf - przerwana przebudowa, pusty plik usuniety\r\n"),
              std::string::npos)
        << log;
    EXPECT_EQ(log.find("as$02.dbt"), std::string::npos) << "the memo goes with its table: " << log;
}

}  // namespace
}  // namespace vq5::db
