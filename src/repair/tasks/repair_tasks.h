// The repair tasks by the names the dispatcher and the maintenance run call them.
#pragma once

#include "platform/runtime/procedures.h"

namespace vq5::repair::tasks {

void register_repair_tasks(Procedures& procedures);

}  // namespace vq5::repair::tasks
