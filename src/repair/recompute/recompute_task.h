// The recomputation as a station starts it by name (KOREKTA_AS or KOREKTA_AS2 as the first
// argument): the month's tables reopened exclusively, items and headers reset, then the calls
// the maintenance run's recomputation step would make. Without the reset every such run would
// add the month's movements to the stored quantities once more.
#pragma once

#include "platform/session/session.h"

namespace vq5::repair::recompute {

// Items: quantities back to the opening balance, received and issued totals 0, CENA0 back to
// the month's opening price; headers: their totals 0. Nothing is reset with tylko.fan. False,
// after a message, when a write failed.
bool reset_before_recomputation(Session& s);

// The task: false when a table could not be taken or the last call failed.
bool recomputation_task(Session& s, bool deviation);

}  // namespace vq5::repair::recompute
