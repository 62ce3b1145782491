// Four one-shot repairs of single fields of the stock items and the customers, each chosen at
// start-up by its marker file, each telling how many records it changed.
#pragma once

#include "platform/session/session.h"

namespace vq5::repair::tasks {

// The bar code KOD13 of each item of warehouse 2 copied to the items of the same code in the
// other warehouses, through a copy of warehouse 2 in ROB\MAG2 indexed on INDEKS (made by the
// safe replacement; "Problem z ROB\MAG2" and nothing changed when it cannot be). True.
bool ROZODER_KOD13(Session& s);

// The first quoted "WP" in a customer's BODB becomes the quoted "WB".
void WP_NA_WB(Session& s);

// Every item's SWW cleared.
void CZYSC_SWW(Session& s);

// Every customer's NIP_KRAJ that begins with "IE" cleared.
void CZYSC_NIP_KRAJ(Session& s);

}  // namespace vq5::repair::tasks
