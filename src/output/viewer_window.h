// The report viewer's window onto its file: the 24 lines on screen with the byte offset each
// starts at, and the horizontal offset. Nothing else of the file is held; every move seeks.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "output/report_file.h"

namespace vq5::output {

// The horizontal moves: WYROWN after Right, Left, End and Home.
constexpr int wyrown_right(int w) {
    return w < 800 ? w + 8 : 800;
}
constexpr int wyrown_left(int w) {
    return w > 8 ? w - 8 : 1;
}
constexpr int wyrown_far_right(int w) {
    return w < 400 ? w + 40 : 800;
}
constexpr int wyrown_far_left(int w) {
    return w > 40 ? w - 40 : 1;
}

class ViewerWindow {
  public:
    static constexpr int kRows = 24;  // WYSOKOSC_OKNA: screen rows 0 to 23
    static constexpr int kCols = 80;  // SZEROKOSC_OKNA

    // TEXT_EOF is the file's size now; the window starts empty, nothing read yet.
    explicit ViewerWindow(ReportFile& file);

    std::int64_t text_eof() const { return text_eof_; }
    // TEX1: the offset of a row's line (0-based row); TEXT_EOF past the end of the file.
    std::int64_t offset(int row) const { return tex1_[static_cast<std::size_t>(row)]; }
    // TEX2: a row's line; empty past the end of the file.
    const std::string& line(int row) const { return tex2_[static_cast<std::size_t>(row)]; }
    // WYROWN: the 1-based position of a line shown in screen column 0.
    int wyrown() const { return wyrown_; }
    // The 80 bytes of a row as shown: from WYROWN on, padded with blanks.
    std::string shown(int row) const;

    // FILL_ARRAY: the rows from the file's position on. Filling stops after the row whose
    // read reaches TEXT_EOF; the rows after it are past the end.
    void fill();
    // The file's position: just after the last line read by the last fill.
    std::int64_t position() const { return file_.position(); }

    // The moves of the viewer's keys.
    void line_up();       // Up: one line back, unless the first line of the file is on top
    void page_up();       // PgUp: 24 lines back, likewise
    void line_down();     // Down: one line on, unless the last line read was the file's last
    void page_down();     // PgDn: the lines after the last one shown, likewise
    void to_top();        // Ctrl+PgUp and after a print: the first 24 lines
    void to_bottom();     // Ctrl+PgDn: the last 24 lines
    void right();         // Right: 8 columns on, up to 800 (801 once, from 793)
    void left();          // Left: 8 columns back, down to 1
    void far_right();     // End: 40 columns on while below 400, else 800
    void far_left();      // Home: 40 columns back while above 40, else 1
    void first_column();  // Enter

  private:
    void fill_from(std::int64_t offset);

    ReportFile& file_;
    std::int64_t text_eof_;
    std::array<std::int64_t, kRows> tex1_{};
    std::array<std::string, kRows> tex2_{};
    int wyrown_ = 1;
};

}  // namespace vq5::output
