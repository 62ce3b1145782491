// The guard that lets only one copy of the program work on a computer (asked for with
// VATJEDEN.TXT in the data directory): the copy at work holds C:\VAT_ROB\PROGRAM.DBF
// exclusively in work area 149 for the whole run. C:\VAT_ROB lies on the station's own disk
// (the local folder), which is per user: stations sharing a login share the guard.
#pragma once

#include "platform/session/session.h"

namespace vq5::db {

inline constexpr int kGuardArea = 149;

// Takes the guard when VATJEDEN.TXT asks for it and writes the start date and time into it.
// False, after "Program juz otwarty na pasku", when another copy holds it; a guard table that
// cannot be made and opened shows "Co jest grane ?" and the run goes on without it.
bool take_single_instance_guard(Session& s);

}  // namespace vq5::db
