#include "db/primitives/retry_wait.h"

namespace vq5::db {

void RetryLoop::pause() {
    (void)console_.wait_key_for(step_);
    left_ -= step_;
    if (console_.interrupts().end_requested()) given_up_ = true;
}

}  // namespace vq5::db
