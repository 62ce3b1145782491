// Line output: into a file every line starts on a new line ended CR LF and the bytes go as
// given; the file is new (an old one emptied) and held so another open cannot take it; on
// the screen lines advance at the cursor, wrap and scroll.
#include "platform/console/line_output.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/console/headless_backend.h"

namespace vq5 {
namespace {

namespace fsys = std::filesystem;

std::string read_file(const fsys::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

struct LineOutputTest : ::testing::Test {
    void SetUp() override {
        char name[] = "/tmp/vq5-line-output-XXXXXX";
        ASSERT_NE(::mkdtemp(name), nullptr);
        dir = name;
    }
    void TearDown() override { fsys::remove_all(dir); }
    fsys::path dir;
    HeadlessConsole h;
    LineOutput& out = h.console().output();
};

TEST_F(LineOutputTest, FileGetsLinesWithCrLfAndBytesAsGiven) {
    const fsys::path file = dir / "wydruk01.prn";
    std::ofstream(file) << "old report that is much longer";
    ASSERT_TRUE(out.redirect_to_file(file.string()));
    EXPECT_TRUE(out.redirected());
    out.text("Listing");
    out.new_line();
    out.line(
        "\x1b"
        "E\xA5\x0c"
        "x");
    out.text(" tail");
    out.line("");
    h.console().say(0, 0, "screen");  // drawing still goes to the screen
    ASSERT_TRUE(out.end_redirect());
    EXPECT_FALSE(out.redirected());
    EXPECT_EQ(read_file(file), std::string("Listing\r\n\r\n\x1b"
                                           "E\xA5\x0c"
                                           "x tail\r\n"));
    // Output is back on the screen.
    h.console().set_cursor(5, 0);
    out.line("on screen");
    EXPECT_EQ(h.screen().text(6, 0, 9), "on screen");
}

TEST_F(LineOutputTest, FileHeldByAnotherOpenIsInUse) {
    const fsys::path file = dir / "wydruk01.prn";
    ASSERT_TRUE(out.redirect_to_file(file.string()));
    out.line("first");
    HeadlessConsole other;
    const fs::Status second = other.console().output().redirect_to_file(file.string());
    ASSERT_FALSE(second);
    EXPECT_EQ(second.error().kind, fs::ErrorKind::in_use);
    ASSERT_TRUE(out.end_redirect());
    EXPECT_EQ(read_file(file), "\r\nfirst");  // not emptied by the refused open
    EXPECT_TRUE(other.console().output().redirect_to_file(file.string()));
}

TEST_F(LineOutputTest, MissingFolderIsAnError) {
    const fs::Status s = out.redirect_to_file((dir / "no" / "such.prn").string());
    ASSERT_FALSE(s);
    EXPECT_EQ(s.error().kind, fs::ErrorKind::not_found);
    EXPECT_FALSE(out.redirected());
}

TEST_F(LineOutputTest, ScreenLinesWrapAndScroll) {
    Console& c = h.console();
    c.say(0, 0, "top");
    c.set_colour("GR/B");
    c.set_cursor(23, 70);
    out.text("0123456789AB");  // wraps at column 80 onto row 24
    EXPECT_EQ(c.screen().text(23, 70, 10), "0123456789");
    EXPECT_EQ(c.screen().text(24, 0, 2), "AB");
    EXPECT_EQ(c.screen().attr(24, 0), make_attr(kBrown, kBlue));
    out.line("next");  // from the last row: the screen moves up
    EXPECT_EQ(c.screen().text(23, 0, 2), "AB");
    EXPECT_EQ(c.screen().text(24, 0, 4), "next");
    EXPECT_EQ(c.screen().text(0, 0, 3), "   ");
    EXPECT_EQ(c.screen().attr(24, 10), make_attr(kBrown, kBlue));
    EXPECT_EQ(c.row(), 24);
    EXPECT_EQ(c.col(), 4);
}

}  // namespace
}  // namespace vq5
