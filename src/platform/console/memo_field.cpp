/*
 * Edits a text in a window of the screen. memo_edit runs a MemoField whose key loop lets MemoText
 * do the editing and redraws the visible part after each step. It hands back the edited text only
 * when the field ends by saving, and otherwise the text it was given. An optional callback is
 * asked at the start, during idle turns, and for each key the editing has no use for; a kMemoSave
 * answer ends the field and keeps the text.
 */
#include "platform/console/memo_field.h"

#include <algorithm>

#include "platform/console/key_codes.h"
#include "platform/console/memo_field_text.h"
#include "platform/runtime/text.h"

namespace vq5 {

namespace {

class MemoField {
  public:
    MemoField(Console& console, std::string_view text, const MemoOptions& options,
              const MemoCallback& callback)
        : console_(console),
          window_(clip_to_screen(options.window)),
          text_(text, options.line_length, options.tab_size),
          callback_(callback) {}

    // The key loop; true when the field ends keeping the text as edited.
    bool run();
    std::string text() const { return text_.text(); }

  private:
    enum class Outcome { go_on, save, abandon };

    void draw();
    int ask(MemoMode mode);
    bool idle();                // true when the callback ends the field
    bool edit(int key);         // false for a key the field has no use for
    Outcome fallback(int key);  // the keys the callback may take over, and the others
    // Both are at least 1, so drawing and paging still have a row and a column to work with when
    // the window is clipped to nothing.
    int height() const { return std::max(1, window_.rows()); }
    int width() const { return std::max(1, window_.cols()); }

    Console& console_;
    Rect window_;
    MemoText text_;
    const MemoCallback& callback_;
    int top_ = 0;   // first row shown
    int left_ = 0;  // first column shown
};

void MemoField::draw() {
    const int row = text_.cursor_row();
    const int col = text_.cursor_col();
    // The window scrolls only as far as needed to keep the cursor inside it. With height 5, top_ 0
    // and the cursor on row 7, top_ becomes 3; left_ follows the column the same way.
    top_ = std::clamp(top_, row - height() + 1, row);
    left_ = std::clamp(left_, col - width() + 1, col);
    for (int r = 0; r < height(); ++r) {
        const std::string_view line = text_.row_text(top_ + r);
        const std::string_view shown = static_cast<int>(line.size()) > left_
                                           ? line.substr(static_cast<std::size_t>(left_))
                                           : std::string_view();
        console_.screen().put(window_.top + r, window_.left,
                              pad_right(shown, static_cast<std::size_t>(width())),
                              console_.standard());
    }
    console_.set_cursor(window_.top + row - top_, window_.left + col - left_);
}

int MemoField::ask(MemoMode mode) {
    if (!callback_) return kMemoDefault;
    // The callback gets the row counted from 1 and the column as MemoText gives it.
    return callback_(mode, text_.cursor_row() + 1, text_.cursor_col());
}

bool MemoField::idle() {
    for (;;) {
        // before lets the loop tell whether the callback read a key itself. While it keeps doing
        // so and next_key() gives no key, the callback is asked again.
        const int before = console_.last_key();
        if (ask(MemoMode::idle) == kMemoSave) return true;
        draw();
        // A callback that read no key of its own leaves the field to wait for one.
        if (console_.last_key() == before || console_.next_key() != key::kNone) return false;
    }
}

bool MemoField::run() {
    draw();
    if (ask(MemoMode::start) == kMemoSave) return true;
    for (;;) {
        draw();
        // The callback gets its idle turns only when next_key() gives no key, so such a key is
        // handled before the callback is asked again.
        if (callback_ && console_.next_key() == key::kNone && idle()) return true;
        const int key = console_.wait_state_key();
        if (edit(key)) continue;
        switch (fallback(key)) {
            case Outcome::save:
                return true;
            case Outcome::abandon:
                return false;
            case Outcome::go_on:
                break;
        }
    }
}

MemoField::Outcome MemoField::fallback(int key) {
    // The callback sees every key that edit() turned down, Esc and Ctrl+W among them, before the
    // key takes effect, and can end the field with saving even on Esc. Any other key turned down
    // is dropped.
    if (ask(MemoMode::key) == kMemoSave) return Outcome::save;
    if (key == key::kEsc) return Outcome::abandon;
    if (key == key::kCtrlEnd) return Outcome::save;  // Ctrl+W
    return Outcome::go_on;
}

bool MemoField::edit(int key) {
    const bool insert = console_.settings().insert;
    switch (key) {
        case key::kLeft:
            text_.left();
            break;
        case key::kRight:
            text_.right();
            break;
        case key::kUp:
            text_.move_rows(-1);
            break;
        case key::kDown:
            text_.move_rows(1);
            break;
        case key::kHome:
            text_.home();
            break;
        case key::kEnd:
            text_.end();
            break;
        case key::kCtrlLeft:
            text_.word_left();
            break;
        case key::kCtrlRight:
            text_.word_right();
            break;
        case key::kPgUp:
            text_.move_rows(-height());
            top_ = std::max(0, top_ - height());
            break;
        case key::kPgDn:
            text_.move_rows(height());
            // Page Up and Page Down also scroll the window by a page within the text. With 30
            // rows, height 10 and top_ 15, Page Down sets top_ to 20, and draw then clamps it
            // again around the cursor.
            top_ = std::min(top_ + height(), std::max(0, text_.row_count() - height()));
            break;
        case key::kCtrlHome:
            // Goes to column 0 of the first row shown in the window.
            text_.to_row(top_, 0);
            break;
        case key::kCtrlPgUp:
            text_.to_start();
            break;
        case key::kCtrlPgDn:
            text_.to_end();
            break;
        case key::kIns:
            // The insert mode lives in the console's settings, so the toggle stays in force after
            // this field ends.
            console_.settings().insert = !insert;
            break;
        case key::kEnter:
            text_.enter(insert);
            break;
        case key::kTab:
            text_.tab(insert);
            break;
        case key::kDel:
            text_.delete_char();
            break;
        case key::kBackspace:
            text_.backspace();
            break;
        case key::kCtrlT:
            text_.delete_word_right();
            break;
        case key::kCtrlY:
            text_.delete_line();
            break;
        default:
            // Ctrl+Backspace (127) is a key, not the byte it shares a code with.
            if (key < key::kSpace || key > 255 || key == key::kCtrlBackspace) return false;
            text_.type(static_cast<unsigned char>(key), insert);
            break;
    }
    return true;
}

}  // namespace

std::string memo_edit(Console& console, std::string_view text, const MemoOptions& options,
                      const MemoCallback& callback) {
    MemoField field(console, text, options, callback);
    if (field.run()) return field.text();
    return std::string(text);
}

}  // namespace vq5
