// Reading report files by line: FREADLINE forward, REWIND back over CR LF line ends (blanks,
// empty lines and lines longer than a backward block included), KOP_TXT's copies, and the
// alternative report names 51 to 99.
#include <gtest/gtest.h>

#include <random>

#include "output/report_file.h"
#include "output/report_file_choice.h"
#include "output/report_file_copy.h"
#include "output/report_file_lines.h"
#include "platform/fs/shared_file.h"
#include "viewer_session.h"

namespace vq5::output {
namespace {

using fs::testing::TestTree;
using testing::ViewerSession;

ReportFile open_report(const TestTree& tree, const std::string& content) {
    tree.file("r.prn", content);
    fs::Result<ReportFile> f = ReportFile::open(tree.path("r.prn"));
    EXPECT_TRUE(f.ok());
    return f.ok() ? std::move(f.value()) : ReportFile();
}

// The line starts as the CR LF pairs give them: 0 and every offset after a pair.
std::vector<std::int64_t> line_starts(const std::string& content) {
    std::vector<std::int64_t> starts{0};
    for (std::size_t i = 0; i + 1 < content.size(); ++i) {
        if (content[i] == '\r' && content[i + 1] == '\n') starts.push_back(std::int64_t(i) + 2);
    }
    return starts;
}

TEST(Freadline, ReadsUpToCrLfAndMovesPastIt) {
    struct Case {
        const char* name;
        std::string content;
        std::vector<std::string> lines;
        std::vector<std::int64_t> positions;  // after each read
    };
    const std::string l998(998, 'a');
    const std::string l999(999, 'b');
    const std::string l2500(2500, 'c');
    const Case cases[] = {
        {"lines", "ab\r\ncd\r\n", {"ab", "cd"}, {4, 8}},
        {"empty lines", "\r\n\r\nx\r\n", {"", "", "x"}, {2, 4, 7}},
        {"last line without its end", "ab\r\ncd", {"ab", "cd"}, {4, 6}},
        {"a lone CR or LF stays in the line", "a\rb\nc\r\n", {"a\rb\nc"}, {7}},
        {"blanks and control bytes kept", "  x \x0C\x1B \r\n", {"  x \x0C\x1B "}, {9}},
        {"998 bytes whole", l998 + "\r\nz\r\n", {l998, "z"}, {1000, 1003}},
        {"999 bytes whole", l999 + "\r\nz\r\n", {l999, "z"}, {1001, 1004}},
        // Longer lines come in pieces of 1000; the line end then reads as an empty line.
        {"2500 bytes in pieces",
         l2500 + "\r\n",
         {std::string(1000, 'c'), std::string(1000, 'c'), std::string(500, 'c')},
         {1000, 2000, 2502}},
        {"1000 bytes", std::string(1000, 'd') + "\r\n", {std::string(1000, 'd'), ""}, {1000, 1002}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        TestTree tree;
        ReportFile f = open_report(tree, k.content);
        for (std::size_t i = 0; i < k.lines.size(); ++i) {
            EXPECT_EQ(FREADLINE(f), k.lines[i]) << "line " << i;
            EXPECT_EQ(f.position(), k.positions[i]) << "line " << i;
        }
        EXPECT_EQ(f.position(), std::int64_t(k.content.size()));
        EXPECT_EQ(FREADLINE(f), "");  // at the end: nothing, and no move
        EXPECT_EQ(f.position(), std::int64_t(k.content.size()));
    }
}

TEST(Rewind, MovesBackToEarlierLineStarts) {
    struct Case {
        const char* name;
        std::string content;
        std::int64_t offset;
        int lines;
        std::int64_t expected;
    };
    const std::string l900(900, 'x');
    const std::string l5000(5000, 'y');
    const Case cases[] = {
        {"one line back", "aa\r\nbb\r\ncc\r\n", 8, 1, 4},
        {"two lines back", "aa\r\nbb\r\ncc\r\n", 8, 2, 0},
        {"more lines than there are", "aa\r\nbb\r\ncc\r\n", 8, 24, 0},
        {"from the end of the file", "aa\r\nbb\r\ncc\r\n", 12, 1, 8},
        {"from the first line", "aa\r\nbb\r\n", 0, 1, 0},
        {"no lines", "aa\r\nbb\r\n", 4, 0, 4},
        // The previous line ends in blanks: they are bytes like any other.
        {"blanks before the line end", "a   \r\nb      \r\nc\r\n", 15, 1, 6},
        {"blanks, to the first line", "a   \r\nb      \r\nc\r\n", 15, 2, 0},
        {"empty lines count", "a\r\n\r\n\r\nb\r\n", 7, 1, 5},
        {"empty lines, two", "a\r\n\r\n\r\nb\r\n", 7, 2, 3},
        {"lone CR and LF are not line ends", "a\rb\nc\r\nd\r\n", 7, 1, 0},
        // From the end of a last line without its line end: its last two bytes stand where
        // the line end would, so the scan starts before them.
        {"last line without its end", "aa\r\nbb\r\ncc", 10, 1, 8},
        {"last line without its end, two", "aa\r\nbb\r\ncc", 10, 2, 4},
        // Beyond one 800-byte block: the scan goes on in the blocks before.
        {"a line longer than a block", "a\r\n" + l900 + "\r\nb\r\n", 905, 1, 3},
        {"over a long line", "a\r\n" + l900 + "\r\nb\r\n", 905, 2, 0},
        {"a very long first line", l5000 + "\r\nb\r\n", 5002, 1, 0},
        {"a very long line in the middle", "a\r\n" + l5000 + "\r\nb\r\n", 5005, 1, 3},
        // The CR LF before the long line falls across the edge of two blocks.
        {"pair across a block edge", "q\r\n" + std::string(800, 'z') + "\r\nb\r\n", 805, 1, 3},
        {"pair across a block edge, further",
         std::string(10, 'p') + "\r\n" + std::string(799, 'z') + "\r\nb\r\n", 813, 1, 12},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        TestTree tree;
        ReportFile f = open_report(tree, k.content);
        EXPECT_EQ(REWIND(f, k.lines, k.offset), k.expected);
        EXPECT_EQ(f.position(), k.expected);
    }
}

TEST(Rewind, ALineWithoutEndForALongWayCountsInStretches) {
    TestTree tree;
    const std::string content = "a\r\n" + std::string(200000, 'y') + "\r\nb\r\n";
    ReportFile f = open_report(tree, content);
    const std::int64_t b = 200005;
    const std::int64_t one = REWIND(f, 1, b);
    EXPECT_GT(one, 3);
    EXPECT_LE(one, b - kLongestLineBack);
    const std::int64_t two = REWIND(f, 2, b);
    EXPECT_LT(two, one);
    EXPECT_GT(two, 3);
    EXPECT_EQ(REWIND(f, 10, b), 0);
}

// On random reports of short lines (each read whole), FREADLINE steps from line start to line
// start and REWIND goes back exactly as many of them.
TEST(Rewind, AgreesWithTheLineStartsOnRandomReports) {
    std::mt19937 random(11);
    for (int round = 0; round < 40; ++round) {
        std::string content;
        const int lines = static_cast<int>(random() % 60);
        for (int i = 0; i < lines; ++i) {
            const std::size_t length = random() % (round % 4 == 0 ? 990 : 120);
            for (std::size_t j = 0; j < length; ++j) content += " a\r\nb"[random() % 5];
            if (random() % 10 != 0 || i + 1 < lines) content += "\r\n";
        }
        TestTree tree;
        ReportFile f = open_report(tree, content);
        const std::vector<std::int64_t> starts = line_starts(content);
        std::vector<std::int64_t> read;
        while (f.position() < std::int64_t(content.size())) {
            read.push_back(f.position());
            (void)FREADLINE(f);
        }
        std::vector<std::int64_t> expected_read(starts.begin(), starts.end());
        while (!expected_read.empty() && expected_read.back() >= std::int64_t(content.size()))
            expected_read.pop_back();
        ASSERT_EQ(read, expected_read) << "round " << round;
        for (std::size_t at = 0; at < starts.size(); ++at) {
            for (int n : {1, 2, 24}) {
                const std::size_t back = at >= std::size_t(n) ? at - std::size_t(n) : 0;
                ASSERT_EQ(REWIND(f, n, starts[at]), starts[back])
                    << "round " << round << " from " << starts[at] << " by " << n;
            }
        }
    }
}

TEST(KopTxt, CopiesEveryLineWithItsLineEnd) {
    struct Case {
        const char* name;
        std::string source;
        std::string copy;
    };
    const Case cases[] = {
        {"lines", "a\r\n\r\nb\r\n", "a\r\n\r\nb\r\n"},
        {"a last line gets its line end", "a\r\nb", "a\r\nb\r\n"},
        {"empty", "", ""},
        {"a long line in pieces", std::string(1500, 'x') + "\r\n",
         std::string(1000, 'x') + "\r\n" + std::string(500, 'x') + "\r\n"},
        {"control bytes kept",
         "\x1B\x33\x20"
         "a\x0C\r\n",
         "\x1B\x33\x20"
         "a\x0C\r\n"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        ViewerSession v;
        v.tree().file("rob/wydruk01.prn", k.source);
        v.tree().file("cel.txt", "old content that goes");
        EXPECT_TRUE(KOP_TXT(v.s(), "ROB\\WYDRUK01.PRN", "CEL.TXT"));
        EXPECT_EQ(v.tree().read("cel.txt"), k.copy);
    }
}

TEST(KopTxt, AMissingSourceLeavesAnEmptyTarget) {
    ViewerSession v;
    v.tree().file("cel.txt", "old");
    EXPECT_TRUE(KOP_TXT(v.s(), "brak.prn", "cel.txt"));
    EXPECT_EQ(v.tree().read("cel.txt"), "");
    EXPECT_TRUE(KOP_TXT(v.s(), "brak.prn", "nowy.txt"));
    EXPECT_TRUE(v.tree().exists("nowy.txt"));
}

TEST(KopTxt, RefusesATargetItCannotHoldAndKeepsItsSource) {
    ViewerSession v;
    v.tree().file("a.txt", "a\r\n");
    // Onto itself: the file stays as it was.
    EXPECT_FALSE(KOP_TXT(v.s(), "a.txt", "A.TXT"));
    EXPECT_EQ(v.tree().read("a.txt"), "a\r\n");
    // A target another station has open.
    v.tree().file("held.txt", "theirs");
    auto held =
        fs::SharedFile::open(v.path("held.txt"), fs::ShareMode::shared, fs::Access::read_only);
    ASSERT_TRUE(held.ok());
    EXPECT_FALSE(KOP_TXT(v.s(), "a.txt", "held.txt"));
    EXPECT_EQ(v.tree().read("held.txt"), "theirs");
    // A folder that is not there.
    EXPECT_FALSE(KOP_TXT(v.s(), "a.txt", "nie\\ma\\b.txt"));
}

TEST(ReportFileChoice, AlternativeNamesReplaceTheTwoCharactersBeforeTheExtension) {
    EXPECT_EQ(alternative_report_name("rob\\wydruk01.prn", 51), "rob\\wydruk51.prn");
    EXPECT_EQ(alternative_report_name("rob\\wydruk01.prn", 99), "rob\\wydruk99.prn");
    EXPECT_EQ(alternative_report_name("ab.txt", 60), "60.txt");
    EXPECT_EQ(alternative_report_name("b.txt", 60), "b.txt");
}

TEST(ReportFileChoice, TakesTheFirstNameNobodyHolds) {
    ViewerSession v;
    v.tree().file("rob/wydruk01.prn", "old");
    EXPECT_EQ(choose_report_file(v.s(), "rob\\wydruk01.prn"), "rob\\wydruk01.prn");
    EXPECT_FALSE(v.tree().exists("rob/wydruk01.prn"));  // the old report is gone

    // Held by another station: 51 is free, then 51 held and 52 left from before.
    v.tree().file("rob/wydruk01.prn", "theirs");
    auto held = fs::SharedFile::open(v.path("rob/wydruk01.prn"), fs::ShareMode::shared,
                                     fs::Access::read_only);
    ASSERT_TRUE(held.ok());
    EXPECT_EQ(choose_report_file(v.s(), "rob\\wydruk01.prn"), "rob\\wydruk51.prn");
    v.tree().file("rob/wydruk51.prn", "theirs too");
    v.tree().file("rob/wydruk52.prn", "an old one");
    auto held51 = fs::SharedFile::open(v.path("rob/wydruk51.prn"), fs::ShareMode::shared,
                                       fs::Access::read_only);
    ASSERT_TRUE(held51.ok());
    EXPECT_EQ(choose_report_file(v.s(), "rob\\wydruk01.prn"), "rob\\wydruk52.prn");
    EXPECT_FALSE(v.tree().exists("rob/wydruk52.prn"));
    EXPECT_EQ(v.tree().read("rob/wydruk01.prn"), "theirs");
}

TEST(ReportFileChoice, EveryNameHeldGivesTheNameAsked) {
    ViewerSession v;
    std::vector<fs::SharedFile> held;
    for (int n = 0; n <= 99; ++n) {
        if (n != 1 && n < kFirstAlternative) continue;
        const std::string name = alternative_report_name("rob/wydruk01.prn", n);
        v.tree().file(name, "x");
        auto f = fs::SharedFile::open(v.path(name), fs::ShareMode::shared, fs::Access::read_only);
        ASSERT_TRUE(f.ok());
        held.push_back(std::move(f.value()));
    }
    EXPECT_EQ(choose_report_file(v.s(), "rob\\wydruk01.prn"), "rob\\wydruk01.prn");
}

}  // namespace
}  // namespace vq5::output
