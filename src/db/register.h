// The db layer's procedures that can be called by name (a task named on the command line, a
// key binding, a report procedure handed to the viewer).
#pragma once

#include "platform/runtime/procedures.h"

namespace vq5::db {

void register_procedures(Procedures& procedures);

}  // namespace vq5::db
