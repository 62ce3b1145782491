// PRAWA: the user-rights test. M_PRAWA holds one character per right; "N" withholds it.
#pragma once

#include "platform/runtime/vars.h"

namespace vq5::state {

// True unless the n-th character (from 1) of M_PRAWA is "N". A position past its end, and an
// M_PRAWA that is no text, grant the right.
bool PRAWA(const Vars& vars, int n);

}  // namespace vq5::state
