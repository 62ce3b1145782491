#include "db/primitives/retry_wait.h"

#include <chrono>
#include <thread>

namespace vq5::db {

namespace {

// An unattended run's console does not wait, but the station holding a table or a lock needs
// the time to let go: the pause passes for real, cut short once the run is being ended.
void sleep_unless_ended(double seconds, const Interrupts& interrupts) {
    using namespace std::chrono;
    const auto until = steady_clock::now() + duration<double>(seconds);
    while (!interrupts.end_requested() && steady_clock::now() < until) {
        std::this_thread::sleep_for(milliseconds(50));
    }
}

}  // namespace

void RetryLoop::pause() {
    if (console_.unattended()) {
        sleep_unless_ended(step_, console_.interrupts());
    } else {
        // a key only cuts the wait short
        (void)console_.wait_key_for(step_);
    }
    left_ -= step_;
    if (console_.interrupts().end_requested()) given_up_ = true;
}

}  // namespace vq5::db
