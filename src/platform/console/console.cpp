/*
 * Holds the screen model and colour set that drawing goes through, and serves key reads from the
 * queued buffer first and from the backend after. A generation counter lets flush present only a
 * changed picture. An end request is raised once as ProgramEnd and answered with Esc afterwards,
 * and wait_state_key runs the procedures bound by set_key through the caller.
 */
#include "platform/console/console.h"

#include <cmath>

#include "platform/console/key_codes.h"
#include "platform/runtime/errors.h"

namespace vq5 {

Console::Console(std::unique_ptr<ConsoleBackend> backend)
    : backend_(std::move(backend)), output_(screen_, colours_) {}

ColourSet Console::set_colour(std::string_view text) {
    const ColourSet before = colours_;
    colours_ = apply_colour_text(colours_, text);
    return before;
}

void Console::say(int row, int col, std::string_view bytes) {
    say(row, col, bytes, standard());
}

void Console::say(int row, int col, std::string_view bytes, Attr attr) {
    screen_.put(row, col, bytes, attr);
    screen_.move_cursor(row, col + static_cast<int>(bytes.size()));
}

void Console::clear(const Rect& rect) {
    clear_rect(screen_, rect, standard());
}

void Console::clear_screen() {
    last_message_.clear();
    clear(Screen::kWhole);
    screen_.move_cursor(0, 0);
}

void Console::frame(const Rect& rect, FrameStyle style) {
    draw_frame(screen_, rect, style, standard());
    screen_.move_cursor(rect.top + 1, rect.left + 1);
}

void Console::flush() {
    // Nothing has changed since the last presentation, so the backend is not asked to draw again.
    if (screen_.generation() == shown_generation_) return;
    backend_->present(screen_);
    shown_generation_ = screen_.generation();
}

void Console::flush_paced() {
    if (screen_.generation() == shown_generation_) return;
    backend_->present_paced(screen_);
    shown_generation_ = screen_.generation();
}

bool Console::end_pending() {
    if (!interrupts_.end_requested()) return false;
    // The first end request throws; a read after it is caught gets Esc, which also becomes the
    // last key.
    if (!end_raised_) {
        end_raised_ = true;
        throw ProgramEnd{kEndedBySignalExitCode};
    }
    last_key_ = key::kEsc;
    return true;
}

int Console::read(std::optional<std::chrono::milliseconds> timeout) {
    if (end_pending()) return key::kEsc;
    flush();
    if (unattended()) {
        // When unattended, a timed read finds no key and leaves the last key as it was, while an
        // untimed read answers Esc.
        last_key_ = timeout ? last_key_ : key::kEsc;
        return timeout ? key::kNone : key::kEsc;
    }
    int key = key::kNone;
    if (!buffer_.empty()) {
        key = buffer_.front();
        buffer_.pop_front();
    } else {
        key = backend_->read_key(timeout, interrupts_);
        // The end may have been asked for during the wait; the backend returns at once then.
        if (end_pending()) return key::kEsc;
    }
    if (key != key::kNone) last_key_ = key;
    return key;
}

int Console::poll_key() {
    return read(std::chrono::milliseconds(0));
}

int Console::wait_key() {
    return read(std::nullopt);
}

int Console::wait_key_for(double seconds) {
    // Zero, negative and NaN times only take a key already typed.
    if (!(seconds > 0)) return poll_key();
    return read(std::chrono::milliseconds(std::llround(seconds * 1000.0)));
}

int Console::next_key() {
    if (interrupts_.end_requested()) return key::kEsc;
    // Peeking: a key taken from the backend is queued, so the next read still returns it.
    if (buffer_.empty()) {
        flush();
        const int key = backend_->read_key(std::chrono::milliseconds(0), interrupts_);
        if (key != key::kNone) buffer_.push_back(key);
    }
    return buffer_.empty() ? key::kNone : buffer_.front();
}

void Console::keyboard(const std::vector<int>& keys) {
    // Scripted keys replace whatever was typed ahead, both in the buffer and in the backend.
    clear_typeahead();
    buffer_.assign(keys.begin(), keys.end());
}

void Console::keyboard(std::string_view bytes) {
    std::vector<int> keys;
    for (char c : bytes) keys.push_back(static_cast<unsigned char>(c));
    keyboard(keys);
}

void Console::clear_typeahead() {
    buffer_.clear();
    backend_->discard_typeahead();
}

void Console::set_key(int key, std::string procedure) {
    if (procedure.empty()) {
        hot_keys_.erase(key);
    } else {
        hot_keys_[key] = std::move(procedure);
    }
}

std::string Console::key_procedure(int key) const {
    const auto it = hot_keys_.find(key);
    return it == hot_keys_.end() ? std::string() : it->second;
}

int Console::wait_state_key() {
    for (;;) {
        const int key = wait_key();
        const auto it = hot_keys_.find(key);
        // A key with no procedure ends the wait, as does any key when no caller is set; a bound
        // key runs its procedure and the wait goes on.
        if (it == hot_keys_.end() || !caller_) return key;
        // A copy: the procedure may rebind or remove its own key while it runs.
        const std::string name = it->second;
        caller_(name);
    }
}

}  // namespace vq5
