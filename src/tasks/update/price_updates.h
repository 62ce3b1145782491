// Prices of the stock items brought up to date from a price table another installation
// delivers (asss.dbf, left in place so that every start applies it again until it is taken
// away), with the current month's opening balance revalued at the new purchase prices, and the
// minimum selling prices raised to the purchase price plus a tenth.
#pragma once

#include "platform/session/session.h"

namespace vq5::tasks::update {

// Purchase prices (and names) from asss.dbf into every item of the same warehouse and code;
// selling prices only upwards. True when it ran to the end, false when asss.dbf could not be
// had or lacks a field it reads (nothing written then).
bool REP_CENA(Session& s);

// REP_CENA without the names, then the "BO " documents of the month valued again at the items'
// purchase prices (chosen by ASSS_BO.DBF; the prices still come from asss.dbf).
bool REP_CENABO(Session& s);

// CENAM raised to the higher of the purchase prices plus 10 %, CENA2M with the item's VAT rate
// on it; repcenam.txt, which asks for it, is deleted first so that it runs once.
bool REP_CENAM(Session& s);

}  // namespace vq5::tasks::update
