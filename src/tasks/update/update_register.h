// The update tasks under the names the dispatch table calls them by (and REP_TEZ, which a
// station reaches only by naming it as the first argument).
#pragma once

#include "platform/runtime/procedures.h"

namespace vq5::tasks::update {

void register_update_tasks(Procedures& procedures);

}  // namespace vq5::tasks::update
