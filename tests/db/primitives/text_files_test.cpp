// DOKLEJ_TXT appends a line with CR LF, making the file and its folder on the first write;
// FDOKLEJ copies the non-empty complete lines of one file to the end of another, up to a limit.
#include "db/primitives/text_files.h"

#include <gtest/gtest.h>

#include "db/db_session.h"

namespace vq5::db {
namespace {

using namespace testing;

// The second call names the file in upper case with backslashes and still appends to the
// lower-case file the first call made, so names are matched in any letter case. The byte above
// plain ASCII passes through unchanged.
TEST(DoklejTxt, AppendsLinesAndMakesTheFileAndFolder) {
    DbSession db;
    DOKLEJ_TXT(db.s(), "raporty\\x.txt", "pierwsza");
    EXPECT_EQ(db.tree().read("raporty/x.txt"), "pierwsza\r\n");
    DOKLEJ_TXT(db.s(), "RAPORTY\\X.TXT", "druga \xA5");
    EXPECT_EQ(db.tree().read("raporty/x.txt"), "pierwsza\r\ndruga \xA5\r\n");

    // An empty text still adds CR LF, and that completes the old file's last line, which had no
    // line end.
    db.tree().file("bledy.txt", "stara");
    DOKLEJ_TXT(db.s(), "bledy.txt", "");
    EXPECT_EQ(db.tree().read("bledy.txt"), "stara\r\n");

    // Two missing folder levels are made by one write.
    DOKLEJ_TXT(db.s(), "a\\b\\c.txt", "gleboko");
    EXPECT_EQ(db.tree().read("a/b/c.txt"), "gleboko\r\n");
}

TEST(Fdoklej, CopiesTheNonEmptyCompleteLines) {
    struct Case {
        const char* name;
        std::string source;
        std::optional<int> limit;
        std::string appended;
    };
    // The 1500-character line is longer than one 1000-character block, so it comes out as two
    // lines: 1000 characters, then 500, each ending in CR LF.
    const std::string long_line(1500, 'x');
    // In "limit counts written lines" the empty line is skipped and not counted, so limit 2 gives
    // a and b and drops c. In the block-edge case, 999 characters plus CR fill the first block and
    // LF opens the next, yet the pair still ends a single line.
    const Case cases[] = {
        {"all", "a\r\n\r\nb\r\n", std::nullopt, "a\r\nb\r\n"},
        {"last line without its end", "a\r\nb", std::nullopt, "a\r\n"},
        {"limit counts written lines", "a\r\n\r\nb\r\nc\r\n", 2, "a\r\nb\r\n"},
        {"limit 0", "a\r\n", 0, ""},
        {"a lone CR or LF stays in the line", "a\rb\nc\r\n", std::nullopt, "a\rb\nc\r\n"},
        {"empty source", "", std::nullopt, ""},
        {"long line in blocks of 1000", long_line + "\r\n", std::nullopt,
         std::string(1000, 'x') + "\r\n" + std::string(500, 'x') + "\r\n"},
        {"CR LF across a block edge", std::string(999, 'y') + "\r\nz\r\n", std::nullopt,
         std::string(999, 'y') + "\r\nz\r\n"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // Each case gets a fresh session, so the target always starts as "old\r\n".
        DbSession db;
        db.tree().file("t.txt", "old\r\n");
        db.tree().file("s.txt", k.source);
        // The target is named in upper case and is still found as t.txt.
        FDOKLEJ(db.s(), "T.TXT", "s.txt", k.limit);
        EXPECT_EQ(db.tree().read("t.txt"), "old\r\n" + k.appended);
    }
}

// A missing target is not created, and a missing source leaves the target as it was.
TEST(Fdoklej, NeedsBothFiles) {
    DbSession db;
    db.tree().file("s.txt", "a\r\n");
    FDOKLEJ(db.s(), "t.txt", "s.txt");
    EXPECT_FALSE(db.tree().exists("t.txt"));
    db.tree().file("t.txt", "");
    FDOKLEJ(db.s(), "t.txt", "brak.txt");
    EXPECT_EQ(db.tree().read("t.txt"), "");
}

// Only the lines the file held when the call began are copied. The content is doubled once instead
// of growing without end.
TEST(Fdoklej, AFileAppendedToItselfEnds) {
    DbSession db;
    db.tree().file("t.txt", "a\r\nb\r\n");
    FDOKLEJ(db.s(), "t.txt", "t.txt");
    EXPECT_EQ(db.tree().read("t.txt"), "a\r\nb\r\na\r\nb\r\n");
}

}  // namespace
}  // namespace vq5::db
