#include "repair/recompute/recompute_task.h"

namespace vq5::repair::recompute {

bool reset_before_recomputation(Session&) {
    return true;
}

bool recomputation_task(Session&, bool) {
    return true;
}

}  // namespace vq5::repair::recompute
