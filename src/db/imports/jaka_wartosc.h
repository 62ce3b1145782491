// The total of the document in the station's buffer as the station shows it while the document
// is prepared: net, gross or purchase total by the document type, with the packages and the
// weight in the status row and, at a cash desk, the total in large digits.
#pragma once

#include "platform/session/session.h"

namespace vq5::db::imports {

// The buffer (work area 4) is walked with the document type current in slow (area 9) and the
// items found in as (area 2); lines are corrected on the way where the type asks for it
// (margin invoices, exports, empty lines, the gross of a retail line). The buffer's position
// stays. Shows row 23 and, where the type is a sale at a cash desk, the large digits; with
// KLUCZ 0 the total is kept in M0_WARTOSC. Returns the total.
double JAKA_WARTOSC(Session& s);

}  // namespace vq5::db::imports
