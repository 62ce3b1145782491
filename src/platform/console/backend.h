// What the console needs of a display and keyboard: show the screen model, deliver key
// codes with or without a time limit. The terminal backend does it on a real terminal, the
// headless one for tests from a script, with simulated time.
#pragma once

#include <chrono>
#include <optional>

#include "platform/console/interrupts.h"
#include "platform/console/screen.h"

namespace vq5 {

class ConsoleBackend {
  public:
    virtual ~ConsoleBackend() = default;

    // Shows the cells and the cursor of the model.
    virtual void present(const Screen& screen) = 0;
    // The same for a picture that follows others quickly (a progress display drawn for every
    // record): a backend may hold it back and show it a moment later, or before the next key
    // is awaited, so that drawing does not set the pace of the work.
    virtual void present_paced(const Screen& screen) { present(screen); }

    // The next key code: waits up to `timeout` (no limit when absent; zero takes only a key
    // already typed). Returns key::kNone when no key came in time, and at once when the run
    // is asked to end.
    virtual int read_key(std::optional<std::chrono::milliseconds> timeout,
                         Interrupts& interrupts) = 0;

    // Drops keys typed ahead that nobody has read yet.
    virtual void discard_typeahead() = 0;

    virtual bool is_colour() const = 0;
    virtual void beep() = 0;
};

}  // namespace vq5
