// FILE_X: a file is found under its name without blanks in either case or as given in upper
// case, which with the case-blind names of the data directory means in any letter case.
#include "db/primitives/file_x.h"

#include <gtest/gtest.h>

#include "db/db_session.h"

namespace vq5::db {
namespace {

using namespace testing;

TEST(FileX, FindsAFileUnderAnyOfItsNameForms) {
    struct Case {
        const char* on_disk;  // "" for none
        const char* asked;
        bool found;
    };
    const Case cases[] = {
        {"ab.txt", "a b.txt", true},
        {"AB.TXT", "a b.txt", true},
        {"Ab.Txt", "A B.TXT", true},
        {"a b.txt", "a b.txt", true},  // the name as given
        {"KAMBLER2.TXT", "kambler2.txt", true},
        {"rob/d01.dbf", "ROB\\D01.DBF", true},
        {"rob/d01.dbf", "rob\\d 01.dbf", true},
        {"ab.txt", "abc.txt", false},
        {"", "a b.txt", false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string(k.on_disk) + " asked as " + k.asked);
        DbSession db;
        if (*k.on_disk) db.tree().file(k.on_disk, "x");
        EXPECT_EQ(FILE_X(db.s(), k.asked), k.found);
    }
}

TEST(FileX, AFolderIsNoFile) {
    DbSession db;
    db.tree().folder("raporty");
    EXPECT_FALSE(FILE_X(db.s(), "raporty"));
}

}  // namespace
}  // namespace vq5::db
