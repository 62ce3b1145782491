// The repair layer's procedures that can be called by name (the recomputation's guarded seek
// and SD bookkeeping, and the tasks built on them).
#pragma once

#include "platform/runtime/procedures.h"

namespace vq5::repair {

void register_procedures(Procedures& procedures);

}  // namespace vq5::repair
