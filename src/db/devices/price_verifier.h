// The price verifiers of the shop floor (installations whose J_NAZWA holds "(W)", or with
// WERYFIKA.NEW): the table weryfika\tow they read (work area 40, alias tow, index on the bar
// code), loaded from the stock items, kept up to date item by item, and the file
// WERYFIKA\TOWARY.TXT they load when WERYFIKA.NEW asks for it.
#pragma once

#include <string_view>

#include "platform/session/session.h"

namespace vq5::db::devices {

inline constexpr int kVerifierArea = 40;

// Prepares the verifier table in work area 40 and leaves it open shared with its index.
// "KASUJ" loads it anew from the stock items: a new table of the layout the marker files ask
// for (MAG and INDEKS with WERYFIKA\m_indeks.txt, ILOSC with WERYFIKA.ILO) is written beside the
// old one and takes its place whole ("Niepowodzenie przy kasowaniu" when another station holds
// it; the old one is then loaded in place). Without a mode a missing table is made and an
// empty one loaded. The load takes the current item's warehouse only when WERYFIKA.MAG exists.
// False after "Weryfikacja blokowana ???" (twice) when the table cannot be opened shared. When
// the new table cannot be opened alone to be indexed the program ends after
// "Problem z weryfika\tow" (ProgramEnd: the station signs off).
bool JEST_WERYFIKATOR(Session& s, std::string_view mode);

// The verifier job for the current stock item: false when the installation has no verifier
// (no KOD13 in the stock table, neither "(W)" in J_NAZWA nor WERYFIKA.NEW; without a mode also
// when WERYFIKA.TXT exists and WERYFIKA.NEW does not). Otherwise true, and the table is
// prepared (JEST_WERYFIKATOR), the item's record written where its name, price or
// stock differ (items without a bar code are not written), WERYFIKA\TOWARY.TXT written when
// WERYFIKA.NEW exists, area 40 closed. The caller's area, record and cursor come back. True.
bool DO_WERYFIKATORA(Session& s, std::string_view mode);

// The day's mark of the load: a copy of the company table written as alt_w.txt, whose file date
// tells the next maintenance run of the day that the verifiers are loaded. The run holds the
// company table alone (work area 1), so its bytes are read through that hold: a second open
// would be refused by the share lock. False when the mark could not be written.
bool mark_verifiers_loaded(Session& s);

}  // namespace vq5::db::devices
