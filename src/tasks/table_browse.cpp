/*
 * A read-only, full-screen table browser. It tracks three values: the record number at the top of
 * the screen, the highlighted screen row and the sideways offset. Each turn of the loop refills up
 * to 23 rows starting from the top record, redraws them and applies one key. Keys change only
 * those three values, and the next refill turns them back into screen rows.
 */
#include "tasks/table_browse.h"

#include <algorithm>
#include <string>
#include <vector>

#include "platform/console/key_codes.h"
#include "platform/runtime/errors.h"
#include "tasks/listing.h"

namespace vq5::tasks {

namespace {

constexpr int kHeaderRow = 0;
constexpr int kFirstRow = 1;
// Screen rows 1-23 lie between the header row 0 and the status row 24.
constexpr int kRowsShown = 23;  // screen rows 1-23
constexpr int kStatusRow = 24;
constexpr int kSideStep = 8;

void check(const table::Status& st) {
    if (!st.ok()) throw RuntimeError("browse: " + st.error().message());
}

class Browse {
  public:
    Browse(Session& s, table::Area& area)
        : c_(s.console()), area_(area), columns_(listing_columns(area.table(), 0)) {
        header_ = listing_header(columns_);
        width_ = listing_width(columns_);
    }

    void run() {
        check(area_.go_top());
        top_ = area_.recno();
        for (;;) {
            fill();
            draw();
            const int key = c_.wait_key();
            if (key == key::kEsc || key == key::kEnter) break;
            handle(key);
        }
        // On leaving, the area rests on the highlighted record; an empty table leaves it where
        // go_top put it.
        if (!rows_.empty()) check(area_.go_to(rows_[static_cast<std::size_t>(cur_)]));
    }

  private:
    void fill() {
        rows_.clear();
        lines_.clear();
        check(area_.go_to(top_));
        // Record numbers are kept per row, so later moves can go straight to a shown record
        // instead of counting skips.
        while (static_cast<int>(rows_.size()) < kRowsShown && !area_.eof()) {
            rows_.push_back(area_.recno());
            lines_.push_back(listing_line(area_.table(), columns_));
            check(area_.skip(1));
        }
        // Keeps the highlight on a filled row. After Ctrl+PgDn sets it to 23 with 23 rows filled,
        // it becomes 22; with no rows it is 0.
        cur_ = std::clamp(cur_, 0, std::max(0, static_cast<int>(rows_.size()) - 1));
    }

    std::string window(const std::string& line) const {
        const auto from = static_cast<std::size_t>(offset_);
        std::string part = from < line.size() ? line.substr(from, Screen::kCols) : std::string();
        // Padding to the full width makes the highlight span the whole row.
        part.resize(Screen::kCols, ' ');
        return part;
    }

    void draw() {
        c_.clear_screen();
        c_.say(kHeaderRow, 0, window(header_), c_.colours().enhanced());
        for (std::size_t i = 0; i < lines_.size(); ++i) {
            const Attr attr = static_cast<int>(i) == cur_ ? c_.colours().enhanced() : c_.standard();
            c_.say(kFirstRow + static_cast<int>(i), 0, window(lines_[i]), attr);
        }
        std::string status = "Esc-Wyjscie  PgUp PgDn  Ctrl+PgUp Ctrl+PgDn  Home End";
        if (!rows_.empty()) {
            status += "   rekord " + std::to_string(rows_[static_cast<std::size_t>(cur_)]) + "/" +
                      std::to_string(area_.table().known_count());
        }
        c_.say(kStatusRow, 0, status);
    }

    // The record `n` rows away from the top one (backwards when negative); it stays when the
    // table ends first.
    void move_top(int n) {
        check(area_.go_to(top_));
        check(area_.skip(n));
        // A skip that runs off the end leaves the top unchanged, so Down on the last record does
        // nothing.
        if (area_.eof()) return;
        // Going back past the first record starts at the top. From the 10th record, PgUp lands on
        // the first.
        if (n < 0 && area_.bof()) check(area_.go_top());
        top_ = area_.recno();
    }

    void handle(int key) {
        const int last = static_cast<int>(rows_.size()) - 1;
        // The largest offset that still shows the end of a line: a listing 100 wide on an
        // 80-column screen gives 20.
        const int widest = std::max(0, width_ - Screen::kCols);
        // With no rows, only Left and Right act.
        if (rows_.empty() && key != key::kLeft && key != key::kRight) return;
        switch (key) {
            case key::kDown:
                if (cur_ < last) {
                    ++cur_;
                } else {
                    move_top(1);
                }
                break;
            case key::kUp:
                if (cur_ > 0) {
                    --cur_;
                } else {
                    move_top(-1);
                }
                break;
            case key::kPgDn:
                // A short screen is already the last page, so PgDn only moves the highlight to the
                // bottom.
                if (last + 1 == kRowsShown) {
                    const std::uint32_t before = top_;
                    move_top(kRowsShown);
                    // The page could not advance, so the highlight moves to the last row instead.
                    if (top_ == before) cur_ = last;
                } else {
                    cur_ = last;
                }
                break;
            case key::kPgUp: {
                const std::uint32_t before = top_;
                move_top(-kRowsShown);
                // Already at the top: the highlight goes to the first row.
                if (top_ == before) cur_ = 0;
                break;
            }
            case key::kCtrlPgUp:
                check(area_.go_top());
                top_ = area_.recno();
                cur_ = 0;
                break;
            case key::kCtrlPgDn:
                check(area_.go_bottom());
                // Stepping back 22 from the bottom puts the last record on the last screen row; a
                // table shorter than that starts from its top.
                check(area_.skip(-(kRowsShown - 1)));
                if (area_.bof()) check(area_.go_top());
                top_ = area_.recno();
                cur_ = kRowsShown;  // the last row, once filled
                break;
            case key::kRight:
                offset_ = std::min(offset_ + kSideStep, widest);
                break;
            case key::kLeft:
                offset_ = std::max(offset_ - kSideStep, 0);
                break;
            case key::kHome:
                offset_ = 0;
                break;
            case key::kEnd:
                offset_ = widest;
                break;
            default:
                break;
        }
    }

    Console& c_;
    table::Area& area_;
    std::vector<ListingColumn> columns_;
    std::string header_;
    int width_ = 0;
    std::uint32_t top_ = 0;
    int cur_ = 0;
    int offset_ = 0;
    std::vector<std::uint32_t> rows_;
    std::vector<std::string> lines_;
};

}  // namespace

void browse_table(Session& s, table::Area& area) {
    if (!area.in_use()) return;
    Console& c = s.console();
    // The whole screen and the cursor's visibility are saved first and put back once the browse
    // returns.
    const SavedRect saved = c.save(Screen::kWhole);
    const bool cursor = c.cursor_visible();
    c.show_cursor(false);
    Browse(s, area).run();
    c.restore(saved);
    c.show_cursor(cursor);
}

}  // namespace vq5::tasks
