// The farmer-purchase import of installations with KROWA.TXT: another program writes the
// purchases of livestock from farmers into krowa.dbf; the start-up posts them into the month
// as "RR " documents (one per run of equal NUMER) and empties the table.
#pragma once

#include "platform/runtime/value.h"
#include "platform/session/session.h"

namespace vq5::db::imports {

// False when there is nothing to import or it cannot be: an archive period or a company period
// other than the month opened ("Praca w archiwum - blokada" twice), no krowa.dbf (with a mode
// other than 1 it is created empty: "Zbior krow jest pusty"), a table that cannot be opened
// ("Problem z otwarciem krowa.dbf") or lacks a field the import reads, an empty table. Nothing
// (nil) after an import. Each document is posted through "REP_dow_WITH_d" under a number
// checked free; its records are removed only once it was posted, so a document that could not
// be posted waits for the next start. The table is made anew empty (without WAGA) when it
// holds nothing more; purchases another program added meanwhile stay. The station's buffer is
// empty afterwards and the caller's work area selected.
Value RR_KROWA(Session& s, int mode);

}  // namespace vq5::db::imports
