// The imports' procedures that the start-up open and the document screens call by name.
#pragma once

#include "platform/runtime/procedures.h"

namespace vq5::db::imports {

void register_procedures(Procedures& procedures);

}  // namespace vq5::db::imports
