// The screen model every drawing works on: 25 rows of 80 cells, each a code page 852 byte
// with its colour attribute, and a cursor that may be hidden. Backends copy it out; tests
// read it back as text and attributes.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/console/attr.h"

namespace vq5 {

struct Cell {
    unsigned char ch = ' ';
    Attr attr = kDefaultAttr;
    friend bool operator==(const Cell&, const Cell&) = default;
};

// Rows and columns both inclusive, 0-based, as the program's procedures give them.
struct Rect {
    int top = 0;
    int left = 0;
    int bottom = 0;
    int right = 0;
    int rows() const { return bottom - top + 1; }
    int cols() const { return right - left + 1; }
};

struct Cursor {
    int row = 0;
    int col = 0;  // may stand at 80 after a text that reached the right edge
    bool visible = false;
    friend bool operator==(const Cursor&, const Cursor&) = default;
};

class Screen {
  public:
    static constexpr int kRows = 25;
    static constexpr int kCols = 80;
    static constexpr Rect kWhole{0, 0, kRows - 1, kCols - 1};

    static bool inside(int row, int col) {
        return row >= 0 && row < kRows && col >= 0 && col < kCols;
    }

    // A cell outside the screen reads as a blank in the default colour.
    Cell at(int row, int col) const;
    void set(int row, int col, Cell cell);  // outside the screen: ignored

    // Writes the bytes from (row, col) on; what falls outside the screen is dropped, so a
    // text that runs past column 79 is cut there and one starting left of 0 loses its head.
    void put(int row, int col, std::string_view bytes, Attr attr);
    void fill(const Rect& rect, Cell cell);  // clipped to the screen
    // Moves the rows of rect up by `lines`, blanking the freed rows in `blank`.
    void scroll_up(const Rect& rect, int lines, Attr blank);

    const Cursor& cursor() const { return cursor_; }
    void move_cursor(int row, int col);
    void set_cursor_visible(bool visible);

    // Read-back: the bytes of a row (80 of them), of part of a row, and one attribute.
    std::string row_text(int row) const;
    std::string text(int row, int col, int length) const;
    Attr attr(int row, int col) const { return at(row, col).attr; }

    // Changes with every change of a cell or the cursor, so a backend draws only when needed.
    std::uint64_t generation() const { return generation_; }

  private:
    std::array<Cell, kRows * kCols> cells_{};
    Cursor cursor_;
    std::uint64_t generation_ = 0;
};

// Clips a rectangle to the screen; an empty result has bottom < top or right < left.
Rect clip_to_screen(const Rect& rect);

}  // namespace vq5
