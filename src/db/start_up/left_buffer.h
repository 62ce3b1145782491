// The document buffer a station of a TRELBOK installation left with lines in it (a station
// that ended before it posted its document). It is never made anew over those lines: the
// start-up open posts them first, and the maintenance run, which cannot post while it
// rebuilds the documents, keeps the buffer aside under a dated name with a line in bledy.txt.
#pragma once

#include "platform/session/session.h"

namespace vq5::db {

// Posts the left-over lines as the station's document; kept aside when that fails.
void post_left_buffer(Session& s);

// For the maintenance run, before it makes the buffer anew.
void keep_left_buffer_aside(Session& s);

}  // namespace vq5::db
