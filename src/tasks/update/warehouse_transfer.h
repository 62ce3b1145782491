// The month's sales of the items B, B1 and B2 moved from warehouse "3" to warehouse "4", with
// the stock cards of both warehouses following each moved line.
#pragma once

#include "platform/session/session.h"

namespace vq5::tasks::update {

// A line that another station holds stays in warehouse "3", and its quantity stays on the
// cards of warehouse "3": lines and cards always agree. Moved lines are in "4", so a second
// run moves nothing.
bool MAG_3_4(Session& s);

}  // namespace vq5::tasks::update
