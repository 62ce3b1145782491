// The console of a run: the screen model with the current colours and cursor, the keyboard
// with its buffer and last key, the hot keys of the entry waits, and line output. Everything
// drawn goes through the model; the backend only shows it and delivers keys.
#pragma once

#include <chrono>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/console/backend.h"
#include "platform/console/colour_text.h"
#include "platform/console/draw.h"
#include "platform/console/interrupts.h"
#include "platform/console/line_output.h"
#include "platform/console/screen.h"
#include "platform/runtime/value.h"

namespace vq5 {

// The exit code of a run ended by a hang-up or SIGTERM.
inline constexpr int kEndedBySignalExitCode = 3;

// The switches the program sets once at start-up; these defaults are its values.
struct ConsoleSettings {
    bool insert = true;   // entry starts in insert mode (Ins toggles it for the rest of the run)
    bool confirm = true;  // a full field is left only with a confirming key
    bool wrap = true;     // menus wrap from the last prompt to the first
};

// The entry field being edited, for a hot-key procedure (the calculator takes its number
// and writes the result back).
class ActiveField {
  public:
    virtual ~ActiveField() = default;
    virtual Value value() const = 0;          // what the field holds now
    virtual void assign(const Value& v) = 0;  // into the field and its variable, shown at once
};

// Where an unattended run tells what it shows: one message, question or progress text at a
// time, in code page 852 as shown.
using Narrator = std::function<void(std::string_view text)>;

// Calls a procedure by name; the session supplies it, so the console needs no registry.
using ProcedureCaller = std::function<void(std::string_view name)>;

class Console {
  public:
    explicit Console(std::unique_ptr<ConsoleBackend> backend);
    Console(const Console&) = delete;
    Console& operator=(const Console&) = delete;

    Screen& screen() { return screen_; }
    const Screen& screen() const { return screen_; }
    ConsoleSettings& settings() { return settings_; }
    Interrupts& interrupts() { return interrupts_; }
    LineOutput& output() { return output_; }
    bool is_colour() const { return backend_->is_colour(); }

    // Colours. set_colour returns the set it replaced, so a caller can put it back.
    const ColourSet& colours() const { return colours_; }
    void set_colours(const ColourSet& set) { colours_ = set; }
    ColourSet set_colour(std::string_view text);
    Attr standard() const { return colours_.standard(); }

    // Drawing. Texts go in the standard colour unless an attribute is given, and leave the
    // cursor after their last byte; clearing and frames use the standard colour.
    void say(int row, int col, std::string_view bytes);
    void say(int row, int col, std::string_view bytes, Attr attr);
    void clear(const Rect& rect);
    void clear_screen();  // the whole screen, cursor to 0,0
    void frame(const Rect& rect, FrameStyle style);
    SavedRect save(const Rect& rect) const { return save_rect(screen_, rect); }
    void restore(const SavedRect& saved) { restore_rect(screen_, saved); }
    void set_cursor(int row, int col) { screen_.move_cursor(row, col); }
    int row() const { return screen_.cursor().row; }
    int col() const { return screen_.cursor().col; }
    void show_cursor(bool visible) { screen_.set_cursor_visible(visible); }
    bool cursor_visible() const { return screen_.cursor().visible; }

    // Keys. Every read first brings the display up to date. A key read or wait after the run
    // was asked to end raises ProgramEnd{3} once; from then on it returns Esc at once.
    int poll_key();                    // a key already typed, else 0
    int wait_key();                    // without time limit
    int wait_key_for(double seconds);  // up to the time (half seconds work), 0 when none came
    int next_key();                    // the key the next read will give, left in place; 0 none
    int last_key() const { return last_key_; }
    void set_last_key(int key) { last_key_ = key; }
    // Puts keys into the keyboard buffer in place of whatever was waiting there.
    void keyboard(const std::vector<int>& keys);
    void keyboard(std::string_view bytes);
    void clear_typeahead();
    void beep() { backend_->beep(); }
    void flush();  // shows the model now
    // Shows the model as often as the display takes it (a progress display drawn per record);
    // the last picture is shown at the latest before the next key read.
    void flush_paced();

    // Hot keys: a procedure bound to a key runs when that key is read in an entry form,
    // a menu or another wait of that kind. An empty name removes the binding.
    void set_key(int key, std::string procedure);
    std::string key_procedure(int key) const;
    void set_procedure_caller(ProcedureCaller caller) { caller_ = std::move(caller); }
    // The read of those waits: runs bound procedures and returns the first other key.
    int wait_state_key();

    // A run with nobody at the console (a maintenance run at night): key reads find no key at
    // once (a wait without limit reads Esc, as after a hang-up), so no message waits and
    // nothing is typed, and what the windows show goes to the narrator.
    void set_unattended(Narrator narrator) { narrator_ = std::move(narrator); }
    bool unattended() const { return static_cast<bool>(narrator_); }
    void narrate(std::string_view text) {
        if (narrator_) narrator_(text);
    }

    ActiveField* active_field() const { return active_field_; }
    void set_active_field(ActiveField* field) { active_field_ = field; }

    // The text of the last message window shown, for the program to repeat once the terminal
    // is given back (its alternate screen takes the last picture away); clearing the whole
    // screen forgets it, as whatever followed it was seen.
    void note_message(std::string_view text) { last_message_ = text; }
    const std::string& last_message() const { return last_message_; }

  private:
    int read(std::optional<std::chrono::milliseconds> timeout);
    bool end_pending();  // throws ProgramEnd the first time

    std::unique_ptr<ConsoleBackend> backend_;
    Screen screen_;
    ColourSet colours_ = ColourSet::defaults();
    ConsoleSettings settings_;
    Interrupts interrupts_;
    std::deque<int> buffer_;
    int last_key_ = 0;
    bool end_raised_ = false;
    std::uint64_t shown_generation_ = ~std::uint64_t{0};
    std::map<int, std::string> hot_keys_;
    ProcedureCaller caller_;
    ActiveField* active_field_ = nullptr;
    std::string last_message_;
    LineOutput output_;
    Narrator narrator_;
};

}  // namespace vq5
