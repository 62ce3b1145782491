// The order archives of the installations that take customer orders and issue advance
// invoices (FV_ZAL.TXT): the maintenance run's step for the three order tables, and the merge
// of the order tables of an archived period back into the shared ones.
#pragma once

#include "platform/runtime/procedures.h"
#include "platform/session/session.h"

namespace vq5::db {

// The maintenance run's step (called by name as FV_ZAL_ARCHIWA): the document types "FZ " and
// "ZAM" in slow (open in work area 9), the folders FV_ZAL and FV_ZAM, the weekly trimming of
// the shared order tables where the site asks for it, then each order table created when
// missing, brought to the current layout, repaired and indexed, and closed again. False,
// after "Plik <table> niedostepny", when an order table cannot be had alone: the run ends.
bool FV_ZAL_ARCHIWA(Session& s);

// Registers FV_ZAL_ARCHIWA and ADD_FV_ZAM_XX.
void register_order_procedures(Procedures& procedures);

}  // namespace vq5::db
