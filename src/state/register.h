// The state layer's procedures that the system calls by name: SLOWNIK, CZYT_TXT, PRAWA,
// P_MIES, K_MIES_FK and NEWROUND.
#pragma once

#include "platform/runtime/procedures.h"

namespace vq5::state {

void register_procedures(Procedures& procedures);

}  // namespace vq5::state
