// The suppliers merged into the customers, which the maintenance run starts on SCAL_O_D.TXT:
// every reference to a supplier in the month's documents and ledger becomes one to the
// customer of the same code, suppliers not yet customers are copied into zo, and the
// turnover totals are then recomputed.
#pragma once

#include "platform/session/session.h"

namespace vq5::repair::tasks {

// In the table of `area` (when it has the field KTO), every record of kind "D" becomes kind
// "O", each locked for a second; then the table's former order is active again and it is at
// its first record. The current work area stays.
void KTO_WITH_D(Session& s, int area);

// KTO_WITH_D for dow, dowod, fa_N, fa_nx and slow; every supplier of zd missing from zo copied
// into it by field name; TOTAL_ALT_F2. The current work area stays.
void SCAL_ZO_ZD(Session& s);

}  // namespace vq5::repair::tasks
