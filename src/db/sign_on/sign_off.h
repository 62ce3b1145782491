// Signing a station off: the month-end stock return when AUTO_GG.TXT asks for it, the
// station's slot freed in the company record, and the copy parametr.txt of the settings.
#pragma once

#include "platform/session/session.h"

namespace vq5::db {

// Signs station STACJA off and returns true. The slot is freed under the record lock (20
// seconds, and once more after a message when another station holds the record that long);
// when work area 1 holds no company table (a task closed every table), the company table is
// opened for it in a free work area and closed again, so a station never leaves its slot
// taken by ending in order. The current work area is as it was.
bool OUT_NET(Session& s);

// The slot of station STACJA given back as OUT_NET gives it, and nothing else (no month-end
// return, no settings copy): for an end on which the sign-off itself failed.
void free_station_slot(Session& s);

// Gives `station`'s slot back in the company table of the current work area, under the record
// lock as the sign-off takes it; nothing when the lock cannot be had.
void release_slot(Session& s, int station);

}  // namespace vq5::db
