// The merge of stock items entered twice under one warehouse and item code: the first record
// takes over the quantities of the others, its opening price becomes the average weighted by
// the opening quantities, and the others are deleted.
#pragma once

#include "platform/session/session.h"

namespace vq5::db {

// AS_DUBLOWANE: walks the stock-item table of the current work area in its first index order
// (mag+indeks). A record with the key of the record kept before it is shown on the screen,
// added to that record and then marked deleted (so a stop between the two never loses a
// quantity; a duplicate that cannot be marked gives the kept record its values back): N_BO_I, N_P_I, N_R_I, B_BO_I, B_P_I, B_R_I,
// B_R_I_SD (when present) and ILOSC are summed, values (_W) are not; CENA_01 becomes
// NEWROUND((CENA_01 x B_BO_I + its CENA_01 x its B_BO_I) / (both B_BO_I), 4) when the two
// opening quantities do not add up to 0. A record that cannot be locked within 10 seconds stays
// as it is. Returns the number of records merged away.
int AS_DUBLOWANE(Session& s);

}  // namespace vq5::db
