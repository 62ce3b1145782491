// The PDF writer's line reader: where a line ends (CR LF, else a lone CR, a CR before text
// staying in the line), the 400-byte window, and a file that ends without a line end.
#include "output/pdf_report_lines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vq5::output {
namespace {

std::vector<std::string> lines_of(const std::string& bytes) {
    std::vector<std::string> lines;
    PdfLineReader reader(bytes);
    while (!reader.at_end()) lines.push_back(reader.next());
    return lines;
}

TEST(PdfLineReader, EndsLinesAtCrLfElseAtALoneCr) {
    struct Case {
        const char* name;
        std::string bytes;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"empty file", "", {}},
        {"crlf", "ab\r\ncd\r\n", {"ab", "cd"}},
        {"empty lines", "\r\n\r\n", {"", ""}},
        // An overprinted line keeps its CR: the writer draws both parts on one place.
        {"cr inside a line", "ab\rcd\r\nef\r\n", {"ab\rcd", "ef"}},
        {"lone cr", "ab\rcd", {"ab", "cd"}},
        {"lf alone is text", "ab\ncd\r\n", {"ab\ncd"}},
        {"last line without end", "ab\r\ncd", {"ab", "cd"}},
        {"form feed is text", "\x0Cxy\r\n", {"\x0Cxy"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(lines_of(c.bytes), c.lines);
    }
}

TEST(PdfLineReader, LooksForTheLineEndWithinFourHundredBytes) {
    const std::string a399(399, 'a');
    const std::string b400(400, 'b');
    // 399 bytes and CR LF: the LF lies just past the window and still ends the line.
    EXPECT_EQ(lines_of(a399 + "\r\nx\r\n"), (std::vector<std::string>{a399, "x"}));
    // A CR LF past the window is not seen: the window holds a lone CR, which ends the line.
    EXPECT_EQ(lines_of(a399 + "\r" + "y\r\n"), (std::vector<std::string>{a399, "y"}));
    // No line end in the window: the 400 bytes are one line, the rest the next.
    EXPECT_EQ(lines_of(b400 + "cd\r\n"), (std::vector<std::string>{b400, "cd"}));
    EXPECT_EQ(lines_of(b400 + b400), (std::vector<std::string>{b400, b400}));
}

TEST(PdfLineReader, GivesEmptyLinesAfterTheEnd) {
    PdfLineReader reader("ab\r\n");
    EXPECT_EQ(reader.next(), "ab");
    EXPECT_TRUE(reader.at_end());
    EXPECT_EQ(reader.next(), "");
    EXPECT_TRUE(reader.at_end());
}

}  // namespace
}  // namespace vq5::output
