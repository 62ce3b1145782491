/*
 * Waits between two attempts on the settings store, through the caller's pause when one is given.
 */
#include "state/store_retry.h"

#include <chrono>
#include <thread>

namespace vq5::state {

void pause_before_retry(const StoreRetry& retry) {
    if (retry.pause) {
        retry.pause();
        return;
    }
    std::this_thread::sleep_for(std::chrono::seconds(1));
}

}  // namespace vq5::state
