// What the maintenance run takes up first: tables a run that ended badly was replacing. A
// replacement whose new table was complete is finished; the part-written new table of one that
// stopped earlier (the old table is whole) is never overwritten or lost: it is kept under a
// dated name. Each is one line in bledy.txt for the people who look after the data.
#pragma once

#include <string_view>

#include "platform/session/session.h"

namespace vq5::db {

// Looks in the working directory, in month folder `hh` and in hlp\, where the run replaces
// tables.
void take_up_left_replacements(Session& s, std::string_view hh);

}  // namespace vq5::db
