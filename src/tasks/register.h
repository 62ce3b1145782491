// The tasks layer's procedures that the system calls by name.
#pragma once

#include "platform/runtime/procedures.h"

namespace vq5::tasks {

void register_procedures(Procedures& procedures);

}  // namespace vq5::tasks
