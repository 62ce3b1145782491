// Drawing on the screen model: blanking a rectangle, single and double frames in the code
// page's box-drawing characters, and saving a rectangle to put it back later (also at
// another place, as the pop-up calculator does when it slides).
#pragma once

#include <vector>

#include "platform/console/screen.h"

namespace vq5 {

enum class FrameStyle { single, double_line };

// The code page 852 box-drawing bytes of a frame.
struct FrameChars {
    unsigned char top_left, horizontal, top_right, vertical, bottom_left, bottom_right;
};
FrameChars frame_chars(FrameStyle style);

// Fills the rectangle with blanks in attr.
void clear_rect(Screen& screen, const Rect& rect, Attr attr);

// Draws only the frame on the edge of the rectangle; the inside keeps what it had. A
// rectangle one row high is a horizontal line, one column wide a vertical line.
void draw_frame(Screen& screen, const Rect& rect, FrameStyle style, Attr attr);

// Cells of a rectangle as they were when saved (cells outside the screen read as blanks).
struct SavedRect {
    Rect rect;
    std::vector<Cell> cells;  // row by row
};

SavedRect save_rect(const Screen& screen, const Rect& rect);
void restore_rect(Screen& screen, const SavedRect& saved);
// Puts the saved cells back with their top left corner at (top, left).
void restore_rect_at(Screen& screen, const SavedRect& saved, int top, int left);

}  // namespace vq5
