// Customers merged in from a customer table another installation delivers (zooo.dbf): every
// text field of every delivered customer, missing customers added, or, by name only, the
// payment terms of the customers that have none yet. The delivery is kept as zooo_.dbf
// afterwards, so that each one is merged once.
#pragma once

#include "platform/session/session.h"

namespace vq5::tasks::update {

// True when it ran to the end; false when zooo.dbf could not be had or has no ODB (nothing
// written, the delivery stays for the next start).
bool REP_ZO_W_ZOOO(Session& s);

// KIER, SPZ and TEZ of the delivery into the customers whose TEZ is 0. False when zo or the
// delivery lacks one of them, or the delivery cannot be had.
bool REP_TEZ(Session& s);

}  // namespace vq5::tasks::update
