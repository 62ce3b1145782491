// How long a station keeps trying when another station holds the settings store: the usual
// attempts about one second apart. The pause is a parameter so a test need not sleep and the
// program can let a key press (or a hang-up) cut it short.
#pragma once

#include <functional>

namespace vq5::state {

struct StoreRetry {
    // Attempts in all, each failed one but the last followed by a pause; fewer than 1 is 1.
    int attempts = 10;
    // One pause between two attempts; when empty, the station sleeps for one second.
    std::function<void()> pause;
};

// Calls retry.pause, or sleeps one second when it is empty.
void pause_before_retry(const StoreRetry& retry);

}  // namespace vq5::state
