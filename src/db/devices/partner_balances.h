// Partner balances refreshed from the settlement ledger at start-up (installations with WAL.DBF
// and WAL.INI): the turnover totals of every customer, supplier, employee and other partner
// register set to 0, then summed anew from the entries of fa_N, in zloty at the entry's rate.
#pragma once

#include <cstdint>
#include <set>

#include "platform/session/session.h"

namespace vq5::db::devices {

// The records of a register whose totals are not what the ledger says after a run: they
// could not be locked, so they were not reset and received no sums.
using KeptPartners = std::set<std::uint32_t>;

// BOWN, BOMA, OBNAWN, OBNAMA, OBWN and OBMA := 0 in every record of the register open in work
// area `area` (each record locked for up to a second). Gives the records that could not be
// locked; they keep their values. Nothing when the area is empty.
KeptPartners zero_totals(Session& s, int area);
void ZER_WNMA(Session& s, int area);

// How a walk of the ledger went.
struct LedgerWalk {
    std::uint32_t entries_added = 0;
    std::uint32_t entries_deleted = 0;
    std::uint32_t partners_added = 0;
    // Partners whose totals are not the ledger's: not reset, or not lockable for a sum.
    std::uint32_t partners_not_exact = 0;
};

// Walks fa_N (work area 7) in physical order with the progress mark: an entry with no amount
// (OBWN and OBMA both 0.00), without ODB, or whose KTO is not O, D, P or F is deleted; the
// others are added to the register of their kind (O zo, D zd, P zp, F zf), the partner
// appended when missing, OBWN and OBMA multiplied by KURS (rounded to grosze) where fa_N has
// KURS and it is above 0. Partners listed in `kept` (by register area) get no sums. Ends with
// fa_N in its first index order on its first record.
LedgerWalk sum_ledger(Session& s, const std::set<std::pair<int, std::uint32_t>>& kept);
void UZGOD_FA_N(Session& s);

// False when fa_N has no MAG field (a ledger of an older layout). Otherwise the registers zo,
// zd, zp and zf are reset and summed from the ledger; when some partners could not be locked
// they are counted in a message. True.
bool UZGODNIJ_FA_N(Session& s);

}  // namespace vq5::db::devices
