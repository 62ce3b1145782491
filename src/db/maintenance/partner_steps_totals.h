// Merging the balances of a partner register whose partners were entered more than once (a
// register put together from two copies on the first argument "3").
#pragma once

#include <string_view>

#include "platform/session/session.h"

namespace vq5::db {

// The register `name` (zo, zd, zp, zf) of month folder hh is open exclusively in the current
// work area with its odb index controlling. The register is replaced (replace_by_totals) by one
// record per partner code, holding the sums of BOWN, BOMA, OBNAWN, OBNAMA, OBWN, OBMA and every
// other field of the code's first record, and opened again exclusively in the same area, under
// the register's name, with its indexes built (zo: both). True on success; false when the sums
// could not be written (the register is left as it was, the station told which and why; the
// area is closed) or the merged register cannot be opened again.
bool TOT_ZODPF(Session& s, std::string_view hh, std::string_view name);

}  // namespace vq5::db
