// The viewer on screen: the status line and colours, the 24-row window over short and long
// reports (scrolling both ways, first and last page, sideways), redraws only when something
// changed with type-ahead dropped at each, the empty report, and a file that cannot be opened.
#include "output/viewer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "output/report_file.h"
#include "output/viewer_window.h"
#include "platform/fs/shared_file.h"
#include "viewer_session.h"

namespace vq5::output {
namespace {

using namespace testing;
using db::testing::fill_pattern;
using db::testing::same_screen;

// The report name as READTEXT is given it, with a backslash. The tree holds the file as
// "rob/wydruk01.prn", and every test here expects the viewer to find it under this name.
constexpr const char* kReport = "rob\\wydruk01.prn";

// The screen as shown while the viewer waited for its Esc, after `ks` were handled.
Screen view(const std::string& content, const std::vector<int>& ks) {
    // Each call builds a fresh session, so no case sees the keys, files or screen of another.
    ViewerSession v;
    v.tree().file("rob/wydruk01.prn", content);
    // The keys are scripted before READTEXT runs because the viewer reads them while it runs. The
    // Esc at their end is what makes READTEXT return.
    v.keys_then_esc(ks);
    EXPECT_EQ(READTEXT(v.s(), kReport), 0);
    // An empty script means the viewer took every scripted key, the final Esc included, so no key
    // was left over or waited for.
    EXPECT_TRUE(v.keys().script_empty());
    return v.keys().shown();
}

// The lines "line first" ... "line last" on the top rows, and blank rows after them.
void expect_lines(const Screen& screen, int first, int last) {
    for (int r = 0; r < ViewerWindow::kRows; ++r) {
        const int n = first + r;
        EXPECT_EQ(row(screen, r), n <= last ? "line " + std::to_string(n) : "") << "row " << r;
    }
}

TEST(Viewer, StatusLineAndColours) {
    const Screen s = view(numbered_lines(3), {});
    // Row 24 is the status line, just below the 24 window rows 0 to 23.
    const std::string status = s.row_text(24);
    EXPECT_EQ(status,
              "rob\\wydruk01.prn       Keys: \x18\x19\x1B\x1A PgUp PgDn     F5-Druk (Alt_F5)     "
              "Esc-Wyjscie");
    const Attr grey = kDefaultAttr;
    const Attr white = kWhiteOnBlack;
    const Attr brown = make_attr(kBrown, kBlack);
    struct Span {
        int from, to;
        Attr attr;
    };
    // The spans cover all 80 columns. The 16-character name is brown; "Keys: " and the padding are
    // grey. The arrows with PgUp PgDn, then F5, then Esc are white, and the descriptions and gaps
    // between them are grey.
    const Span spans[] = {{0, 15, brown},  {16, 28, grey}, {29, 42, white}, {43, 47, grey},
                          {48, 49, white}, {50, 68, grey}, {69, 71, white}, {72, 79, grey}};
    for (const Span& sp : spans) {
        for (int c = sp.from; c <= sp.to; ++c) EXPECT_EQ(s.attr(24, c), sp.attr) << "column " << c;
    }
    // The window: black on light grey over all 24 rows, text or not.
    for (int r = 0; r < ViewerWindow::kRows; ++r) {
        for (int c = 0; c < Screen::kCols; ++c) {
            ASSERT_EQ(s.attr(r, c), kBlackOnGrey) << r << "," << c;
        }
    }
    // The viewer hides the cursor while the report is shown.
    EXPECT_FALSE(s.cursor().visible);
}

TEST(Viewer, ALongNameRunsOverTheKeysUpToTheArrows) {
    ViewerSession v;
    // A 31-character name is cut to its first 29 characters. It covers the padding and "Keys: "
    // but stops at column 28, so the arrows still start at column 29.
    const std::string name = "raporty\\bardzo_dlugi_raport.txt";  // 31 characters
    v.tree().file("raporty/bardzo_dlugi_raport.txt", "x\r\n");
    v.keys_then_esc({});
    READTEXT(v.s(), name);
    const Screen& s = v.keys().shown();
    EXPECT_EQ(
        s.row_text(24),
        name.substr(0, 29) + "\x18\x19\x1B\x1A PgUp PgDn     F5-Druk (Alt_F5)     Esc-Wyjscie");
    EXPECT_EQ(s.attr(24, 28), make_attr(kBrown, kBlack));
    EXPECT_EQ(s.attr(24, 29), kWhiteOnBlack);
}

TEST(Viewer, MovesOverTheReport) {
    struct Case {
        const char* name;
        int lines;
        std::vector<int> keys;
        int first, last;  // lines shown on the top rows
    };
    using namespace key;
    const Case cases[] = {
        {"short file", 10, {}, 1, 10},
        {"short file: Down does nothing", 10, {kDown}, 1, 10},
        {"short file: PgDn does nothing", 10, {kPgDn}, 1, 10},
        {"short file: Up at the top does nothing", 10, {kUp}, 1, 10},
        {"short file: PgUp at the top does nothing", 10, {kPgUp}, 1, 10},
        {"Ctrl+PgDn on 10 lines", 10, {kCtrlPgDn}, 1, 10},
        {"Ctrl+PgDn on 30 lines", 30, {kCtrlPgDn}, 7, 30},
        {"Ctrl+PgDn on 24 lines", 24, {kCtrlPgDn}, 1, 24},
        {"Ctrl+PgDn on 25 lines", 25, {kCtrlPgDn}, 2, 25},
        {"Down", 30, {kDown}, 2, 25},
        {"Down twice", 30, {kDown, kDown}, 3, 26},
        {"Down at the bottom does nothing", 30, {kCtrlPgDn, kDown}, 7, 30},
        {"Up from the bottom", 30, {kCtrlPgDn, kUp}, 6, 29},
        {"PgUp from the bottom", 30, {kCtrlPgDn, kPgUp}, 1, 24},
        {"PgUp from the bottom of a long file", 100, {kCtrlPgDn, kPgUp}, 53, 100},
        {"Ctrl+PgUp", 100, {kCtrlPgDn, kCtrlPgUp}, 1, 100},
        {"PgDn to a window past the end", 30, {kPgDn}, 25, 30},
        {"PgDn with the last line at the bottom does nothing", 48, {kPgDn, kPgDn}, 25, 48},
        {"PgDn and back", 100, {kPgDn, kPgDn, kPgUp}, 25, 100},
        {"Up after PgDn", 100, {kPgDn, kUp}, 24, 100},
        {"keys the viewer ignores", 30, {'x', kTab, key::kF2}, 1, 30},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // The last expected line is clipped to first + 23, so a case may give the report's last
        // line rather than the window's.
        expect_lines(view(numbered_lines(k.lines), k.keys), k.first,
                     std::min(k.last, k.first + ViewerWindow::kRows - 1));
    }
}

TEST(Viewer, UpOverLinesEndingInBlanksLandsOnTheLineStart) {
    // The three opening lines end in blanks. row() trims only trailing blanks, so "   third" keeps
    // its leading ones.
    const std::string content = "first   \r\nsecond      \r\n   third \r\n" + numbered_lines(30);
    for (const auto& [ks, top] : std::vector<std::pair<std::vector<int>, std::string>>{
             {{key::kDown, key::kUp}, "first"},
             {{key::kDown, key::kDown, key::kUp}, "second"},
             {{key::kDown, key::kDown, key::kDown, key::kUp}, "   third"},
             {{key::kDown, key::kDown, key::kDown, key::kUp, key::kUp}, "second"},
         }) {
        const Screen s = view(content, ks);
        EXPECT_EQ(row(s, 0), top);
    }
}

TEST(Viewer, ALastLineWithoutItsEndIsShown) {
    EXPECT_EQ(row(view("a\r\nb\r\nlast", {}), 2), "last");
    const std::string content = numbered_lines(29) + "x";
    const Screen s = view(content, {key::kCtrlPgDn});
    EXPECT_EQ(row(s, 0), "line 7");
    EXPECT_EQ(row(s, 23), "x");
}

TEST(Viewer, ScrollsSideways) {
    // A line whose position p (1-based) holds the last digit of p / 8, so a window start shows.
    std::string wide;
    // The wide line is 990 characters long. Every offset used here, up to 800, still leaves 80
    // characters to compare on row 1.
    for (int p = 1; p <= 990; ++p) wide += static_cast<char>('0' + (p / 8) % 10);
    const std::string content = "short\r\n" + wide + "\r\n";
    auto at = [&](int w) { return wide.substr(std::size_t(w - 1), 80); };
    struct Case {
        std::vector<int> keys;
        int wyrown;
    };
    using namespace key;
    // End moves 40 to the right (1 to 41), and Home moves 40 back. Enter resets the offset to 1.
    // Ten Ends give 401; an eleventh jumps to 800, and Home from there gives 760.
    const Case cases[] = {
        {{}, 1},
        {{kRight}, 9},
        {{kRight, kRight}, 17},
        {{kRight, kLeft, kLeft}, 1},
        {{kEnd}, 41},
        {{kEnd, kEnd, kHome}, 41},
        {{kEnd, kRight, kEnter}, 1},
        {{kEnd, kEnd, kEnd, kEnd, kEnd, kEnd, kEnd, kEnd, kEnd, kEnd}, 401},
        {{kEnd, kEnd, kEnd, kEnd, kEnd, kEnd, kEnd, kEnd, kEnd, kEnd, kEnd}, 800},
        {{kEnd, kEnd, kEnd, kEnd, kEnd, kEnd, kEnd, kEnd, kEnd, kEnd, kEnd, kHome}, 760},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.wyrown);
        const Screen s = view(content, k.keys);
        EXPECT_EQ(s.row_text(1), at(k.wyrown));
        // A line shorter than the offset shows as blanks.
        EXPECT_EQ(row(s, 0), k.wyrown == 1 ? "short" : "");
    }
}

TEST(Viewer, HorizontalOffsetRules) {
    // Right from 1: 9, 17 ... 793, 801, then 800 for good.
    int w = 1;
    // Right adds 8 up to 801. Beyond that, and from 800, it gives 800.
    for (int expected = 9; expected <= 801; expected += 8) {
        w = wyrown_right(w);
        ASSERT_EQ(w, expected);
    }
    EXPECT_EQ(wyrown_right(w), 800);
    EXPECT_EQ(wyrown_right(800), 800);
    struct Case {
        int (*move)(int);
        int from, to;
    };
    // Left subtracts 8 and far-left subtracts 40, neither going below 1. Far-right adds 40 below
    // 400, but from 400 it jumps to 800 (399 gives 439, 400 gives 800).
    const Case cases[] = {
        {wyrown_left, 5, 1},          {wyrown_left, 8, 1},         {wyrown_left, 9, 1},
        {wyrown_left, 17, 9},         {wyrown_left, 800, 792},     {wyrown_far_right, 399, 439},
        {wyrown_far_right, 400, 800}, {wyrown_far_right, 1, 41},   {wyrown_far_left, 41, 1},
        {wyrown_far_left, 40, 1},     {wyrown_far_left, 800, 760},
    };
    for (const Case& k : cases) EXPECT_EQ(k.move(k.from), k.to) << k.from;
}

TEST(Viewer, AnEmptyReportShowsBlankRows) {
    // On an empty report no movement key changes anything. Every window row stays 80 blanks in the
    // window colour.
    const Screen s = view("", {key::kDown, key::kPgDn, key::kCtrlPgDn, key::kUp});
    for (int r = 0; r < ViewerWindow::kRows; ++r) {
        EXPECT_EQ(s.row_text(r), std::string(80, ' '));
        EXPECT_EQ(s.attr(r, 0), kBlackOnGrey);
    }
}

TEST(Viewer, ControlBytesGoToTheScreenAsTheyAre) {
    // The escape, space and form-feed bytes land in cells unchanged, so the first six cells hold
    // exactly these bytes.
    const Screen s = view(
        "\x1B\x33\x20"
        "ab\x0C\r\n",
        {});
    EXPECT_EQ(s.text(0, 0, 6),
              "\x1B\x33\x20"
              "ab\x0C");
}

TEST(Viewer, RedrawsDropTypeAheadAndUnchangedWindowsAreNotRedrawn) {
    // PgDn redraws: the two Downs typed ahead of that redraw are dropped.
    {
        ViewerSession v;
        v.tree().file("rob/wydruk01.prn", numbered_lines(100));
        v.keys().pause(1);
        v.keys().press({key::kPgDn, key::kDown, key::kDown});
        v.keys_then_esc({});
        READTEXT(v.s(), kReport);
        expect_lines(v.keys().shown(), 25, 48);
    }
    // Down at the bottom changes nothing and draws nothing, so the Up typed right after it
    // is taken.
    {
        ViewerSession v;
        v.tree().file("rob/wydruk01.prn", numbered_lines(30));
        v.keys().pause(1);
        v.keys().press(key::kCtrlPgDn);
        v.keys().pause(1);
        v.keys().press({key::kDown, key::kUp});
        v.keys_then_esc({});
        READTEXT(v.s(), kReport);
        expect_lines(v.keys().shown(), 6, 29);
    }
    // Keys typed before the viewer opens are dropped by its first drawing.
    {
        ViewerSession v;
        v.tree().file("rob/wydruk01.prn", numbered_lines(30));
        // With no pause these keys are already waiting when the viewer first draws. Both are
        // dropped, even the Esc, and the viewer stays until the Esc of keys_then_esc.
        v.keys().press({key::kPgDn, key::kEsc});
        v.keys_then_esc({});
        READTEXT(v.s(), kReport);
        expect_lines(v.keys().shown(), 1, 24);
    }
}

TEST(Viewer, PutsTheScreenBackWhenLeft) {
    ViewerSession v;
    v.tree().file("rob/wydruk01.prn", numbered_lines(30));
    // A filled screen with a visible cursor gives a known state to compare after the viewer
    // leaves.
    fill_pattern(v.s().console());
    v.s().console().show_cursor(true);
    const Screen before = v.s().console().screen();
    v.keys_then_esc({key::kPgDn});
    READTEXT(v.s(), kReport);
    EXPECT_TRUE(same_screen(v.s().console().screen(), before));
}

TEST(Viewer, AFileThatCannotBeOpenedShowsNothing) {
    ViewerSession v;
    fill_pattern(v.s().console());
    const Screen before = v.s().console().screen();
    // A missing file makes READTEXT return 0.
    EXPECT_EQ(READTEXT(v.s(), "rob\\brak.prn"), 0);
    // Held exclusively by another station.
    v.tree().file("rob/wydruk01.prn", "x\r\n");
    // The exclusive handle stays open across the next READTEXT, so the viewer cannot open the
    // file. The result is again 0, the screen unchanged and nothing presented.
    auto held = fs::SharedFile::open(v.path("rob/wydruk01.prn"), fs::ShareMode::exclusive,
                                     fs::Access::read_write);
    ASSERT_TRUE(held.ok());
    EXPECT_EQ(READTEXT(v.s(), kReport), 0);
    EXPECT_TRUE(same_screen(v.s().console().screen(), before));
    EXPECT_EQ(v.keys().presents(), 0);
}

TEST(Viewer, OnlyTheWindowIsHeldEvenForAHugeFile) {
    // A sparse 2 GiB file, one line of zero bytes between real lines at both ends, opens and
    // pages at once.
    fs::testing::TestTree tree;
    tree.file("big.prn", numbered_lines(30));
    {
        // Growing the file to 2 GiB fills it with zero bytes after the 30 lines. The appended CR
        // LF ends that zero line before 30 more lines follow.
        std::filesystem::resize_file(tree.path("big.prn"), std::uintmax_t{2} << 30);
        std::ofstream tail(tree.path("big.prn"), std::ios::binary | std::ios::app);
        tail << "\r\n" << numbered_lines(30);
    }
    // The window is driven directly over the opened ReportFile, with no session or screen.
    fs::Result<ReportFile> f = ReportFile::open(tree.path("big.prn"));
    ASSERT_TRUE(f.ok());
    ViewerWindow w(f.value());
    w.to_top();
    EXPECT_EQ(w.line(0), "line 1");
    w.to_bottom();
    EXPECT_EQ(w.line(23), "line 30");
    EXPECT_EQ(w.line(0), "line 7");
    // Paging up from the bottom reaches the zero line. The top row holds a 1000-byte piece of it
    // rather than the whole line.
    w.page_up();  // into the long line: pieces of it
    EXPECT_EQ(w.line(0), std::string(1000, '\0'));
    w.to_top();
    EXPECT_EQ(w.line(0), "line 1");
}

}  // namespace
}  // namespace vq5::output
