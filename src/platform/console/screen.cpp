/*
 * Keeps the cells in one row-major array with the cursor beside it. Each write goes through a
 * check against the screen's bounds or a clipped rectangle, and each one that gets that far bumps
 * the generation counter, even when nothing visible changed. Reads outside the screen give a blank
 * in the default colour.
 */
#include "platform/console/screen.h"

#include <algorithm>

namespace vq5 {

namespace {
// Callers have checked that the cell lies on the screen.
std::size_t index(int row, int col) {
    // Row-major: row 1, column 5 is cell 85.
    return static_cast<std::size_t>(row) * Screen::kCols + static_cast<std::size_t>(col);
}
}  // namespace

Rect clip_to_screen(const Rect& r) {
    return Rect{std::max(r.top, 0), std::max(r.left, 0), std::min(r.bottom, Screen::kRows - 1),
                std::min(r.right, Screen::kCols - 1)};
}

Cell Screen::at(int row, int col) const {
    if (!inside(row, col)) return Cell{};
    return cells_[index(row, col)];
}

void Screen::set(int row, int col, Cell cell) {
    if (!inside(row, col)) return;
    cells_[index(row, col)] = cell;
    ++generation_;
}

void Screen::put(int row, int col, std::string_view bytes, Attr attr) {
    if (row < 0 || row >= kRows) return;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        // The column is computed as long for each byte; bytes left of column 0 are skipped and the
        // first past column 79 ends the write.
        const long c = col + static_cast<long>(i);
        if (c >= kCols) break;
        if (c < 0) continue;
        cells_[index(row, static_cast<int>(c))] = Cell{static_cast<unsigned char>(bytes[i]), attr};
    }
    ++generation_;
}

void Screen::fill(const Rect& rect, Cell cell) {
    // An empty clipped rectangle writes nothing but still bumps the generation.
    const Rect r = clip_to_screen(rect);
    for (int row = r.top; row <= r.bottom; ++row) {
        for (int col = r.left; col <= r.right; ++col) {
            cells_[index(row, col)] = cell;
        }
    }
    ++generation_;
}

void Screen::scroll_up(const Rect& rect, int lines, Attr blank) {
    const Rect r = clip_to_screen(rect);
    if (r.bottom < r.top || r.right < r.left || lines <= 0) return;
    for (int row = r.top; row <= r.bottom; ++row) {
        const int from = row + lines;
        for (int col = r.left; col <= r.right; ++col) {
            cells_[index(row, col)] =
                from <= r.bottom ? cells_[index(from, col)] : Cell{' ', blank};
        }
    }
    ++generation_;
}

void Screen::move_cursor(int row, int col) {
    cursor_.row = row;
    cursor_.col = col;
    ++generation_;
}

void Screen::set_cursor_visible(bool visible) {
    cursor_.visible = visible;
    ++generation_;
}

std::string Screen::row_text(int row) const {
    return text(row, 0, kCols);
}

std::string Screen::text(int row, int col, int length) const {
    std::string out;
    // Reads through at(), so cells beyond the screen come back as blanks rather than failing.
    for (int i = 0; i < length; ++i) out.push_back(static_cast<char>(at(row, col + i).ch));
    return out;
}

}  // namespace vq5
