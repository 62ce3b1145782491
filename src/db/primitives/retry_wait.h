// The retry loops of the table primitives: how long a station keeps trying for a table, a
// record or an append that another station holds, and the pause between two attempts, which
// a key press ends at once (the key is used up, so it does not reach the next question).
#pragma once

#include "platform/console/console.h"

namespace vq5::db {

class RetryLoop {
  public:
    // budget: attempts (opens) or seconds (locks, appends) left to spend, one step per pause;
    // 0 means without limit.
    RetryLoop(Console& console, double budget, double step)
        : console_(console), unlimited_(budget == 0), left_(budget), step_(step) {}

    // Whether another attempt may follow. Once the run is being ended (a hang-up) the pauses
    // no longer wait, so a loop without limit stops after its next failed attempt instead of
    // spinning while the station signs off.
    bool more() const { return unlimited_ ? !given_up_ : left_ > 0; }

    // The pause after a failed attempt: one step, or less when a key comes.
    void pause();

  private:
    Console& console_;
    bool unlimited_;
    bool given_up_ = false;
    double left_;
    double step_;
};

}  // namespace vq5::db
