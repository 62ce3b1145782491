// SKOK, the guarded seek: a seek whose index failure (a damaged page on the way to the key)
// comes back as a message and a false result instead of ending the run, so a pass can leave
// the one line alone and go on.
#pragma once

#include <string_view>

#include "platform/session/session.h"
#include "platform/table/work_areas.h"

namespace vq5::repair::recompute {

// Seeks `key` in the area's controlling order. When the seek fails, shows the failure's
// description + " " + key in the message window without waiting and returns false; otherwise
// true, and the caller reads the area's found flag.
bool skok(Session& s, table::Area& area, std::string_view key);

// SKOK(key) as called by name: the current work area.
bool SKOK(Session& s, std::string_view key);

}  // namespace vq5::repair::recompute
