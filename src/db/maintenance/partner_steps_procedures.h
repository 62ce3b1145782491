// The partner-register procedures the system calls by name.
#pragma once

#include "platform/runtime/procedures.h"

namespace vq5::db {

// TOT_ZODPF(name) on the register open in the current work area, in the month folder HH;
// ZO_ZOO_VAVAV(); JEST_7CYFR(code); DOD_POLA_ZNAKOWE(); RYSUNEK(). Each gives a logical.
void register_partner_procedures(Procedures& procedures);

}  // namespace vq5::db
