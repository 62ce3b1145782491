// Raw printing of a report file (PRNTYPEFILE): one CR LF first, then each line of the range
// with its margin; a line ends at a CR together with the byte after it; a last line without
// line end; lines cut by the 20480-byte blocks the file is read in, and lines longer than a
// block; the open error of a report that is not there, with its retry.
#include "output/print_raw.h"

#include <gtest/gtest.h>

#include "output/print_session.h"
#include "platform/print/print_system.h"

namespace vq5::output {
namespace {

using testing::PrintSession;

// The lines as the printer is to see them, found one byte at a time: a CR ends a line, and
// the byte after it (if any) goes with it.
std::vector<std::string> printer_lines(const std::string& bytes) {
    std::vector<std::string> lines;
    std::string line;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        line += bytes[i];
        if (bytes[i] != '\r') continue;
        if (i + 1 < bytes.size()) line += bytes[++i];
        lines.push_back(line);
        line.clear();
    }
    if (!line.empty()) lines.push_back(line);
    return lines;
}

std::string expected_print(const std::string& bytes, int margin, long from, long to) {
    std::string out = "\r\n";
    long n = 1;
    for (const std::string& line : printer_lines(bytes)) {
        if (n >= from && n < to) out += std::string(static_cast<std::size_t>(margin), ' ') + line;
        ++n;
    }
    return out;
}

struct RawPrintTest : ::testing::Test {
    PrintSession p;

    // Prints a report file onto a printer file of the test; what the printer received.
    std::string print(const std::string& file, int margin, long from, long to,
                      RawPrint* result = nullptr) {
        print::PrintSystem system = print::PrintSystem::standard();
        fs::Result<print::RawPrinter> printer =
            system.open({print::TargetKind::file, p.path("printer/raw.out")}, file);
        EXPECT_TRUE(printer.ok());
        if (!printer.ok()) return {};
        const RawPrint sent = PRNTYPEFILE(p.s(), printer.value(), file, margin, from, to);
        if (result) *result = sent;
        EXPECT_TRUE(printer.value().close().ok());
        return p.printed("raw.out");
    }
};

TEST_F(RawPrintTest, LinesRangesAndMargins) {
    struct Case {
        const char* name;
        std::string report;
        int margin;
        long from;
        long to;
        std::string printed;
    };
    const Case cases[] = {
        {"last line without line end", "line 1\r\nline 2\r\nline 3", 0, 0, kNoLastLine,
         "\r\nline 1\r\nline 2\r\nline 3"},
        {"from 5 to 8 sends 5, 6 and 7", testing::report_lines(10), 0, 5, 8,
         "\r\nline 5\r\nline 6\r\nline 7\r\n"},
        {"from 1 is from 0", testing::report_lines(2), 0, 1, kNoLastLine,
         "\r\nline 1\r\nline 2\r\n"},
        {"margin before every line", "a\r\nb\r\nc", 2, 0, kNoLastLine, "\r\n  a\r\n  b\r\n  c"},
        {"range past the end", testing::report_lines(3), 1, 3, 9, "\r\n line 3\r\n"},
        {"empty report", "", 3, 0, kNoLastLine, "\r\n"},
        {"CR takes the byte after it", "a\rb\r\n", 1, 0, kNoLastLine, "\r\n a\rb \r\n"},
        {"form feed and escapes as they are", "\x1B(s20H\x0C\r\n\x1A", 0, 0, kNoLastLine,
         "\r\n\x1B(s20H\x0C\r\n\x1A"},
        {"to not above from", testing::report_lines(5), 0, 4, 4, "\r\n"},
    };
    for (const Case& c : cases) {
        p.tree().file("rob/wydruk01.prn", c.report);
        RawPrint result = RawPrint::failed;
        EXPECT_EQ(print("rob\\WYDRUK01.PRN", c.margin, c.from, c.to, &result), c.printed) << c.name;
        EXPECT_EQ(result, RawPrint::sent) << c.name;
    }
}

TEST_F(RawPrintTest, LinesCutByTheBlockBoundary) {
    const long block = static_cast<long>(kRawBlock);
    // Reports whose line ends fall on and around the ends of the first and second block:
    // a CR as the last byte of a block (its LF in the next), a CR LF ending exactly there, a
    // line running across, and lines longer than a whole block.
    std::vector<std::string> reports;
    for (long boundary : {block, 2 * block}) {
        for (long shift = -3; shift <= 3; ++shift) {
            const long first = boundary + shift - 2;  // the first line's text before its CR LF
            reports.push_back(std::string(static_cast<std::size_t>(first), 'a') + "\r\n" +
                              "second\r\nthird");
            reports.push_back("x\r\n" + std::string(static_cast<std::size_t>(first - 3), 'b') +
                              "\r\nnext\r\n");
        }
    }
    reports.push_back(std::string(kRawBlock - 1, 'c') + "\r");               // CR ends the file
    reports.push_back(std::string(kRawBlock - 2, 'd') + "\r\n");             // exactly one block
    reports.push_back(std::string(kRawBlock - 1, 'e') + "\r\nafter");        // CR last in the block
    reports.push_back(std::string(3 * kRawBlock + 7, 'f') + "\r\nend\r\n");  // longer than a block
    std::string many;
    for (int i = 1; many.size() < 3 * kRawBlock; ++i) {
        many += "line " + std::to_string(i) + std::string(static_cast<std::size_t>(i % 97), '.') +
                "\r\n";
    }
    reports.push_back(many);

    struct Range {
        int margin;
        long from;
        long to;
    };
    for (std::size_t r = 0; r < reports.size(); ++r) {
        p.tree().file("rob/wydruk01.prn", reports[r]);
        for (const Range range : {Range{0, 0, kNoLastLine}, Range{1, 0, kNoLastLine},
                                  Range{2, 2, 4}, Range{1, 40, 300}}) {
            const std::string got = print("rob\\wydruk01.prn", range.margin, range.from, range.to);
            const std::string want = expected_print(reports[r], range.margin, range.from, range.to);
            ASSERT_EQ(got.size(), want.size()) << "report " << r << " from " << range.from;
            EXPECT_TRUE(got == want) << "report " << r << " from " << range.from;
        }
    }
}

TEST_F(RawPrintTest, MissingReportAsksToTryAgain) {
    std::vector<std::string> seen;
    p.keys().on_read([&](const Screen& shown) {
        seen.push_back(trim(shown.text(17, 31, 41)));
        // The user copies the report into place while the question is on screen.
        if (seen.back().find("Ponowic") != std::string::npos && !p.tree().exists("rob/a.prn")) {
            p.tree().file("rob/a.prn", "AAA\r\n");
        }
    });
    p.keys().press({key::kEnter, 'T'});
    RawPrint result = RawPrint::failed;
    EXPECT_EQ(print("rob\\a.prn", 0, 0, kNoLastLine, &result), "\r\nAAA\r\n");
    EXPECT_EQ(result, RawPrint::sent);
    ASSERT_GE(seen.size(), 2u);
    EXPECT_EQ(seen[0], "Open Error: rob\\a.prn");
    EXPECT_EQ(seen[1], "Blad 2, proba 1. Ponowic ?");
}

TEST_F(RawPrintTest, GivingUpPrintsNothing) {
    p.keys().press({key::kEnter, 'T', key::kEnter, 'N'});
    std::vector<std::string> seen;
    p.keys().on_read([&](const Screen& shown) { seen.push_back(trim(shown.text(17, 31, 41))); });
    RawPrint result = RawPrint::sent;
    EXPECT_EQ(print("rob\\brak.prn", 0, 0, kNoLastLine, &result), "");
    EXPECT_EQ(result, RawPrint::not_opened);
    EXPECT_EQ(seen.back(), "Blad 2, proba 2. Ponowic ?");
    EXPECT_TRUE(p.keys().script_empty());
}

}  // namespace
}  // namespace vq5::output
