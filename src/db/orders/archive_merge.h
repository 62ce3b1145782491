// The merge of the order tables of an archived period (fv_zam\xx1902xx headers, fv_zam\xx1902
// lines) back into the shared order tables: every archived order whose header the shared
// headers lack is appended, with its lines when the shared lines have none of it. The archive
// stays, so the merge runs at each start while it lies there; an order merged once is not
// merged again.
#pragma once

#include <functional>
#include <string>

#include "platform/session/session.h"

namespace vq5::db {

// Whether a record of the source still belongs to what is copied.
using SourceCondition = std::function<bool(const table::Table&)>;

// Appends to the table of work area `target` a copy of each record of area `source` from the
// seek of `key` in the source's controlling order on, for as long as `condition` holds: the
// fields of the target whose name and kind the source has too, by name. An append that cannot
// be had within 10 seconds skips that record. The current work area and its record are as
// before. The number of records appended; -1 after the message naming the target table when
// a record could not be written.
int APP_X_Y(Session& s, int target, int source, const std::string& key,
            const SourceCondition& condition);

// The task (called at start-up when both archive tables lie in fv_zam). The four tables are
// opened alone, each waiting up to 20 seconds for another station; one that cannot be had shows
// "problem z <table>" and ends the task before anything is appended. At the end the station
// sees how many headers and lines were appended ("i_=    2, iii_:=    5").
void ADD_FV_ZAM_XX(Session& s);

}  // namespace vq5::db
