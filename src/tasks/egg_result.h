// The result table raporty\jaja: the work table's rows in report order, for every station to
// read (and for the people who take it into a spreadsheet). A new report replaces it whole:
// the rows are written beside it and then take its name, so a reader never meets half a table.
#pragma once

#include "platform/session/session.h"
#include "platform/table/work_areas.h"

namespace vq5::tasks {

// Copies every row of `rows`, in the area's order and with all fields, to raporty\jaja.dbf.
// False, with the old table untouched and nothing left beside it, when the new table cannot
// be written or the old one cannot be replaced because another station holds it open.
bool write_result_table(Session& s, table::Area& rows);

}  // namespace vq5::tasks
