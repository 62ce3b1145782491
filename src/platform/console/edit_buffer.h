// The text of one entry field while it is edited: its positions (editable ones with the
// rule of their template character, and fixed ones such as the points of a date), the
// cursor, insert and overstrike typing, and the value the text stands for.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/console/picture.h"
#include "platform/runtime/value.h"

namespace vq5 {

class EditBuffer {
  public:
    // The field's value (text, number, date or logical) laid out by the picture. A number
    // without a template gets 10 integer positions (and its decimals); a text without one
    // is as wide as the text.
    EditBuffer(const Value& value, const Picture& picture);

    const std::string& text() const { return buffer_; }
    int width() const { return static_cast<int>(buffer_.size()); }
    // The cursor; width() once the last position was typed over.
    int pos() const { return pos_; }
    bool typed_out() const { return pos_ >= width(); }
    bool changed() const { return buffer_ != original_; }

    // The columns shown: the whole text, or the window of an @S field that keeps the cursor
    // in view; cursor_column() is the cursor's column within what is shown.
    std::string shown() const;
    int cursor_column() const;

    // Typing a byte at the cursor; false when the position does not take it (a letter in a
    // digit position, anything past the end). Dates and logicals are always typed over.
    bool type(unsigned char c, bool insert);

    void left();
    void right();
    void home();
    void end();
    void word_left();
    void word_right();
    void delete_char();
    void backspace();
    void delete_word_right();
    void delete_to_end();
    void undo();
    // Back to the start of the field as when its edit began (a number is emptied again by
    // the first key typed): where the cursor goes when the field may not be left.
    void restart();

    // The value the text stands for, of the field's type. A date text that is no real day
    // gives nullopt (the field cannot be left with it); a number that cannot be read is 0.
    std::optional<Value> value() const;
    // Shows another value (written into the field from outside), cursor at the start.
    void set_value(const Value& value);

  private:
    void layout(const Value& value);
    void layout_number(const Value& value);
    void layout_text(const std::string& text);
    bool editable(int p) const { return p >= 0 && p < width() && rules_[p] != 0; }
    int first_editable() const;
    int next_editable(int p) const;  // width() when none
    int prev_editable(int p) const;  // -1 when none
    int run_end(int p) const;        // last editable position of the run holding p
    bool accepts(int p, unsigned char& c) const;
    void clear_for_first_key();
    void keep_in_view();
    void moved(int p);  // a cursor movement to p (ignored when outside)
    void to_decimal_point();
    std::string number_text_for(double v) const;

    Value::Type type_;
    Picture picture_;
    std::vector<char> rules_;  // template character per position, 0 for a fixed one
    std::string buffer_;
    std::string original_;
    int decimals_ = 0;
    int pos_ = 0;
    bool first_key_ = true;
    int offset_ = 0;    // first column shown by an @S field
    std::string tail_;  // what a text held past the end of its template, kept as it was
};

}  // namespace vq5
