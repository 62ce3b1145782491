/*
 * Draws the viewer's status row and its 24 text rows. ViewerDrawing remembers the horizontal
 * offset and the first line's offset of its last drawing, and when both match it only polls for a
 * key.
 */
#include "output/viewer_draw.h"

#include <string>

#include "platform/runtime/text.h"

namespace vq5::output {

namespace {

constexpr int kStatusRow = 24;
constexpr std::size_t kNameWidth = 23;
// The arrows over the placeholder "^V<>": console glyphs up, down, left, right.
constexpr std::string_view kKeys = "Keys: ^V<> PgUp PgDn     F5-Druk (Alt_F5)     Esc-Wyjscie";
constexpr std::string_view kArrows = "\x18\x19\x1B\x1A PgUp PgDn";
constexpr int kArrowsCol = 29;
constexpr int kF5Col = 48;
constexpr int kEscCol = 69;

}  // namespace

void draw_status_line(Console& console, std::string_view file) {
    // The whole row goes out in the default colour first, then the name and the key names are
    // written over it in their own colours at fixed columns.
    console.say(kStatusRow, 0, pad_right(file, kNameWidth) + std::string(kKeys), kDefaultAttr);
    console.say(kStatusRow, 0, file, kStatusName);
    console.say(kStatusRow, kArrowsCol, kArrows, kWhiteOnBlack);
    console.say(kStatusRow, kF5Col, "F5", kWhiteOnBlack);
    console.say(kStatusRow, kEscCol, "Esc", kWhiteOnBlack);
}

int ViewerDrawing::draw(Console& console, const ViewerWindow& window) {
    // A skipped redraw still polls, so the key loop goes on; force() resets the remembered offset
    // so this test fails once.
    if (drawn_ && window.wyrown() == last_wyrown_ && window.offset(0) == last_first_offset_) {
        return console.poll_key();
    }
    console.clear_typeahead();
    console.clear(Rect{0, 0, ViewerWindow::kRows - 1, Screen::kCols - 1});
    int key = 0;
    for (int row = 0; row < ViewerWindow::kRows; ++row) {
        console.say(row, 0, window.shown(row), kViewerText);
        // A key is polled after every row; only the key from the last poll is returned.
        key = console.poll_key();
    }
    drawn_ = true;
    last_wyrown_ = window.wyrown();
    last_first_offset_ = window.offset(0);
    return key;
}

}  // namespace vq5::output
