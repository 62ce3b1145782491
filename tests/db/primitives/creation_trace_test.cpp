// The creation trace: TWORZ of a period's document table writes who asked for it at the head
// of DOWOD.LOG, keeping the ten traces before it; station copies and tables without a folder
// are not traced.
#include "db/primitives/creation_trace.h"

#include <gtest/gtest.h>

#include <sstream>

#include "db/db_session.h"
#include "db/primitives/tworz.h"

namespace vq5::db {
namespace {

using namespace testing;

// The field list that TWORZ takes after the table name: each entry starts with a comma and gives
// the name, type, width and decimals, here a 10-character NRDOK and an 8-wide date DATA.
constexpr const char* kDowod = ",NRDOK     ,C, 10,  0,DATA      ,D,  8,  0";

// Splits a log on CR LF and drops the separators, so "a\r\n\r\nb\r\n" gives {"a", "", "b"}; an
// empty line stands for the blank line that follows the newest trace.
std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2) {
        lines.push_back(text.substr(start, end - start));
    }
    // start only reaches the end when the text is empty or ends in CR LF; any text after the last
    // CR LF is left out of the result and fails this check.
    EXPECT_EQ(start, text.size()) << "a last line without CR LF";
    return lines;
}

// A table is traced only when it is a "dowod" table inside a folder, in either letter case; "rob"
// station copies with a number, a bare name, another table and a drive path are not.
TEST(CreationTrace, FollowsTheDocumentTablesOfAFolderOnly) {
    struct Case {
        const char* table;
        bool traced;
    };
    const Case cases[] = {
        {"05\\12\\dowod", true}, {"05\\12\\DOWOD", true},   {"fv_zam\\dowod", true},
        {"rob\\dowod03", false}, {"ROB\\DOWOD03", false},   {"dowod", false},
        {"05\\12\\dow", false},  {"C:\\ROB\\dowod", false},
    };
    for (const Case& k : cases) {
        EXPECT_EQ(is_traced_table(k.table), k.traced) << k.table;
    }
}

TEST(CreationTrace, TworzOfAPeriodDocumentTableNamesItsCallers) {
    DbSession db;
    db.tree().folder("05/12");
    Procedures::Frame outer(db.s().procedures(), "In_Net");
    Procedures::Frame inner(db.s().procedures(), "INIT_DBF");
    // The trace gives the innermost frame with the base name of this file and the line of the
    // TWORZ call, then the outer frame in upper case, and ends with an empty CR LF line.
    const int line = __LINE__ + 1;
    ASSERT_TRUE(TWORZ(db.s(), std::string("05\\12\\dowod") + kDowod, true, 1));
    EXPECT_EQ(db.tree().read("DOWOD.LOG"),
              "15.03.2026,12:00:37, plik: 05\\12\\dowod, INIT_DBF(creation_trace_test.cpp:" +
                  std::to_string(line) + "), IN_NET(1)\r\n\r\n");
    // A first creation leaves no earlier log behind, so no dowod_.txt is written.
    EXPECT_FALSE(db.tree().exists("dowod_.txt"));
}

// None of these names is traced, so DOWOD.LOG is never created.
TEST(CreationTrace, StationCopiesAndTablesWithoutAFolderWriteNothing) {
    DbSession db;
    db.tree().folder("rob");
    for (const char* table : {"rob\\dowod03", "dowod", "ROB\\DOWOD01"}) {
        ASSERT_TRUE(TWORZ(db.s(), std::string(table) + kDowod, true, 1)) << table;
    }
    EXPECT_FALSE(db.tree().exists("DOWOD.LOG"));
}

TEST(CreationTrace, AFewCallersOrNoneStillMakeALine) {
    DbSession db;
    // A default CallSite carries no file, so with no frames open both caller slots read "(0)".
    const CallSite nowhere;
    EXPECT_EQ(creation_trace_line(db.s(), "05\\12\\dowod", nowhere),
              "15.03.2026,12:00:37, plik: 05\\12\\dowod, (0), (0)");
    Procedures::Frame only(db.s().procedures(), "REINDEKS");
    // Only the base name x.cpp is kept from the call site's path.
    EXPECT_EQ(creation_trace_line(db.s(), "05\\12\\dowod", CallSite{"/src/db/x.cpp", 12}),
              "15.03.2026,12:00:37, plik: 05\\12\\dowod, REINDEKS(x.cpp:12), (0)");
    // Called by name: TWORZ's own entry is passed over and the call site is not known.
    Procedures::Frame by_name(db.s().procedures(), "TWORZ");
    EXPECT_EQ(creation_trace_line(db.s(), "05\\12\\dowod", nowhere),
              "15.03.2026,12:00:37, plik: 05\\12\\dowod, REINDEKS(1), (0)");
}

// Thirteen creations one second apart, in folders 05\10 to 05\22, which is enough to push the
// oldest traces out of the log.
TEST(CreationTrace, TheLogKeepsTheNewestFirstAndTenBefore) {
    DbSession db;
    Procedures::Frame caller(db.s().procedures(), "TEST");
    std::vector<std::string> written;  // oldest first
    for (int i = 0; i < 13; ++i) {
        // The clock moves on by i seconds for each creation, so every trace is distinct; i = 12
        // gives 12:00:49, which is twelve seconds after the 12:00:37 seen in the other tests.
        db.clock().set(*make_date(2026, 3, 15), kTestSeconds + i);
        const std::string folder = "05\\" + std::to_string(10 + i);
        db.tree().folder("05/" + std::to_string(10 + i));
        const std::string table = folder + "\\dowod";
        ASSERT_TRUE(TWORZ(db.s(), table + kDowod, true, 1));
        // After each TWORZ the first line of the log is the trace that this creation just wrote.
        written.push_back(lines_of(db.tree().read("DOWOD.LOG")).front());
    }
    EXPECT_NE(written[12].find("12:00:49, plik: 05\\22\\dowod, TEST("), std::string::npos)
        << written[12];

    // After 13 creations the log holds the newest trace, a blank line, and then written[11] down
    // to written[2]; written[1] and written[0] have dropped out.
    std::vector<std::string> expected = {written[12], ""};
    for (int i = 11; i >= 2; --i) expected.push_back(written[static_cast<std::size_t>(i)]);
    EXPECT_EQ(lines_of(db.tree().read("DOWOD.LOG")), expected);

    // The generation before: the trace before the newest, its empty line, ten before that.
    std::vector<std::string> previous = {written[11], ""};
    for (int i = 10; i >= 1; --i) previous.push_back(written[static_cast<std::size_t>(i)]);
    // dowod_.txt holds the log as it stood before the last write: written[11] as its newest trace,
    // then written[10] down to written[1].
    EXPECT_EQ(lines_of(db.tree().read("dowod_.txt")), previous);
}

}  // namespace
}  // namespace vq5::db
