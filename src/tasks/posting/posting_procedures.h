// The posting's procedures that the start-up, the imports and the sign-off call by name.
#pragma once

#include "platform/runtime/procedures.h"

namespace vq5::tasks::posting {

void register_procedures(Procedures& procedures);

}  // namespace vq5::tasks::posting
