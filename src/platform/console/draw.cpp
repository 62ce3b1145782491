/*
 * Free drawing functions over a Screen that keep no state of their own: each writes cells through
 * Screen::fill and Screen::set in the attribute the caller passes. A frame is four edge fills
 * followed by four corner cells. A saved rectangle is a row-by-row copy of its cells, which
 * restore_rect_at can write back with its top left corner anywhere.
 */
#include "platform/console/draw.h"

namespace vq5 {

FrameChars frame_chars(FrameStyle style) {
    if (style == FrameStyle::double_line) return FrameChars{0xC9, 0xCD, 0xBB, 0xBA, 0xC8, 0xBC};
    // Any style other than double_line gets this single set.
    return FrameChars{0xDA, 0xC4, 0xBF, 0xB3, 0xC0, 0xD9};
}

void clear_rect(Screen& screen, const Rect& rect, Attr attr) {
    screen.fill(rect, Cell{' ', attr});
}

void draw_frame(Screen& screen, const Rect& r, FrameStyle style, Attr attr) {
    // A rectangle with bottom above top or right left of left draws nothing; a single row or
    // column falls into the line cases below.
    if (r.bottom < r.top || r.right < r.left) return;
    const FrameChars f = frame_chars(style);
    if (r.top == r.bottom) {
        screen.fill(r, Cell{f.horizontal, attr});
        return;
    }
    if (r.left == r.right) {
        screen.fill(r, Cell{f.vertical, attr});
        return;
    }
    // Each edge stops one cell short of the corners, and the corners are set after the edges.
    screen.fill(Rect{r.top, r.left + 1, r.top, r.right - 1}, Cell{f.horizontal, attr});
    screen.fill(Rect{r.bottom, r.left + 1, r.bottom, r.right - 1}, Cell{f.horizontal, attr});
    screen.fill(Rect{r.top + 1, r.left, r.bottom - 1, r.left}, Cell{f.vertical, attr});
    screen.fill(Rect{r.top + 1, r.right, r.bottom - 1, r.right}, Cell{f.vertical, attr});
    screen.set(r.top, r.left, Cell{f.top_left, attr});
    screen.set(r.top, r.right, Cell{f.top_right, attr});
    screen.set(r.bottom, r.left, Cell{f.bottom_left, attr});
    screen.set(r.bottom, r.right, Cell{f.bottom_right, attr});
}

SavedRect save_rect(const Screen& screen, const Rect& rect) {
    SavedRect saved{rect, {}};
    // An inverted rectangle keeps its rect but saves no cells.
    if (rect.bottom < rect.top || rect.right < rect.left) return saved;
    saved.cells.reserve(static_cast<std::size_t>(rect.rows()) *
                        static_cast<std::size_t>(rect.cols()));
    for (int row = rect.top; row <= rect.bottom; ++row) {
        for (int col = rect.left; col <= rect.right; ++col) {
            saved.cells.push_back(screen.at(row, col));
        }
    }
    return saved;
}

void restore_rect(Screen& screen, const SavedRect& saved) {
    restore_rect_at(screen, saved, saved.rect.top, saved.rect.left);
}

void restore_rect_at(Screen& screen, const SavedRect& saved, int top, int left) {
    const int cols = saved.rect.cols();
    std::size_t i = 0;
    for (int row = 0; row < saved.rect.rows(); ++row) {
        // The size check stops the copy once the saved cells run out, so a SavedRect holding fewer
        // cells than its rectangle writes only what it has.
        for (int col = 0; col < cols && i < saved.cells.size(); ++col, ++i) {
            screen.set(top + row, left + col, saved.cells[i]);
        }
    }
}

}  // namespace vq5
