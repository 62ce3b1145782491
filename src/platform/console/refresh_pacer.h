// How often the terminal is drawn: a task that redraws its progress for every record would
// otherwise wait on the terminal for each one. A picture offered within the interval after the
// last drawing is kept pending and drawn with the next offer after the interval, or before the
// program waits for a key, so the last picture is always the one the user sees.
#pragma once

#include <chrono>

namespace vq5 {

class RefreshPacer {
  public:
    using Clock = std::chrono::steady_clock;
    // About a screen refresh of a person's eye: more pictures than this nobody sees.
    static constexpr std::chrono::milliseconds kInterval{40};

    explicit RefreshPacer(std::chrono::milliseconds interval = kInterval) : interval_(interval) {}

    // A new picture is ready at `now`: true when it is to be drawn now (the caller then draws
    // it); false when it waits as the pending one.
    bool offer(Clock::time_point now) {
        if (drawn_once_ && now - last_drawn_ < interval_) {
            pending_ = true;
            return false;
        }
        drawn(now);
        return true;
    }
    // Before a wait for input: true when a picture waits to be drawn (the caller draws it).
    bool take_pending(Clock::time_point now) {
        if (!pending_) return false;
        drawn(now);
        return true;
    }
    bool pending() const { return pending_; }
    // A picture was drawn at `now` outside the pacer (a message that must be seen at once).
    void drawn(Clock::time_point now) {
        last_drawn_ = now;
        drawn_once_ = true;
        pending_ = false;
    }

    std::chrono::milliseconds interval_;
    Clock::time_point last_drawn_{};
    bool drawn_once_ = false;
    bool pending_ = false;
};

}  // namespace vq5
