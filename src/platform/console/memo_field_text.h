// The text of a memo field while it is edited: its lines (the CR LF between them taken out),
// the cursor, and the rows each line is shown in when it is longer than the field's line
// length. Wrapping is a matter of showing only: the text keeps its own line ends, so a report
// line of 300 characters comes back as one line however it was shown.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vq5 {

class MemoText {
  public:
    // A row holds at most line_length characters; a longer line is broken after the last
    // blank that fits, or at line_length when no blank does. Tab stops every tab_size columns.
    MemoText(std::string_view text, int line_length, int tab_size = 4);

    // The lines joined by CR LF again: the text given, when nothing was changed.
    std::string text() const;

    // Rows count from 0 over the whole text; every line has at least one.
    int row_count() const;
    std::string_view row_text(int row) const;  // "" for a row past the end
    int cursor_row() const;
    int cursor_col() const;  // within its row, from 0

    // The cursor. Moves between rows keep the column where the row is long enough; the
    // cursor never stands past the end of a line. A move that cannot be made does nothing.
    void left();
    void right();
    void home();  // first column of the row
    void end();   // after the row's last character (on it, for a row that wraps)
    void word_left();
    void word_right();
    void move_rows(int delta);  // up (negative) or down, stopping at the first or last row
    void to_row(int row, int col);
    void to_start();
    void to_end();

    // Editing at the cursor.
    void type(unsigned char c, bool insert);
    void tab(bool insert);    // blanks up to the next tab stop
    void enter(bool insert);  // inserting: splits the line; overstriking: to the next line
    void delete_char();       // at the end of a line it joins the next one
    void backspace();         // at the start of a line it joins it to the one before
    void delete_word_right();
    void delete_line();

  private:
    struct Line {
        std::string text;
        std::vector<int> starts;  // offset of each row in the line, the first is 0
    };
    void wrap(Line& line) const;
    int sub_row() const;  // the cursor's row within its line
    int row_length(const Line& line, int sub) const;
    // The cursor into row `sub` of line `index`, at col or as near to it as the row allows.
    void place(int index, int sub, int col);
    std::pair<int, int> locate(int row) const;  // line and row within it
    Line& current() { return lines_[static_cast<std::size_t>(line_)]; }
    const Line& current() const { return lines_[static_cast<std::size_t>(line_)]; }
    void changed() { wrap(current()); }
    void join_next();

    int line_length_;
    int tab_size_;
    std::vector<Line> lines_;
    int line_ = 0;    // the cursor's line
    int offset_ = 0;  // and its place in the line, 0 to the line's length
};

}  // namespace vq5
