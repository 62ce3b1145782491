// The console backend for tests and for the unattended run (vq5_tel --unattended, whose
// console asks it for no key): keys come from a script, time passes only in the waits and
// only on paper (a pause in the script stands for a person doing nothing that long), and
// the screen as it was shown at each key read can be looked at afterwards.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <initializer_list>
#include <memory>
#include <stdexcept>
#include <string_view>

#include "platform/console/backend.h"
#include "platform/console/console.h"

namespace vq5 {

// A wait without time limit found the script empty: the test forgot a key.
class ScriptExhausted : public std::logic_error {
  public:
    ScriptExhausted() : std::logic_error("headless console: waiting for a key the script lacks") {}
};

class HeadlessBackend final : public ConsoleBackend {
  public:
    // The script, in order. Keys scripted one after another count as typed ahead: they are
    // there before anyone asks, and discarding type-ahead drops them up to the next pause.
    void type(std::string_view bytes);  // each byte as its key
    void press(int key);
    void press(std::initializer_list<int> keys);
    void pause(double seconds);
    // The run is asked to end (a hang-up) at this point of the script.
    void hang_up();

    bool script_empty() const { return script_.empty(); }
    std::int64_t elapsed_ms() const { return elapsed_ms_; }
    int beeps() const { return beeps_; }
    int presents() const { return presents_; }
    void set_colour(bool colour) { colour_ = colour; }

    // The screen as last shown (the console shows it before every key read), which keeps a
    // window that was on screen during a wait even after its caller restored what was under.
    const Screen& shown() const { return shown_; }
    // Called at each key read with the screen as shown then.
    void on_read(std::function<void(const Screen&)> f) { on_read_ = std::move(f); }
    // Called at each showing of the screen, also those no key read follows (a notice that
    // stands while the work it announces goes on).
    void on_present(std::function<void(const Screen&)> f) { on_present_ = std::move(f); }

    void present(const Screen& screen) override;
    int read_key(std::optional<std::chrono::milliseconds> timeout, Interrupts& interrupts) override;
    void discard_typeahead() override;
    bool is_colour() const override { return colour_; }
    void beep() override { ++beeps_; }

  private:
    struct Event {
        enum class Kind { key, pause, end } kind;
        int key = 0;
        std::int64_t ms = 0;
    };
    std::deque<Event> script_;
    Screen shown_;
    std::function<void(const Screen&)> on_read_;
    std::function<void(const Screen&)> on_present_;
    std::int64_t elapsed_ms_ = 0;
    int beeps_ = 0;
    int presents_ = 0;
    bool colour_ = true;
};

// A console on a headless backend for an owner such as the session, and the backend kept at
// hand for the script (it lives as long as the console).
struct HeadlessParts {
    std::unique_ptr<Console> console;
    HeadlessBackend* keys;
};
HeadlessParts make_headless_console();

// A console on a headless backend, with the backend at hand for the script.
class HeadlessConsole {
  public:
    HeadlessConsole();
    HeadlessBackend& keys() { return *backend_; }
    Console& console() { return console_; }
    const Screen& screen() const { return console_.screen(); }

  private:
    HeadlessBackend* backend_;  // owned by console_
    Console console_;
};

}  // namespace vq5
