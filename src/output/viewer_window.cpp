/*
 * Keeps a 24-row window onto a report file. Each fill reads lines from the file's current position
 * and records the offset each row began at. Every vertical move positions the file and fills
 * again, while horizontal moves only change WYROWN, which shown() applies when a row is drawn.
 */
#include "output/viewer_window.h"

#include "output/report_file_lines.h"
#include "platform/runtime/text.h"

namespace vq5::output {

ViewerWindow::ViewerWindow(ReportFile& file) : file_(file), text_eof_(file.size()) {
    tex1_.fill(text_eof_);
}

std::string ViewerWindow::shown(int row) const {
    const std::string& text = line(row);
    // WYROWN is 1-based: at 9 a row shows bytes 8 to 87 of its line, and a line of 8 bytes or
    // fewer shows as 80 blanks.
    const auto from = static_cast<std::size_t>(wyrown_ - 1);
    return pad_right(from < text.size() ? std::string_view(text).substr(from, kCols) : "", kCols);
}

void ViewerWindow::fill() {
    int row = 0;
    for (; row < kRows; ++row) {
        tex1_[static_cast<std::size_t>(row)] = file_.position();
        tex2_[static_cast<std::size_t>(row)] = FREADLINE(file_);
        if (file_.position() >= text_eof_) {
            // The row whose read reached the end is kept: with a three-line file, rows 0-2 hold
            // the lines and rows 3-23 are marked past the end.
            ++row;
            break;
        }
    }
    for (; row < kRows; ++row) {
        tex1_[static_cast<std::size_t>(row)] = text_eof_;
        tex2_[static_cast<std::size_t>(row)].clear();
    }
}

void ViewerWindow::fill_from(std::int64_t offset) {
    file_.seek(offset);
    fill();
}

void ViewerWindow::line_up() {
    if (offset(0) == 0) return;
    REWIND(file_, 1, offset(0));
    fill();
}

void ViewerWindow::page_up() {
    if (offset(0) == 0) return;
    REWIND(file_, kRows, offset(0));
    fill();
}

void ViewerWindow::line_down() {
    if (position() >= text_eof_) return;
    // Down refills from the second row's offset, so the top row drops off.
    fill_from(offset(1));
}

void ViewerWindow::page_down() {
    if (position() >= text_eof_) return;
    fill();
}

void ViewerWindow::to_top() {
    fill_from(0);
}

void ViewerWindow::to_bottom() {
    // A last line without its line end counts as a line of its own: the scan back starts as
    // if the CR LF were there.
    const bool ends_in_crlf = text_eof_ < 2 || file_.read_block(text_eof_ - 2, 2) == "\r\n";
    REWIND(file_, kRows, ends_in_crlf ? text_eof_ : text_eof_ + 2);
    fill();
}

void ViewerWindow::right() {
    wyrown_ = wyrown_right(wyrown_);
}

void ViewerWindow::left() {
    wyrown_ = wyrown_left(wyrown_);
}

void ViewerWindow::far_right() {
    wyrown_ = wyrown_far_right(wyrown_);
}

void ViewerWindow::far_left() {
    wyrown_ = wyrown_far_left(wyrown_);
}

void ViewerWindow::first_column() {
    wyrown_ = 1;
}

}  // namespace vq5::output
