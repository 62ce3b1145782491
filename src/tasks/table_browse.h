// A plain full-screen browse of a table: the rows one per screen line in the listing's column
// layout under a line of field names, moved through with the arrows and the page keys and
// scrolled sideways over the fields. Read-only; Esc or Enter leaves it.
#pragma once

#include "platform/session/session.h"
#include "platform/table/work_areas.h"

namespace vq5::tasks {

// Browses the table open in `area` from its first row; the screen is put back afterwards and
// the area stays on the row last highlighted.
void browse_table(Session& s, table::Area& area);

}  // namespace vq5::tasks
