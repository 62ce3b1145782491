// The maintenance of the month's stock-item table during the exclusive maintenance run: a copy
// brought back from a portable computer or saved aside is put in place, the table is rebuilt
// when its layout is behind what the site needs, its records are repaired, its index files are
// written anew, and items entered twice are merged.
#pragma once

#include <string_view>

#include "platform/runtime/procedures.h"
#include "platform/session/session.h"

namespace vq5::db {

// Works on `hh`\as ("YY\MM" month folder) in work area 2; with the first argument "3" each
// item's records are also consolidated into one. True when the table is left open
// exclusively there under alias `as` with its index list (as, as2 ... as5 as the site has them,
// the first controlling); false after "Plik <hh>\as niedostepny" when it cannot be opened alone
// (also when the month folder holds no stock-item table), or false without a further message
// when a full rebuild's consolidated table cannot be opened again. Sets JEST_SUR, JEST_WAGA,
// JEST_KOD13 and, when the raw-material index is built, I_SUR.
bool stock_items_step(Session& s, std::string_view hh);

// KOD14, PARTIA5 (the bar-code and batch widths as two-character texts, from the marker files
// of the working directory) and AS_DUBLOWANE (the duplicate merge on the `as` work area).
void register_stock_item_procedures(Procedures& procedures);

}  // namespace vq5::db
