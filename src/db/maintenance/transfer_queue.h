// The bank-transfer queue `pp`: orders waiting for the bank and those already sent. The
// maintenance run keeps the queue short by moving orders older than a month into the year's
// archive PP20YY.
#pragma once

#include <string_view>

#include "platform/session/session.h"

namespace vq5::db {

// When pp.dbf exists and J_PP_PLIK does not begin with "PACZKA" (the queue is then kept by the
// bank package, not by us): opens pp alone in work area 19 (alias pp_dbf, 20 attempts; when
// another station holds it the step is skipped). Holding more than 200 records, the queue keeps
// those that are not old and the old ones (DATA_DR or DATA more than 30 days before today; a
// record without either date is never old) go to PP20YY.DBF (YY from `hh`). Both tables are
// replaced whole (replace_table), the archive first: it is made from the old orders when
// missing, else written anew with them after its own, less those it holds already as whole
// records; only then is the queue written anew without them. So a run ended at any moment
// loses no order and archives none twice; a failed write leaves the table it was writing as
// it was, after the message naming it. Area 19 is closed afterwards. Always true: the queue
// is not needed for the run to go on (a queue another station holds is passed over alike).
bool transfer_queue_step(Session& s, std::string_view hh);

}  // namespace vq5::db
