// The screen model and the drawing on it: texts cut at the screen's edges, frames in the
// code page's box characters, a saved rectangle put back in its place or elsewhere, and
// scrolling a region.
#include <gtest/gtest.h>

#include "platform/console/draw.h"
#include "platform/console/screen.h"

namespace vq5 {
namespace {

TEST(Screen, TextsAreCutAtTheEdges) {
    Screen s;
    const Attr a = make_attr(kGreen, kBlack);
    s.put(3, 75, "abcdefgh", a);
    EXPECT_EQ(s.text(3, 75, 5), "abcde");
    EXPECT_EQ(s.at(4, 0).ch, ' ');  // nothing wraps
    s.put(5, -2, "xyz", a);
    EXPECT_EQ(s.text(5, 0, 2), "z ");
    s.put(25, 0, "no", a);  // rows outside: nothing
    s.put(-1, 0, "no", a);
    EXPECT_EQ(s.attr(3, 79), a);
    EXPECT_EQ(s.at(30, 90), Cell{});
    const std::uint64_t g = s.generation();
    s.move_cursor(1, 1);
    EXPECT_NE(s.generation(), g);
}

TEST(Draw, SingleAndDoubleFramesLeaveTheInside) {
    Screen s;
    const Attr a = make_attr(kBlack, kGrey);
    s.put(11, 12, "keep", kDefaultAttr);
    draw_frame(s, Rect{10, 10, 13, 20}, FrameStyle::double_line, a);
    EXPECT_EQ(s.at(10, 10).ch, 0xC9);
    EXPECT_EQ(s.at(10, 15).ch, 0xCD);
    EXPECT_EQ(s.at(10, 20).ch, 0xBB);
    EXPECT_EQ(s.at(12, 10).ch, 0xBA);
    EXPECT_EQ(s.at(12, 20).ch, 0xBA);
    EXPECT_EQ(s.at(13, 10).ch, 0xC8);
    EXPECT_EQ(s.at(13, 20).ch, 0xBC);
    EXPECT_EQ(s.attr(13, 20), a);
    EXPECT_EQ(s.text(11, 12, 4), "keep");
    EXPECT_EQ(s.attr(11, 12), kDefaultAttr);

    draw_frame(s, Rect{0, 0, 2, 2}, FrameStyle::single, a);
    EXPECT_EQ(s.text(0, 0, 3), "\xDA\xC4\xBF");
    EXPECT_EQ(s.text(1, 0, 3), "\xB3 \xB3");
    EXPECT_EQ(s.text(2, 0, 3), "\xC0\xC4\xD9");

    // One row high is a line; a frame off the screen's edge is cut.
    draw_frame(s, Rect{20, 5, 20, 8}, FrameStyle::single, a);
    EXPECT_EQ(s.text(20, 5, 4), "\xC4\xC4\xC4\xC4");
    draw_frame(s, Rect{22, 70, 26, 85}, FrameStyle::double_line, a);
    EXPECT_EQ(s.at(22, 70).ch, 0xC9);
    EXPECT_EQ(s.at(22, 79).ch, 0xCD);
    EXPECT_EQ(s.at(24, 70).ch, 0xBA);
}

TEST(Draw, SavedRectangleComesBackInPlaceOrElsewhere) {
    Screen s;
    for (int r = 0; r < Screen::kRows; ++r) s.put(r, 0, std::string(80, 'a' + r), kDefaultAttr);
    const Attr a = make_attr(kRed, kBlue);
    s.put(15, 30, "HELLO", a);
    const SavedRect saved = save_rect(s, Rect{15, 30, 16, 34});
    clear_rect(s, Rect{0, 0, 24, 79}, kDefaultAttr);
    restore_rect(s, saved);
    EXPECT_EQ(s.text(15, 30, 5), "HELLO");
    EXPECT_EQ(s.attr(15, 30), a);
    EXPECT_EQ(s.text(16, 30, 5), "qqqqq");
    EXPECT_EQ(s.at(15, 29).ch, ' ');
    EXPECT_EQ(s.at(17, 30).ch, ' ');
    restore_rect_at(s, saved, 23, 77);  // partly off the screen
    EXPECT_EQ(s.text(23, 77, 3), "HEL");
    EXPECT_EQ(s.text(24, 77, 3), "qqq");
}

TEST(Screen, ScrollUpMovesRowsAndBlanksTheLast) {
    Screen s;
    for (int r = 0; r < 5; ++r) s.put(r, 0, std::string(1, 'A' + r), kDefaultAttr);
    const Attr blank = make_attr(kBlack, kGrey);
    s.scroll_up(Rect{1, 0, 3, 0}, 1, blank);
    EXPECT_EQ(s.at(0, 0).ch, 'A');
    EXPECT_EQ(s.at(1, 0).ch, 'C');
    EXPECT_EQ(s.at(2, 0).ch, 'D');
    EXPECT_EQ(s.at(3, 0).ch, ' ');
    EXPECT_EQ(s.attr(3, 0), blank);
    EXPECT_EQ(s.at(4, 0).ch, 'E');
}

}  // namespace
}  // namespace vq5
