// Locking the current record of the current work area against the other stations, trying
// again for a while when one of them holds it.
#pragma once

#include "platform/session/session.h"

namespace vq5::db {

// Locks the current record in place of every record lock the area held before; true when
// locked. After a failed first attempt it tries again every half second (a key press shortens
// a pause) for `seconds` more, so REC_LOCK(10) makes 21 attempts; 0 tries without limit. The
// lock lasts until the caller unlocks or closes the table. An exclusive table is always
// locked.
bool REC_LOCK(Session& s, double seconds);

// The one first attempt only: false at once when another station holds the record.
bool REC_LOCK(Session& s);

}  // namespace vq5::db
