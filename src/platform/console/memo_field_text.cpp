/*
 * Keeps the memo text as a vector of lines split at CR LF, each with the offsets where its display
 * rows begin, and a cursor made of a line index and a byte offset into that line. Each edit
 * changes a line's text and then rewraps it through changed(), so row counts and starts stay
 * current; a split rewraps both halves. Row moves (cursor_row, to_row, move_rows) convert between
 * rows counted over the whole text and (line, row within line) by walking the start vectors, while
 * character moves change the offset and let the row follow from it.
 */
#include "platform/console/memo_field_text.h"

#include <algorithm>

namespace vq5 {

namespace {

constexpr std::string_view kLineEnd = "\r\n";

bool blank(char c) {
    return c == ' ';
}

int length_of(const std::string& s) {
    return static_cast<int>(s.size());
}

std::size_t at(int i) {
    return static_cast<std::size_t>(i);
}

}  // namespace

// Lengths under 1 are raised to 1, so wrap always advances and tab's modulo never divides by zero.
// The loop pushes at least one line: an empty text gives one empty line and a trailing CR LF gives
// a final empty line, which is what lets text() rebuild the input byte for byte; "a\r\nb" finds
// the end at 1, keeps "a", resumes at 3 and keeps "b".
MemoText::MemoText(std::string_view text, int line_length, int tab_size)
    : line_length_(std::max(1, line_length)), tab_size_(std::max(1, tab_size)) {
    std::size_t from = 0;
    for (;;) {
        const std::size_t end = text.find(kLineEnd, from);
        Line line;
        line.text =
            std::string(text.substr(from, end == std::string_view::npos ? end : end - from));
        wrap(line);
        lines_.push_back(std::move(line));
        if (end == std::string_view::npos) break;
        from = end + kLineEnd.size();
    }
}

std::string MemoText::text() const {
    std::string out;
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        if (i > 0) out += kLineEnd;
        out += lines_[i].text;
    }
    return out;
}

// Rebuilds starts from nothing, so it can be rerun after any edit. With line length 10, "hello big
// world" (15 characters) scans back from index 9, finds the blank there and starts the next row at
// 10, giving starts {0, 10}; the 5 characters left fit, so the loop ends.
void MemoText::wrap(Line& line) const {
    line.starts.assign(1, 0);
    const int length = length_of(line.text);
    int from = 0;
    while (length - from > line_length_) {
        // The row ends after its last blank; a blank in its first column would leave an empty
        // row, so a word longer than the row is cut at the row's length instead.
        int next = from + line_length_;
        for (int i = from + line_length_ - 1; i > from; --i) {
            if (blank(line.text[at(i)])) {
                next = i + 1;
                break;
            }
        }
        line.starts.push_back(next);
        from = next;
    }
}

// A row that wraps runs up to the next start and so includes the blank it was broken after; the
// last row runs to the line's end.
int MemoText::row_length(const Line& line, int sub) const {
    const bool last = at(sub) + 1 == line.starts.size();
    const int end = last ? length_of(line.text) : line.starts[at(sub) + 1];
    return end - line.starts[at(sub)];
}

// upper_bound finds the first start beyond the offset, and the row before it holds the cursor;
// with starts {0, 10}, offset 9 is row 0 and offset 10 is row 1.
int MemoText::sub_row() const {
    const std::vector<int>& starts = current().starts;
    const auto after = std::upper_bound(starts.begin(), starts.end(), offset_);
    return static_cast<int>(after - starts.begin()) - 1;
}

int MemoText::row_count() const {
    int rows = 0;
    for (const Line& line : lines_) rows += static_cast<int>(line.starts.size());
    return rows;
}

std::pair<int, int> MemoText::locate(int row) const {
    row = std::max(0, row);
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        const int rows = static_cast<int>(lines_[i].starts.size());
        if (row < rows) return {static_cast<int>(i), row};
        row -= rows;
    }
    const int last = static_cast<int>(lines_.size()) - 1;
    return {last, static_cast<int>(lines_.back().starts.size()) - 1};
}

std::string_view MemoText::row_text(int row) const {
    // locate clamps, so the range is checked here to give an empty row instead of the last one.
    if (row < 0 || row >= row_count()) return {};
    const auto [index, sub] = locate(row);
    const Line& line = lines_[at(index)];
    return std::string_view(line.text).substr(at(line.starts[at(sub)]), at(row_length(line, sub)));
}

int MemoText::cursor_row() const {
    int rows = 0;
    for (int i = 0; i < line_; ++i) rows += static_cast<int>(lines_[at(i)].starts.size());
    return rows + sub_row();
}

int MemoText::cursor_col() const {
    return offset_ - current().starts[at(sub_row())];
}

// With a wrapping row of 10 characters, col 15 becomes the row's start plus 9; an empty last row
// takes column 0 through the max.
void MemoText::place(int index, int sub, int col) {
    line_ = index;
    const Line& line = current();
    const int length = row_length(line, sub);
    // Standing after the last character of a row that wraps would be the next row's start.
    const bool last = at(sub) + 1 == line.starts.size();
    const int widest = last ? length : length - 1;
    offset_ = line.starts[at(sub)] + std::clamp(col, 0, std::max(0, widest));
}

// Works on the offset alone, so stepping across a wrapped row boundary needs no special case; at a
// line's start it crosses the line end as one step.
void MemoText::left() {
    if (offset_ > 0) {
        --offset_;
    } else if (line_ > 0) {
        --line_;
        offset_ = length_of(current().text);
    }
}

void MemoText::right() {
    if (offset_ < length_of(current().text)) {
        ++offset_;
    } else if (at(line_) + 1 < lines_.size()) {
        ++line_;
        offset_ = 0;
    }
}

void MemoText::home() {
    offset_ = current().starts[at(sub_row())];
}

void MemoText::end() {
    // line_length_ + 1 is longer than any row, so place clamps it to the row's last allowed
    // column.
    place(line_, sub_row(), line_length_ + 1);
}

// From a line's start it first moves to the end of the line before; it then skips blanks and then
// the word, stopping on that word's first character.
void MemoText::word_left() {
    if (offset_ == 0) {
        if (line_ == 0) return;
        --line_;
        offset_ = length_of(current().text);
    }
    const std::string& t = current().text;
    while (offset_ > 0 && blank(t[at(offset_ - 1)])) --offset_;
    while (offset_ > 0 && !blank(t[at(offset_ - 1)])) --offset_;
}

void MemoText::word_right() {
    // Crossing into the next line only skips its leading blanks, so the cursor stops on that
    // line's first word.
    if (offset_ >= length_of(current().text)) {
        if (at(line_) + 1 >= lines_.size()) return;
        ++line_;
        offset_ = 0;
        const std::string& t = current().text;
        while (offset_ < length_of(t) && blank(t[at(offset_)])) ++offset_;
        return;
    }
    const std::string& t = current().text;
    while (offset_ < length_of(t) && !blank(t[at(offset_)])) ++offset_;
    while (offset_ < length_of(t) && blank(t[at(offset_)])) ++offset_;
}

// The column is read before the move, and place shortens it on a shorter target row.
void MemoText::move_rows(int delta) {
    const int last = row_count() - 1;
    const int target = std::clamp(cursor_row() + delta, 0, last);
    to_row(target, cursor_col());
}

void MemoText::to_row(int row, int col) {
    const auto [index, sub] = locate(row);
    place(index, sub, col);
}

void MemoText::to_start() {
    line_ = 0;
    offset_ = 0;
}

void MemoText::to_end() {
    line_ = static_cast<int>(lines_.size()) - 1;
    offset_ = length_of(current().text);
}

void MemoText::type(unsigned char c, bool insert) {
    std::string& t = current().text;
    // At the line's end overstriking appends, so both modes lengthen the line there.
    if (insert || offset_ >= length_of(t)) {
        t.insert(at(offset_), 1, static_cast<char>(c));
    } else {
        t[at(offset_)] = static_cast<char>(c);
    }
    ++offset_;
    changed();
}

void MemoText::tab(bool insert) {
    // Stops are counted from the line's start, not the row's; with tab size 4, offset 6 gets 2
    // blanks to reach 8, and offset 8 gets a full 4.
    const int blanks = tab_size_ - offset_ % tab_size_;
    for (int i = 0; i < blanks; ++i) type(' ', insert);
}

// Inserting moves the text after the cursor into a new line below; overstriking changes no text
// and only steps to the next line's start, adding an empty line when on the last.
void MemoText::enter(bool insert) {
    if (insert) {
        Line rest;
        rest.text = current().text.substr(at(offset_));
        current().text.resize(at(offset_));
        changed();
        wrap(rest);
        lines_.insert(lines_.begin() + line_ + 1, std::move(rest));
    } else if (at(line_) + 1 == lines_.size()) {
        Line empty;
        wrap(empty);
        lines_.push_back(std::move(empty));
    }
    ++line_;
    offset_ = 0;
}

// Does nothing on the last line; the cursor keeps its offset, which is now the join point.
void MemoText::join_next() {
    if (at(line_) + 1 >= lines_.size()) return;
    current().text += lines_[at(line_) + 1].text;
    lines_.erase(lines_.begin() + line_ + 1);
    changed();
}

void MemoText::delete_char() {
    std::string& t = current().text;
    if (offset_ < length_of(t)) {
        t.erase(at(offset_), 1);
        changed();
    } else {
        join_next();
    }
}

void MemoText::backspace() {
    if (offset_ > 0) {
        --offset_;
        current().text.erase(at(offset_), 1);
        changed();
    } else if (line_ > 0) {
        --line_;
        offset_ = length_of(current().text);
        join_next();
    }
}

void MemoText::delete_word_right() {
    std::string& t = current().text;
    if (offset_ >= length_of(t)) {
        join_next();
        return;
    }
    // Removes the rest of the word from the cursor and the blanks after it, the same span
    // word_right skips.
    int end = offset_;
    while (end < length_of(t) && !blank(t[at(end)])) ++end;
    while (end < length_of(t) && blank(t[at(end)])) ++end;
    t.erase(at(offset_), at(end - offset_));
    changed();
}

void MemoText::delete_line() {
    const int col = cursor_col();
    // The only line is emptied rather than removed, because current() and locate rely on lines_
    // never being empty.
    if (lines_.size() == 1) {
        current().text.clear();
        changed();
        offset_ = 0;
        return;
    }
    lines_.erase(lines_.begin() + line_);
    // The cursor goes to the first row of the line that moved up, or to the new last line when the
    // last was removed, keeping the column it had.
    place(std::min(line_, static_cast<int>(lines_.size()) - 1), 0, col);
}

}  // namespace vq5
